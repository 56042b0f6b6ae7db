#include "player/CompilePlayer.h"

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "player/PlayerTemplate.h"
#include "platform/Process.h"
#include "platform/RuntimeError.h"
#include "platform/StringFromPointer.h"
#include "platform/ui/UiService.h"
#include "platform/WinPath.h"
#include "settings/WizardSettings.h"
#include "qbyutil/qbyutil.h"

#include <optional>

namespace {

constexpr std::size_t kMostLogShown = 4000;

void Report(const std::string& why)
{
    MsgBox("The title player was not built: " + why, kCompileFailedCaption, MsgButtons::OK, MsgIcon::Exclamation);
}

// What the compiler wrote into its log beside the project, "" when none.
std::string CompilerLog(const std::string& projectBase)
{
    try {
        std::string log = Utf8FromAnsi(ReadFileBytes(projectBase + ".log"));
        while (!log.empty() && (log.back() == '\r' || log.back() == '\n'))
            log.pop_back();
        if (log.size() > kMostLogShown)
            log = log.substr(0, kMostLogShown) + "\r\n...";
        return log;
    } catch (const std::exception&) {
        return {};
    }
}

void RestoreDirectory(const std::string& remembered)
{
    try {
        ChangeDriveAndDir(remembered);
    } catch (const std::exception&) {
    }
}

}  // namespace

std::string FindCompilerPath()
{
    const char* address = nullptr;
    std::int32_t length = 0;
    GetAppPath(kCompilerName, &address, &length);
    std::string path = StringFromPointer(address, length);
    if (!path.empty())
        path.pop_back();  // the length counts the terminating zero
    return path;
}

bool CompilePlayer(const WizardSettings& s)
{
    const std::string remembered = CurrentDirectory();
    try {
        ChangeDriveAndDir(s.PlayerDir);
    } catch (const std::exception& e) {
        RestoreDirectory(remembered);
        Report("its folder " + s.PlayerDir + " cannot be used (" + e.what() + ").");
        return false;
    }
    const std::string compiler = FindCompilerPath();
    if (compiler.empty()) {
        RestoreDirectory(remembered);
        Report(std::string("the Visual Basic compiler ") + kCompilerName + " is not registered with this installation.");
        return false;
    }
    // The compiler's path is quoted when it holds a blank, so that an
    // installation folder such as "Program Files" reaches it whole.
    const std::string commandLine = QuoteArgument(compiler) + " /make \"" + s.PlayerProjectBase + "\"";
    int process = 0;
    try {
        process = StartProgram(commandLine, WindowStyle::Hidden);
    } catch (const std::exception& e) {
        RestoreDirectory(remembered);
        Report("the compiler " + compiler + " could not be started (" + e.what() + ").");
        return false;
    }
    WaitForProcess(process);
    RestoreDirectory(remembered);

    const std::optional<int> status = ProcessExitCode(process);
    if (status && *status != 0) {
        std::string why = "the compiler ended with exit status " + std::to_string(*status) + ".";
        const std::string log = CompilerLog(s.PlayerProjectBase);
        if (!log.empty())
            why += "\r\n\r\nCompiler log:\r\n" + log;
        Report(why);
        return false;
    }
    if (!FileExists(s.PlayerExe)) {
        Report("the compiler did not write " + s.PlayerExe + ".");
        return false;
    }
    return true;
}
