/*
 * Starts programs from Windows command lines, waits for them and tells how they ended. Starting
 * splits the line, finds the program on the host and spawns it with the current drive table in its
 * environment. A child's status can be collected only once, so whichever of the wait and the exit
 * code query collects it records it in static maps by process id, where later queries find it. The
 * maps have no lock, so these calls belong on one thread.
 */
#include "platform/Process.h"

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/HostFiles.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"

#include <QCoreApplication>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <thread>

extern char** environ;

namespace {

std::map<int, int>& ExitCodes()
{
    static std::map<int, int> codes;
    return codes;
}

// The signal of each child that a signal ended.
std::map<int, int>& EndSignals()
{
    static std::map<int, int> bySignal;
    return bySignal;
}

bool IsExecutableFile(const std::string& host)
{
    // access() also grants X_OK for a folder that may be searched, hence the test for a regular
    // file.
    struct stat st{};
    return ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(host.c_str(), X_OK) == 0;
}

// A file of that name in a host directory, ignoring case.
std::string FindInHostDirectory(const std::string& dir, const std::string& name)
{
    // With the filter, a file of the same name that cannot be run is passed over and the search
    // goes on.
    const std::string entry = HostEntryIgnoringCase(dir, name, IsExecutableFile);
    return entry.empty() ? std::string() : dir + "/" + entry;
}

std::string FindWithExtensions(const std::string& dir, const std::string& name)
{
    // "tool" is tried as it stands, then as "tool.exe"; "tool.v2" has a dot and is tried only as
    // it stands.
    std::string found = FindInHostDirectory(dir, name);
    if (found.empty() && name.find('.') == std::string::npos)
        found = FindInHostDirectory(dir, name + ".exe");
    return found;
}

void Record(int pid, int status)
{
    if (WIFEXITED(status))
        ExitCodes()[pid] = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) {
        // The shell's convention: SIGKILL, signal 9, gives 137. The second map tells this from a
        // program that itself exits with 137.
        ExitCodes()[pid] = 128 + WTERMSIG(status);
        EndSignals()[pid] = WTERMSIG(status);
    }
}

// What a signal that ends a program usually means, for the user.
std::string SignalMeaning(int signal)
{
    switch (signal) {
    case SIGKILL: return "it was killed, perhaps for want of memory";
    case SIGTERM: return "it was asked to end";
    case SIGINT: return "it was interrupted";
    case SIGHUP: return "its terminal went away";
    case SIGXFSZ: return "a file it wrote reached the file size limit";
    case SIGXCPU: return "it reached the processor time limit";
    case SIGSEGV:
    case SIGBUS:
    case SIGILL:
    case SIGFPE: return "it crashed";
    case SIGABRT: return "it gave up";
    case SIGPIPE: return "what it wrote to had gone";
    default: return "";
    }
}

}  // namespace

// A blank line gives an empty list. A quote left open runs to the end of the line.
std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n && isBlank(line[i]))
        ++i;
    if (i >= n)
        return args;
    // The program name: quotes toggle, backslashes are literal.
    {
        std::string prog;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(line[i]))) {
            if (line[i] == '"')
                quoted = !quoted;
            else
                prog += line[i];
            ++i;
        }
        args.push_back(prog);
    }
    while (true) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i >= n)
            break;
        std::string arg;
        bool quoted = false;
        // Quotes only switch the state, so a"b c"d is the one argument ab cd, and a bare "" still
        // adds an empty argument.
        while (i < n && (quoted || !isBlank(line[i]))) {
            if (line[i] == '\\') {
                size_t count = 0;
                while (i < n && line[i] == '\\') {
                    ++count;
                    ++i;
                }
                // Backslashes are special only before a quote: each pair gives one, and an odd one
                // left over makes the quote literal. Three and a quote give one backslash and a
                // quote.
                if (i < n && line[i] == '"') {
                    arg.append(count / 2, '\\');
                    if (count % 2) {
                        arg += '"';
                        ++i;
                    }
                    // even: the quote is handled by the next round
                } else {
                    arg.append(count, '\\');
                }
                // The run may have ended at a blank or at the end of the line, so the loop
                // condition must be tested again before a character is taken.
                continue;
            }
            if (line[i] == '"') {
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += line[i++];
        }
        args.push_back(arg);
    }
    return args;
}

