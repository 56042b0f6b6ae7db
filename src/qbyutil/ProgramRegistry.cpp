/*
 * Finds a program's path in a text file of name=path lines. GetAppPath locates and reads that
 * file, has the matching line resolved to a full Windows path, and hands the result out through a
 * buffer that outlives the call. Text is UTF-8 inside and converted from and to the ANSI code page
 * at the C boundary.
 */
#include "qbyutil/ProgramRegistry.h"
#include "qbyutil/qbyutil.h"

#include "platform/CodePage.h"
#include "platform/HostFiles.h"
#include "platform/PathHelpers.h"
#include "platform/RuntimeError.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <sstream>

namespace {

// One buffer serves all calls, so an address handed out holds its text only until the next
// successful lookup; callers must copy it.
std::string& PathBuffer()
{
    static std::string buffer;
    return buffer;
}

}  // namespace

std::string RegistrationFileHost()
{
    // A variable that is set but empty counts as not set.
    if (const char* e = std::getenv("PANDREL_REGISTRY"); e && *e)
        return e;
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&GetAppPath), &info) == 0 || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    if (!::realpath(info.dli_fname, resolved))
        return {};
    // The first step drops the file name and the next two go up two directories: /opt/q/lib/x/l.so
    // gives /opt/q.
    const std::string root = HostParent(HostParent(HostParent(resolved)));
    // A root of "/" is emptied so that the joined path does not start with two slashes.
    return (root == "/" ? std::string() : root) + "/" + kRegistrationFileName;
}

std::optional<std::string> LookUpRegisteredProgram(const std::string& fileText, const std::string& fileDirectory,
                                                   const std::string& program)
{
    const std::string wanted = UpperCase(TrimWhitespace(program));
    if (wanted.empty())
        return std::nullopt;
    std::istringstream in(fileText);
    for (std::string line; std::getline(in, line);) {
        line = TrimWhitespace(line);
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[')
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || UpperCase(TrimWhitespace(line.substr(0, eq))) != wanted)
            continue;
        std::string path = TrimWhitespace(line.substr(eq + 1));
        // Quotes are removed only as a pair; the size test keeps a lone quote from counting as
        // both ends.
        if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
            path = path.substr(1, path.size() - 2);
        // The first line with the wanted name decides: if its path is empty the search ends, even
        // when a later line repeats the name.
        if (path.empty())
            return std::nullopt;
        // A rooted path is on the drive of the registration file.
        if (path[0] == '\\')
            return FullWindowsPath(fileDirectory.substr(0, 2) + path);
        if (IsAbsoluteWindowsPath(path))
            return FullWindowsPath(path);
        return FullWindowsPath(fileDirectory + "\\" + path);
    }
    return std::nullopt;
}

extern "C" int32_t GetAppPath(const char* program, const char** address, int32_t* length)
{
    // Cleared before anything can fail, so a result of 0 comes with a null address and length 0.
    if (address)
        *address = nullptr;
    if (length)
        *length = 0;
    if (!program)
        return 0;
    // No exception may cross the C interface, so a failure reads the same as a program that is not
    // registered.
    try {
        const std::string host = RegistrationFileHost();
        const std::optional<std::string> text = host.empty() ? std::nullopt : ReadHostFile(host);
        if (!text)
            return 0;
        const std::optional<std::string> path =
            LookUpRegisteredProgram(Utf8FromAnsi(*text), WindowsFromHost(HostParent(host)), Utf8FromAnsi(program));
        if (!path)
            return 0;
        std::string& buffer = PathBuffer();
        buffer = AnsiFromUtf8(*path);
        // The terminator is counted in the length: a path of 8 characters gives 9.
        buffer.push_back('\0');
        if (address)
            *address = buffer.data();
        if (length)
            *length = static_cast<int32_t>(buffer.size());
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}
