/*
 * Runs real child processes to check how Windows-style command lines are split, how programs are
 * found and started, and how their end is reported. A line goes to StartProgram, the id it returns
 * goes to WaitForProcess, and the exit code, signal and end text are then asked for by that same
 * id. Many tests start a helper executable that is steered through environment variables, which
 * have to be set before the start because a child receives its environment at that moment. The
 * environment, current directory, program identity and drive table belong to the whole test
 * process, so a change made by one test can reach the next.
 */
#include "platform/Process.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "support/TestDrives.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Args = std::vector<std::string>;

// The expected list counts the program name as its first element, so an empty command line expects
// an empty list and not one empty string.
struct SplitCase {
    const char* line;
    Args expected;
};

// A file that can't be opened gives an empty list, so callers check the size before they index
// into it.
std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Takes a host path, not a Windows one. The stream is closed before the mode is set and the copy
// is run, since Linux refuses to execute a file still open for writing, and a newly created file
// has no execute permission of its own.
void InstallArgdump(const std::string& hostTarget)
{
    std::ifstream in(ARGDUMP_PATH, std::ios::binary);
    std::ofstream out(hostTarget, std::ios::binary);
    out << in.rdbuf();
    out.close();
    ::chmod(hostTarget.c_str(), 0755);
}

// Adds user and system time of this process alone; RUSAGE_SELF leaves out children, so the work of
// a started program does not count. For example 1 s and 250000 µs of user time with no system time
// give 1.25.
double CpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

// The state letter of a process in /proc ('Z' ended, not yet collected); 0 when it is gone.
char ProcessState(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold blanks or parentheses, so the
    // last one is searched for. In "7 (a b) Z 1" it is at index 6 and the state at index 8. A
    // vanished process leaves the text empty and the result 0.
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

}  // namespace

TEST(CommandLine, SplitsByTheWindowsRules)
{
    // A quote switches quoting on or off without ending the argument, which is why ab"c d"e stays
    // one argument, while a bare pair of quotes still counts as an empty one.
    const SplitCase cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"  prog\t a  ", {"prog", "a"}},
        {"\"C:\\Program Files\\x.exe\" arg", {"C:\\Program Files\\x.exe", "arg"}},
        {"C:\\dir\\\"x\" y", {"C:\\dir\\x", "y"}},  // backslashes in the program name are literal
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},      // 3 backslashes + quote: one backslash and a quote
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},   // 2 backslashes + quote: one backslash, quote closes
        {"p a\\b\\\\c", {"p", "a\\b\\\\c"}},    // backslashes elsewhere are literal
        {"p \"\"", {"p", ""}},
        {"p ab\"c d\"e", {"p", "abc de"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.line;
}

TEST(CommandLine, QuotingRoundTrips)
{
    const char* args[] = {"plain", "a b", "", "say \"hi\"", "ends\\", "E:\\My Titles\\", "x\\\"y", "tab\there"};
    for (const char* a : args) {
        // The leading p takes the place of the program name, where backslashes follow different
        // rules, so the quoted value is split as an ordinary argument.
        const Args split = SplitCommandLine("p " + QuoteArgument(a));
        ASSERT_EQ(split.size(), 2u) << a;
        EXPECT_EQ(split[1], a);
    }
}

TEST(StartProgram, QuotedPathWithBlanksGetsWindowsArguments)
{
    TestDrives drives;
    drives.mkdirs('E', "My Tools");
    drives.mkdirs('E', "Work Dir");
    // Installed as "Arg Dump.exe" but started below as "arg dump.exe", so the start has to find
    // the file without regard to case.
    InstallArgdump(drives.host('E') + "/My Tools/Arg Dump.exe");
    const std::string out = drives.host('E') + "/out.txt";
    setenv("ARGDUMP_OUT", out.c_str(), 1);
    ChangeDirectory("E:\\Work Dir");

    const int pid = StartProgram("\"E:\\My Tools\\arg dump.exe\" /make \"E:\\Titles\\Shop Player\\Shop\" a\\\\\\\"b \"c\\\\\" tail", WindowStyle::Hidden);
    WaitForProcess(pid);
    unsetenv("ARGDUMP_OUT");
    EXPECT_EQ(ProcessExitCode(pid), 0);
    const auto lines = Lines(out);
    // One line for the working directory, five for the arguments and one for the drives; the
    // helper begins at argv[1], so the program path is not among them.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], drives.host('E') + "/Work Dir");  // the current directory is inherited
    EXPECT_EQ(lines[1], "/make");
    EXPECT_EQ(lines[2], "E:\\Titles\\Shop Player\\Shop");
    EXPECT_EQ(lines[3], "a\\\"b");
    EXPECT_EQ(lines[4], "c\\");
    EXPECT_EQ(lines[5], "tail");
    // The helper copies this from PANDREL_DRIVES in its environment, which shows that the child
    // was handed the parent's drive table in text form.
    EXPECT_EQ(lines[6], "drives=" + FormatDriveTable(CurrentDriveTable()));
}

TEST(StartProgram, SearchesWizardDirectoryThenCurrentDirectoryThenPath)
{
    TestDrives drives;
    drives.mkdirs('E', "Wizard");
    drives.mkdirs('E', "Root");
    // At first the program exists only in the current directory; the second copy, installed
    // further down in the wizard's directory, must then win although the first is still there.
    InstallArgdump(drives.host('E') + "/Root/PXAuthor.EXE");
    SetProgramIdentity("E:\\Wizard", "Tremlis");
    ChangeDirectory("E:\\Root");
    EXPECT_EQ(FindProgram("pxauthor.exe"), drives.host('E') + "/Root/PXAuthor.EXE");
    // A name without an extension must find the .EXE file too.
    EXPECT_EQ(FindProgram("PXAuthor"), drives.host('E') + "/Root/PXAuthor.EXE");
    InstallArgdump(drives.host('E') + "/Wizard/PXAuthor.EXE");
    EXPECT_EQ(FindProgram("PXAuthor.EXE"), drives.host('E') + "/Wizard/PXAuthor.EXE");
    EXPECT_EQ(FindProgram("sleep").empty(), false);  // from PATH
    EXPECT_EQ(FindProgram("no-such-program-here"), "");
    // FindProgram answers a missing program with an empty path, but StartProgram has to throw,
    // with the number callers test for.
    try {
        StartProgram("no-such-program-here x", WindowStyle::Normal);
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrFileNotFound);
    }
}