// The reverse of the argument rules in SplitCommandLine. An empty argument needs its quotes, or it
// would vanish from the line.
std::string QuoteArgument(std::string_view arg)
{
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(arg);
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Backslashes are held back until the next character is known. Before a quote they are
            // doubled, with one more for the quote itself: one backslash and a quote become three
            // and a quote.
            out.append(backslashes * 2 + 1, '\\');
            out += '"';
        } else {
            out.append(backslashes, '\\');
            out += c;
        }
        backslashes = 0;
    }
    // The closing quote follows, so a trailing run is doubled; otherwise the last backslash of
    // "C:\My Dir\" would make that quote literal.
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

std::string FindProgram(const std::string& name)
{
    if (name.empty())
        return {};
    // A name with a path is looked for in that place only, never in the search folders.
    if (name.find_first_of("\\:") != std::string::npos) {
        try {
            const std::string host = HostFromWindows(name);
            if (IsExecutableFile(host))
                return host;
            // The dot is sought after the last separator, so "C:\v1.2\tool" still gets its ".exe"
            // try.
            if (name.find('.', name.find_last_of("\\:") + 1) == std::string::npos && IsExecutableFile(host + ".exe"))
                return host + ".exe";
        } catch (const RuntimeError&) {
        }
        return {};
    }
    // The order decides which program wins: the program's own folder, the current one, then PATH.
    // A folder without a host path is left out.
    std::vector<std::string> dirs;
    try {
        dirs.push_back(HostFromWindows(ProgramDirectory()));
    } catch (const RuntimeError&) {
    }
    try {
        dirs.push_back(HostFromWindows(CurrentDirectory()));
    } catch (const RuntimeError&) {
    }
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        size_t pos = 0;
        // Empty PATH entries are skipped. At the last entry end is the size, so pos passes it and
        // the loop stops.
        while (pos <= p.size()) {
            size_t end = p.find(':', pos);
            if (end == std::string::npos)
                end = p.size();
            if (end > pos)
                dirs.push_back(p.substr(pos, end - pos));
            pos = end + 1;
        }
    }
    for (const std::string& dir : dirs) {
        const std::string found = FindWithExtensions(dir, name);
        if (!found.empty())
            return found;
    }
    return {};
}

// Returns the process id without waiting for the program to end.
int StartProgram(const std::string& commandLine, WindowStyle style)
{
    const std::vector<std::string> args = SplitCommandLine(commandLine);
    if (args.empty())
        RaiseError(ErrFileNotFound, commandLine);
    const std::string program = FindProgram(args[0]);
    if (program.empty())
        RaiseError(ErrFileNotFound, args[0]);

    // argv points into these strings, so the list must be complete before the pointers are taken
    // and must outlive the spawn.
    std::vector<std::string> hostArgs;
    hostArgs.push_back(program);
    for (size_t i = 1; i < args.size(); ++i)
        hostArgs.push_back(args[i]);
    std::vector<char*> argv;
    for (std::string& a : hostArgs)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The "=" keeps variables whose names merely begin the same. The inherited table is dropped,
    // so the child sees only the current one.
    const std::string driveTable = std::string(kDriveTableVariable) + "=";
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, driveTable.c_str(), driveTable.size()) == 0)
            continue;
        if (style == WindowStyle::Hidden && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) == 0)
            continue;
        env.emplace_back(*e);
    }
    env.push_back(driveTable + FormatDriveTable(CurrentDriveTable()));
    // Qt's offscreen platform shows no windows; programs that do not use Qt ignore the variable.
    if (style == WindowStyle::Hidden)
        env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
    // posix_spawn returns the error number itself rather than setting errno.
    if (rc != 0)
        RaiseError(ErrPathFileAccess, args[0] + ": " + std::strerror(rc));
    return static_cast<int>(pid);
}

namespace {

// A descriptor that becomes readable when the process ends (-1 when the
// system gives none): the wait sleeps on it rather than for a fixed time, so
// that it notices the end of a short program at once.
int ProcessEndDescriptor(int processId)
{
#ifdef SYS_pidfd_open
    // A kernel without this call gives -1 too, and the wait then falls back to sleeping.
    return static_cast<int>(::syscall(SYS_pidfd_open, processId, 0));
#else
    (void)processId;
    return -1;
#endif
}

}  // namespace

