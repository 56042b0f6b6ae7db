#pragma once
// The programs a test starts through the wizard (players, compilers, the
// Title Manager): the child processes of this test process that were not
// there when the guard was made. When the guard goes, each that is still
// there is killed and reaped, so that a test that fails while a program runs
// leaves none behind. With a limit, a program still running when it passes is
// ended the same way (the wizard's wait for it then returns) and the guard
// tells so. Header only; POSIX /proc.
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class StartedPrograms {
public:
    explicit StartedPrograms(std::chrono::milliseconds limit = std::chrono::milliseconds::zero()) : m_before(Children())
    {
        if (limit.count() > 0) {
            m_limit.setSingleShot(true);
            QObject::connect(&m_limit, &QTimer::timeout, [this] {
                m_overran = Running();
                EndAll();
            });
            m_limit.start(limit);
        }
    }
    ~StartedPrograms() { EndAll(); }
    StartedPrograms(const StartedPrograms&) = delete;
    StartedPrograms& operator=(const StartedPrograms&) = delete;

    // Those started since the guard was made and not yet reaped.
    std::vector<pid_t> Running() const
    {
        std::vector<pid_t> running;
        for (const pid_t pid : Children())
            if (!m_before.count(pid))
                running.push_back(pid);
        return running;
    }

    // Kills and reaps them; gives how many there were.
    int EndAll()
    {
        const std::vector<pid_t> running = Running();
        for (const pid_t pid : running) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        return static_cast<int>(running.size());
    }

    // The programs that were still running when the limit passed.
    const std::vector<pid_t>& Overran() const { return m_overran; }

    // The children of this process, ended ones not yet reaped included.
    static std::set<pid_t> Children()
    {
        std::set<pid_t> children;
        const pid_t self = ::getpid();
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
            const std::string name = entry.path().filename().string();
            if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
                continue;
            // A process that ends while its stat is read fails the read
            // (libstdc++ throws then): it is no child to end any more.
            std::string stat;
            try {
                std::ifstream in(entry.path() / "stat");
                stat.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            } catch (const std::exception&) {
                continue;
            }
            // "pid (name) state ppid ...": the name may hold blanks and parentheses.
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(stat.substr(close + 1));
            std::string state;
            pid_t parent = 0;
            if (rest >> state >> parent && parent == self)
                children.insert(static_cast<pid_t>(std::stol(name)));
        }
        return children;
    }

private:
    std::set<pid_t> m_before;
    QTimer m_limit;
    std::vector<pid_t> m_overran;
};