TEST(WaitForProcess, ProcessesEventsCostsLittleCpuAndReportsTheExitCode)
{
    // As in the wizard: an application whose events the wait must keep
    // processing (a timer stands for the windows' repaints).
    int argc = 1;
    // QCoreApplication keeps referring to argc and argv, so they are declared before it and
    // outlive it.
    char name[] = "platform_process_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);

    const double before = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const int pid = StartProgram("sleep 2", WindowStyle::Hidden);
    WaitForProcess(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = CpuSeconds() - before;
    timer.stop();
    EXPECT_GE(wall, 1.9);
    // A 50 ms timer could fire about 40 times in 2 s; asking for 10 leaves room for a slow
    // machine.
    EXPECT_GE(ticks, 10) << "the wait processed no events";
    // A wait that polled without sleeping would bring this ratio close to 1; the limit allows
    // about 0.2 s of processor time in the 2 s.
    EXPECT_LT(cpu / wall, 0.1) << "cpu " << cpu << " s over " << wall << " s";
    EXPECT_EQ(ProcessExitCode(pid), 0);

    setenv("ARGDUMP_EXIT", "3", 1);
    const int failing = StartProgram(std::string("\"") + WindowsFromHost(ARGDUMP_PATH) + "\"", WindowStyle::Hidden);
    unsetenv("ARGDUMP_EXIT");
    WaitForProcess(failing);
    EXPECT_EQ(ProcessExitCode(failing), 3);
}

TEST(WaitForProcess, AnEndedProgramReturnsAtOnce)
{
    const int pid = StartProgram("true", WindowStyle::Hidden);
    // Until it has ended, left for the wait to collect.
    siginfo_t info{};
    // WNOWAIT reports the end but leaves the child collectable, so the wait below meets a process
    // that has ended and is not yet reaped.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT), 0);
    const auto start = std::chrono::steady_clock::now();
    WaitForProcess(pid);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.05);
    WaitForProcess(pid);  // already reaped: still no wait
    // The start time is not reset, so both waits together have to fit into the 50 ms.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.05);
    WaitForProcess(0);
}