// Event handlers run during the wait, so the caller's state may change before this returns.
void WaitForProcess(int processId)
{
    // To waitpid, 0 and negative ids mean groups or any child, whose statuses would be collected
    // by mistake.
    if (processId <= 0)
        return;
    // Between two looks at the process the user interface handles its
    // events; a look comes every few milliseconds, or as soon as the process
    // has ended.
    constexpr int kPollMilliseconds = 5;
    const int ended = ProcessEndDescriptor(processId);
    while (true) {
        int status = 0;
        // 0 while our child runs; negative when it is no child of ours or was collected already.
        const pid_t r = ::waitpid(processId, &status, WNOHANG);
        if (r == processId) {
            Record(processId, status);
            break;
        }
        // Not our child: poll for it to go away.
        const bool notOurs = r < 0;
        if (notOurs && ::kill(processId, 0) != 0)
            break;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        if (ended >= 0) {
            pollfd end{ended, POLLIN, 0};
            const int n = ::poll(&end, 1, kPollMilliseconds);
            // Another program's process has ended even while its own
            // parent has not yet collected it; a child of ours is reaped at
            // the next look.
            if (n > 0 && notOurs)
                break;
            // Time is up or our child has ended: look again. Other poll errors go on to the sleep,
            // so that the loop does not spin.
            if (n >= 0 || errno == EINTR)
                continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMilliseconds));
    }
    if (ended >= 0)
        ::close(ended);
}

// nullopt when no end is known, 0 when the process ended without a signal. The exit code query
// comes first because it may collect the child and fill the signal map.
std::optional<int> ProcessSignal(int processId)
{
    if (!ProcessExitCode(processId))
        return std::nullopt;
    const auto it = EndSignals().find(processId);
    return it == EndSignals().end() ? 0 : it->second;
}

std::string ProcessEndText(int processId)
{
    const std::optional<int> status = ProcessExitCode(processId);
    if (!status)
        return "has not ended";
    const auto named = [](int signal) {
        // Gives "KILL" without the "SIG", and null for signals without a name, such as real-time
        // ones, which are shown by number.
        const char* name = ::sigabbrev_np(signal);
        std::string text = "the signal " + (name ? "SIG" + std::string(name) : std::to_string(signal));
        const std::string meaning = SignalMeaning(signal);
        if (!meaning.empty())
            text += " (" + meaning + ")";
        return text;
    };
    const int signal = ProcessSignal(processId).value_or(0);
    if (signal != 0)
        return "was stopped by " + named(signal);
    std::string text = "ended with exit status " + std::to_string(*status);
    // A program started through a shell passes on 128 + the signal that
    // stopped it: 153 is the file size limit's SIGXFSZ.
    if (*status > 128 && *status <= 128 + 64 && ::sigabbrev_np(*status - 128))
        text += ", as a shell reports a program stopped by " + named(*status - 128);
    return text;
}

// Never blocks. nullopt means still running, or no child of ours with a recorded end.
std::optional<int> ProcessExitCode(int processId)
{
    // The map comes first: waitpid fails for a child already collected.
    const auto it = ExitCodes().find(processId);
    if (it != ExitCodes().end())
        return it->second;
    int status = 0;
    if (::waitpid(processId, &status, WNOHANG) == processId) {
        Record(processId, status);
        return ExitCodes()[processId];
    }
    return std::nullopt;
}

bool ProcessIsRunning(long processId)
{
    // Signal 0 only tests that the process exists; EPERM means that it does but belongs to another
    // user.
    if (processId <= 0 || (::kill(static_cast<pid_t>(processId), 0) != 0 && errno != EPERM))
        return false;
    // "<pid> (<name>) <state> ...": the name may hold blanks and parentheses.
    std::ifstream in("/proc/" + std::to_string(processId) + "/stat");
    std::string line;
    // Without a readable stat line the answer of kill() stands.
    if (!std::getline(in, line))
        return true;
    // The last ")" ends the name, and the state follows one blank later: in "12 (a) b) S 1" it is
    // S. Z (zombie) and X (dead) count as ended, though kill() still finds a zombie.
    const size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || (line[close + 2] != 'Z' && line[close + 2] != 'X');
}
