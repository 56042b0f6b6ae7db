/*
 * Holds one process-wide record of the program's directory, name, argument text and end handler.
 * InitProgramInfo fills the texts at start-up through the same setters that tests use, so
 * whichever call comes last wins. Before that the getters give empty texts.
 */
#include "platform/ProgramInfo.h"

#include "platform/HostFiles.h"
#include "platform/PathHelpers.h"
#include "platform/WinPath.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Identity {
    std::string directory;
    std::string exeName;
    std::string commandLine;
    EndProgramHandler endHandler;
};

Identity& Self()
{
    static Identity id;
    return id;
}

std::string StripExtension(const std::string& name)
{
    // "Tremlis.exe" gives "Tremlis" and "a.b.c" gives "a.b"; a name whose only dot comes first,
    // such as ".tool", stays whole.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

void InitProgramInfo(int argc, char** argv)
{
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned count.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string host = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argc > 0 ? argv[0] : "");
    const size_t slash = host.find_last_of('/');
    const std::string dirHost = slash == std::string::npos ? "." : HostParent(host);
    const std::string file = slash == std::string::npos ? host : host.substr(slash + 1);
    std::string dir;
    try {
        // A bare name from argv leaves "." here, which no absolute drive directory covers; the
        // handler then takes the current directory.
        dir = WindowsFromHost(dirHost);
    } catch (...) {
        dir = CurrentDirectory();
    }
    SetProgramIdentity(dir, StripExtension(file));

    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        // The arguments "my" and "file.txt" become "my file.txt", so a single path with blanks
        // arrives whole even unquoted.
        text += argv[i];
    }
    // A host path given by a POSIX shell is taken by its Windows name.
    if (!text.empty() && text[0] == '/') {
        try {
            // The whole joined text is converted as one path; when no drive covers it, it stays as
            // typed.
            text = WindowsFromHost(text);
        } catch (...) {
        }
    }
    SetCommandLineText(text);
}

std::string ProgramDirectory() { return Self().directory; }
std::string ProgramExeName() { return Self().exeName; }
std::string CommandLineText() { return Self().commandLine; }

void SetProgramIdentity(const std::string& directory, const std::string& exeName)
{
    Self().directory = directory;
    Self().exeName = exeName;
}

void SetCommandLineText(const std::string& text) { Self().commandLine = text; }

void SetEndProgramHandler(EndProgramHandler handler) { Self().endHandler = std::move(handler); }

void EndProgram(int status)
{
    if (Self().endHandler) {
        Self().endHandler(status);
        return;
    }
    std::fflush(nullptr);
    std::exit(status);
}
