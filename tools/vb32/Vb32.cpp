/*
 * Carries a /make command from argument check to exit status. RunVb32 clears the old log, calls
 * MakePlayer and, when the build fails, prints the findings and logs them. MakePlayer reads the
 * project, checks its files and forms, and only with no new finding loads the runtime and writes
 * the executable. One findings vector passes through the whole run; MakePlayer and CheckForm
 * compare its size before and after their checks to learn whether something was wrong.
 */
#include "Vb32.h"

#include "FormLayout.h"
#include "tools/player/PlayerPayload.h"

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/HostFiles.h"
#include "platform/PathHelpers.h"
#include "platform/RuntimeError.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"

#include <sys/stat.h>

#include <cstdio>

namespace {

bool EndsWithVbp(const std::string& path) { return path.size() >= 4 && UpperCase(path.substr(path.size() - 4)) == ".VBP"; }

std::string ProjectBase(const std::string& project)
{
    // The extension is cut whatever its case, so C:\Shop\Shop and C:\Shop\Shop.vbp give the same
    // base, to which the project and log extensions are added.
    const std::string full = FullWindowsPath(project);
    return EndsWithVbp(full) ? full.substr(0, full.size() - 4) : full;
}

// The result has no trailing backslash: C:\Shop.VBP gives C:, and InProject puts the backslash
// back.
std::string DirectoryOf(const std::string& fullPath) { return fullPath.substr(0, fullPath.find_last_of('\\')); }

// A file the project names, taken from the project's directory unless it is absolute.
std::string InProject(const std::string& projectDir, const std::string& name)
{
    return FullWindowsPath(IsAbsoluteWindowsPath(name) ? name : projectDir + "\\" + name);
}

void WriteLog(const std::string& logPath, const std::vector<Finding>& findings)
{
    std::string text;
    for (const Finding& f : findings)
        text += AnsiFromUtf8(FormatFinding(f)) + "\r\n";
    // A log that cannot be written is reported on stderr and goes no further, so the exit status
    // stays that of the build.
    try {
        WriteFileBytes(logPath, text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vb32: cannot write the log %s: %s\n", logPath.c_str(), e.what());
    }
}

}  // namespace

std::string ProjectFilePath(const std::string& project) { return ProjectBase(project) + ".VBP"; }
std::string LogFilePath(const std::string& project) { return ProjectBase(project) + ".log"; }

bool MakePlayer(const std::string& project, const std::string& runtimeHostPath, std::vector<Finding>& findings)
{
    const std::string projectPath = FullWindowsPath(EndsWithVbp(project) ? project : project + ".VBP");
    const std::string projectName = FileNamePart(projectPath);
    const std::string projectDir = DirectoryOf(projectPath);
    std::string projectBytes;
    try {
        projectBytes = ReadFileBytes(projectPath);
    } catch (const RuntimeError& e) {
        findings.push_back({projectName, 0, std::string("cannot read the project file: ") + e.what()});
        return false;
    }
    const std::size_t before = findings.size();
    const PlayerProject vbp = ReadProjectFile(projectBytes, projectName, findings);
    // From here to the end of the form loop a fault is noted and checking continues, so one run
    // can report several faults together.
    if (!vbp.exeName32)
        findings.push_back({projectName, 0, "no ExeName32 line names the executable"});
    else if (vbp.exeName32->empty())
        findings.push_back({projectName, 0, "the ExeName32 line names no file"});
    if (vbp.forms.empty())
        findings.push_back({projectName, 0, "the project lists no form"});
    for (const std::string& source : vbp.sources)
        if (!FileExists(InProject(projectDir, source)))
            findings.push_back({projectName, 0, "file not found: " + source});

    std::vector<CheckedForm> forms;
    for (const std::string& name : vbp.forms) {
        const std::string path = InProject(projectDir, name);
        std::string bytes;
        try {
            bytes = ReadFileBytes(path);
        } catch (const RuntimeError&) {
            findings.push_back({projectName, 0, "form file not found: " + name});
            continue;
        }
        // Side files are looked up beside the form, which may lie in another directory than the
        // project.
        const std::string formDir = DirectoryOf(path);
        SideFileReader readSide = [&](const std::string& side) -> std::optional<std::string> {
            try {
                return ReadFileBytes(InProject(formDir, side));
            } catch (const RuntimeError&) {
                return std::nullopt;
            }
        };
        if (std::optional<CheckedForm> form = CheckForm(name, bytes, readSide, findings))
            forms.push_back(std::move(*form));
    }
    // Any new finding stops the build here, before the executable is touched. Past this point
    // exeName32 holds a value that is not empty.
    if (findings.size() != before)
        return false;

    std::optional<std::string> runtime = ReadHostFile(runtimeHostPath);
    if (!runtime) {
        findings.push_back({projectName, 0, "the player runtime " + runtimeHostPath + " is missing"});
        return false;
    }
    const std::string exePath = InProject(projectDir, *vbp.exeName32);
    try {
        // The working player stays in place until the new one is complete;
        // the halves that a killed compile left are cleared first.
        RemoveStaleReplacements(exePath);
        ReplaceFileBytes(exePath, AppendPayload(std::move(*runtime), CompileLayout(vbp, forms)), true);
    } catch (const RuntimeError& e) {
        findings.push_back({projectName, 0, "cannot write the executable " + exePath + ": " + e.what()});
        return false;
    }
    return true;
}

int RunVb32(const std::vector<std::string>& arguments, const std::string& runtimeHostPath)
{
    if (arguments.size() != 2 || (UpperCase(arguments[0]) != "/MAKE" && UpperCase(arguments[0]) != "-MAKE") || arguments[1].empty()) {
        std::fprintf(stderr, "usage: vb32.exe /make \"<project without .VBP>\"\n");
        return 2;
    }
    const std::string project = arguments[1];
    std::string logPath;
    // The old log goes first, so that a successful build does not leave stale findings beside the
    // project. A failure here does not stop the build; if the path itself could not be formed,
    // logPath stays empty and no log is written later.
    try {
        logPath = LogFilePath(project);
        if (FileExists(logPath))
            DeleteFile(logPath);
    } catch (const std::exception&) {
    }
    std::vector<Finding> findings;
    bool built = false;
    // Exceptions that MakePlayer does not handle itself become a finding for the whole project, so
    // they too are printed, logged and end in status 1.
    try {
        built = MakePlayer(project, runtimeHostPath, findings);
    } catch (const std::exception& e) {
        findings.push_back({project, 0, e.what()});
    }
    if (built)
        return 0;
    for (const Finding& f : findings)
        std::fprintf(stderr, "%s\n", FormatFinding(f).c_str());
    if (!logPath.empty())
        WriteLog(logPath, findings);
    return 1;
}
