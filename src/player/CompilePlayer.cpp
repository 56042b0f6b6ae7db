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

#include <filesystem>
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

// When the file was last written; nothing when it is not there.
std::optional<std::filesystem::file_time_type> WrittenAt(const std::string& path)
{
    try {
        std::error_code error;
        const auto time = std::filesystem::last_write_time(HostFromWindows(path), error);
        if (!error)
            return time;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// A compiler that could not even write its log may have met a full disk.
bool DiskIsFull(const std::string& folder)
{
    try {
        std::error_code error;
        const auto space = std::filesystem::space(HostFromWindows(folder), error);
        return !error && space.available < 64 * 1024;
    } catch (const std::exception&) {
        return false;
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
    // The compiler replaces the executable only once the new one is whole,
    // so a failed compile leaves the working player as it was.
    const auto before = WrittenAt(s.PlayerExe);
    WaitForProcess(process);
    RestoreDirectory(remembered);

    const auto kept = [&] {
        return FileExists(s.PlayerExe) ? "\r\n\r\nThe title player " + s.PlayerExe + " from before is kept."
                                       : std::string();
    };
    const std::optional<int> status = ProcessExitCode(process);
    if (status && *status != 0) {
        // Named by its signal, or by the file-size limit when the shell's
        // number stands for it.
        std::string why = "the compiler " + ProcessEndText(process);
        if (ProcessSignal(process).value_or(0) != 0)
            why += ", reported as exit status " + std::to_string(*status);
        why += ".";
        const std::string log = CompilerLog(s.PlayerProjectBase);
        if (!log.empty())
            why += "\r\n\r\nCompiler log:\r\n" + log;
        else if (DiskIsFull(s.PlayerDir))
            why += " The disk that holds " + s.PlayerDir + " is full.";
        return Failure(why + kept());
    }
    const auto after = WrittenAt(s.PlayerExe);
    if (!after || (before && *after == *before))
        return Failure("the compiler did not write " + s.PlayerExe + "." + kept());
    return {};
}
