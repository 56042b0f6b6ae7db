#pragma once
// Starting programs from Windows command lines, and waiting for them.
//
// A command line is split by the Windows rules; a bare program name is looked
// up in the wizard's own directory, the current directory, then PATH, ignoring
// case and trying ".exe" after a name without extension. The program is started
// with an argument vector (never through a shell), inherits the current
// directory and receives the drive table in PANDREL_DRIVES.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Windows argument splitting: blanks and tabs separate arguments outside
// quotes; 2n backslashes before a quote give n and toggle quoting, 2n+1 give n
// and a literal quote. The first argument ends at the first blank outside
// quotes and never treats backslashes as escapes.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// Quotes one argument so that SplitCommandLine gives it back unchanged.
std::string QuoteArgument(std::string_view argument);

// The host path of the program a command line names, or "" when none is found.
std::string FindProgram(const std::string& programName);

enum class WindowStyle { Normal, NormalFocus, Hidden };

// Starts the command line; gives the process identifier. 53 when the program
// is not found, 75 when it cannot be started. A hidden window means the
// program's windows go to the offscreen platform.
int StartProgram(const std::string& commandLine, WindowStyle style);

// Waits until the process has ended, letting the user interface handle its
// events between polls that are a few milliseconds apart; reaps a child. A
// process that has already ended (or is unknown) returns at once.
void WaitForProcess(int processId);

// True while a process of that id runs; one that has ended but is not yet
// collected by its parent (a zombie, as orphans of a killed program can stay)
// does not count.
bool ProcessIsRunning(long processId);

// The exit status of a child reaped by WaitForProcess (or already ended),
// 128 + signal for one killed by a signal; nothing while it runs or when unknown.
std::optional<int> ProcessExitCode(int processId);

// The signal that ended a child reaped by WaitForProcess, 0 when it exited by
// itself; nothing while it runs or when unknown.
std::optional<int> ProcessSignal(int processId);

// How a child reaped by WaitForProcess ended, for a message that follows the
// program's name: "ended with exit status 3", "was stopped by the signal
// SIGKILL (it was killed)", "was stopped by the signal SIGXFSZ (a file it
// wrote reached the file size limit)", "has not ended"; a status of 128 +
// a signal, as a shell reports a program that the signal stopped, is named
// too: "ended with exit status 153, as a shell reports a program stopped by
// the signal SIGXFSZ (a file it wrote reached the file size limit)".
std::string ProcessEndText(int processId);