// Another program's process is waited for until it ends, not until its own
// parent gets round to collecting it.
TEST(WaitForProcess, AnotherProgramsEndedProcessEndsTheWait)
{
    // Only the middle process learns the grandchild's id from fork, so it sends the id up through
    // this pipe.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        // Starts a process that ends at once and leaves it uncollected.
        const pid_t grandchild = ::fork();
        // _exit skips the exit handlers and buffered output that the forked copy shares with the
        // test program.
        if (grandchild == 0)
            ::_exit(0);
        (void)!::write(fds[1], &grandchild, sizeof grandchild);
        ::sleep(5);
        ::_exit(0);
    }
    pid_t ended = 0;
    ASSERT_EQ(::read(fds[0], &ended, sizeof ended), static_cast<ssize_t>(sizeof ended));
    ::close(fds[0]);
    ::close(fds[1]);
    // If the inner fork failed, the id sent is -1 and the test stops here.
    ASSERT_GT(ended, 0);
    // Until it has ended and waits, uncollected, for its parent.
    const auto ended_by = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ProcessState(ended) != 'Z' && std::chrono::steady_clock::now() < ended_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(ProcessState(ended), 'Z');
    const auto start = std::chrono::steady_clock::now();
    // The process is no child of this one, so waitpid can't collect it and its end has to be
    // noticed in another way.
    WaitForProcess(ended);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    // The middle process sleeps for 5 s, so a wait that lasted until it exited would go well past
    // this limit.
    EXPECT_LT(waited, 2.0);
}

TEST(ProcessEndText, NamesTheSignalOrTheFileSizeLimit)
{
    setenv("ARGDUMP_EXIT", "3", 1);
    const int failing = StartProgram(std::string("\"") + WindowsFromHost(ARGDUMP_PATH) + "\"", WindowStyle::Hidden);
    unsetenv("ARGDUMP_EXIT");
    WaitForProcess(failing);
    EXPECT_EQ(ProcessEndText(failing), "ended with exit status 3");
    EXPECT_EQ(ProcessSignal(failing), 0);

    // A shell's report of a program that the file size limit stopped.
    setenv("ARGDUMP_EXIT", "153", 1);
    // 153 is 128 + 25, the number of SIGXFSZ on common Linux platforms. The helper itself exits
    // normally, so no signal is reported and only the text explains the number.
    const int shell = StartProgram(std::string("\"") + WindowsFromHost(ARGDUMP_PATH) + "\"", WindowStyle::Hidden);
    unsetenv("ARGDUMP_EXIT");
    WaitForProcess(shell);
    EXPECT_EQ(ProcessSignal(shell), 0);
    EXPECT_EQ(ProcessEndText(shell), "ended with exit status 153, as a shell reports a program stopped by the signal "
                                     "SIGXFSZ (a file it wrote reached the file size limit)");

    const int killed = StartProgram("sleep 30", WindowStyle::Hidden);
    ::kill(killed, SIGKILL);
    WaitForProcess(killed);
    EXPECT_EQ(ProcessExitCode(killed), 128 + SIGKILL);   // callers still see the shell's number
    EXPECT_EQ(ProcessSignal(killed), SIGKILL);
    EXPECT_EQ(ProcessEndText(killed), "was stopped by the signal SIGKILL (it was killed, perhaps for want of memory)");

    // A program that writes past the file size limit it inherited.
    TestDrives drives("E");
    drives.mkdirs('E', "Out");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered; an unprivileged process can raise it again as long as the
    // hard limit is untouched.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The child inherits the limit when it starts, so the parent restores its own straight
    // afterwards. Four blocks of 1024 bytes fill the 4096 allowed, and the fifth write brings the
    // signal.
    const int limited =
        StartProgram("dd if=/dev/zero of=" + drives.host('E') + "/Out/big bs=1024 count=64 status=none", WindowStyle::Hidden);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    WaitForProcess(limited);
    EXPECT_EQ(ProcessExitCode(limited), 153);
    EXPECT_EQ(ProcessEndText(limited),
              "was stopped by the signal SIGXFSZ (a file it wrote reached the file size limit)");

    const int running = StartProgram("sleep 30", WindowStyle::Hidden);
    // Asked before any wait, while the program still sleeps; it is then killed and collected so
    // that it does not outlive the test.
    EXPECT_EQ(ProcessEndText(running), "has not ended");
    ::kill(running, SIGKILL);
    WaitForProcess(running);
}
