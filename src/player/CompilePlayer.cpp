#include "player/CompilePlayer.h"

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "player/PlayerTemplate.h"
#include "platform/Process.h"
#include "platform/RuntimeError.h"
#include "platform/ui/Outcome.h"
#include "platform/WinPath.h"
#include "settings/WizardSettings.h"
#include "qbyutil/Library.h"

#include <optional>

namespace {

constexpr std::size_t kMostLogShown = 4000;

Outcome Failure(const std::string& why)
{
    return Outcome::Failed("The title player was not built: " + why, kCompileFailedCaption);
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
    return qby::RegisteredProgramPath(kCompilerName);
}

Outcome CompilePlayer(const WizardSettings& s)
{
    const std::string remembered = CurrentDirectory();
    try {
        ChangeDriveAndDir(s.PlayerDir);
    } catch (const std::exception& e) {
        RestoreDirectory(remembered);
        return Failure("its folder " + s.PlayerDir + " cannot be used (" + e.what() + ").");
    }
    const std::string compiler = FindCompilerPath();
    if (compiler.empty()) {
        RestoreDirectory(remembered);
        return Failure(std::string("the Visual Basic compiler ") + kCompilerName + " is not registered with this installation.");
    }
    // The compiler's path is quoted when it holds a blank, so that an
    // installation folder such as "Program Files" reaches it whole.
    const std::string commandLine = QuoteArgument(compiler) + " /make \"" + s.PlayerProjectBase + "\"";
    int process = 0;
    try {
        process = StartProgram(commandLine, WindowStyle::Hidden);
    } catch (const std::exception& e) {
        RestoreDirectory(remembered);
        return Failure("the compiler " + compiler + " could not be started (" + e.what() + ").");
    }
    WaitForProcess(process);
    RestoreDirectory(remembered);

    const std::optional<int> status = ProcessExitCode(process);
    if (status && *status != 0) {
        std::string why = "the compiler ended with exit status " + std::to_string(*status) + ".";
        const std::string log = CompilerLog(s.PlayerProjectBase);
        if (!log.empty())
            why += "\r\n\r\nCompiler log:\r\n" + log;
        return Failure(why);
    }
    if (!FileExists(s.PlayerExe)) {
        return Failure("the compiler did not write " + s.PlayerExe + ".");
    }
    return {};
}
