#include "engine/LockFile.h"

#include "engine/DaoErrors.h"
#include "platform/PathHelpers.h"
#include "platform/Process.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// The one lock of this process on a lock file, with the number of its takers.
struct HeldLock {
    int fd = -1;
    int shared = 0;
    int exclusive = 0;
    std::string record;  // what the exclusive hold wrote into the file
};

// Never destroyed: a database that a static object keeps open lets go of
// its lock at exit, after every other static has gone.
std::map<std::pair<dev_t, ino_t>, HeldLock>& HeldLocks()
{
    static auto* held = new std::map<std::pair<dev_t, ino_t>, HeldLock>;
    return *held;
}

// A holder may only be passing through (another wizard reading a title's
// choices, an engine between two statements): give it a moment, shorter for
// an exclusive hold, which a second Finish on the title must not wait out.
bool Lock(int fd, int operation)
{
    const int attempts = (operation & LOCK_EX) ? 10 : 20;
    const auto pause = std::chrono::milliseconds((operation & LOCK_EX) ? 5 : 10);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        std::this_thread::sleep_for(pause);
    }
    return false;
}

std::string UserName(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return "uid " + std::to_string(uid);
}

std::string MachineName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string FirstLineOf(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string OwnProgramName()
{
    const std::string name = ProgramExeName();
    return name.empty() ? FirstLineOf("/proc/self/comm") : name;
}

struct Holder {
    std::string program, user, machine;
    long processId = 0;
};

std::string RecordText()
{
    return "Program=" + OwnProgramName() + "\r\nUser=" + UserName(::geteuid()) + "\r\nProcess=" +
           std::to_string(::getpid()) + "\r\nMachine=" + MachineName() + "\r\n";
}

// The exclusive holder's record; a failure leaves only the lock, which still
// keeps others out.
void WriteRecord(HeldLock& lock)
{
    if (lock.record.empty())
        lock.record = RecordText();
    const std::string& text = lock.record;
    if (::pwrite(lock.fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()))
        (void)::ftruncate(lock.fd, static_cast<off_t>(text.size()));
}

// Empties the file when it still holds this process's record; a file that
// was replaced meanwhile (a copy of the blank lock file) keeps what it got.
void ClearRecord(const HeldLock& lock)
{
    const std::string& text = lock.record;
    std::string bytes(text.size() + 1, '\0');
    const ssize_t n = ::pread(lock.fd, bytes.data(), bytes.size(), 0);
    if (!text.empty() && n == static_cast<ssize_t>(text.size()) && bytes.compare(0, text.size(), text) == 0)
        (void)::ftruncate(lock.fd, 0);
}

std::optional<Holder> ReadRecord(const std::string& host)
{
    std::ifstream in(host, std::ios::binary);
    std::string line;
    Holder h;
    for (int n = 0; n < 16 && std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "Program")
            h.program = value;
        else if (key == "User")
            h.user = value;
        else if (key == "Machine")
            h.machine = value;
        else if (key == "Process")
            h.processId = std::strtol(value.c_str(), nullptr, 10);
    }
    if (h.processId <= 0 || h.program.empty())
        return std::nullopt;
    return h;
}


// The processes the system's lock table shows holding a lock on the file,
// writers first.
std::vector<long> LockTableHolders(const struct stat& file)
{
    std::ifstream in("/proc/locks");
    std::vector<long> writers, readers;
    const std::string exact = [&] {
        char text[64];
        std::snprintf(text, sizeof text, "%02x:%02x:%lu", major(file.st_dev), minor(file.st_dev),
                      static_cast<unsigned long>(file.st_ino));
        return std::string(text);
    }();
    const std::string inode = ":" + std::to_string(static_cast<unsigned long>(file.st_ino));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string id, kind, advisory, access, pid, where;
        fields >> id >> kind;
        if (kind == "->")  // a waiter, not a holder
            continue;
        fields >> advisory >> access >> pid >> where;
        if (kind != "FLOCK")
            continue;
        // A layered file system may show the inode under another device.
        const bool same = where == exact || (where.size() > inode.size() &&
                                             where.compare(where.size() - inode.size(), inode.size(), inode) == 0);
        if (!same)
            continue;
        (access == "WRITE" ? writers : readers).push_back(std::strtol(pid.c_str(), nullptr, 10));
    }
    writers.insert(writers.end(), readers.begin(), readers.end());
    return writers;
}

std::optional<Holder> ProcessHolder(long pid)
{
    const std::string proc = "/proc/" + std::to_string(pid);
    struct stat st{};
    if (::stat(proc.c_str(), &st) != 0)
        return std::nullopt;
    Holder h;
    h.processId = pid;
    h.program = FirstLineOf(proc + "/comm");
    h.user = UserName(st.st_uid);
    if (h.program.empty())
        h.program = "a program";
    return h;
}

std::string Describe(const Holder& h)
{
    std::string text = h.program;
    if (!h.machine.empty() && h.machine != MachineName())
        text += " on " + h.machine;
    return text + " (user " + h.user + ", process " + std::to_string(h.processId) + ")";
}

// The holder of the lock file, as far as the record and the lock table tell;
// nothing when neither names a running holder.
std::optional<std::string> FindHolder(const std::string& host)
{
    struct stat st{};
    const bool found = ::stat(host.c_str(), &st) == 0;
    const std::vector<long> table = found ? LockTableHolders(st) : std::vector<long>{};
    if (const std::optional<Holder> recorded = ReadRecord(host)) {
        const bool elsewhere = !recorded->machine.empty() && recorded->machine != MachineName();
        const bool listed = std::find(table.begin(), table.end(), recorded->processId) != table.end();
        if (elsewhere || listed || (table.empty() && ProcessIsRunning(recorded->processId)))
            return Describe(*recorded);
    }
    for (long pid : table)
        if (const std::optional<Holder> holder = ProcessHolder(pid))
            return Describe(*holder);
    return std::nullopt;
}

std::string DescribeHost(const std::string& host) { return FindHolder(host).value_or("another program"); }

}  // namespace

std::string LockFilePathOf(const std::string& databaseWindowsPath)
{
    const std::string name = FileNamePart(databaseWindowsPath);
    const size_t dot = name.find('.');
    const size_t baseLength = databaseWindowsPath.size() - name.size() + (dot == std::string::npos ? name.size() : dot);
    return databaseWindowsPath.substr(0, baseLength) + ".LDB";
}

std::string DescribeLockHolder(const std::string& lockWindowsPath)
{
    try {
        return DescribeHost(HostFromWindows(lockWindowsPath));
    } catch (const std::exception&) {
        return "another program";
    }
}

void LockFile::Take(const std::string& databaseWindowsPath)
{
    std::string holder;
    if (!TryTake(databaseWindowsPath, LockMode::Shared, &holder))
        RaiseDaoError(ErrFileInUse, "Could not use '" + m_windowsPath + "'; file already in use by " + holder + ".");
}

bool LockFile::TryTake(const std::string& databaseWindowsPath, LockMode mode, std::string* holder)
{
    Release();
    m_windowsPath = LockFilePathOf(databaseWindowsPath);
    const std::string host = HostFromWindows(m_windowsPath);
    // A read-only lock file (no owner write permission, the Windows
    // attribute) is locked but never written, whoever the user is.
    struct stat st{};
    const bool readOnly = ::stat(host.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
    int fd = readOnly ? -1 : ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        m_held = true;
        m_locked = false;
        m_mode = mode;
        return true;
    }
    const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
    // Refused: the holder is named. A holder that nobody can name any more
    // has just let go, so the lock is tried again.
    const auto lockOrName = [&](int lockFd, int operation) {
        for (int round = 0; round < 5; ++round) {
            if (Lock(lockFd, operation))
                return true;
            if (const std::optional<std::string> named = FindHolder(host)) {
                if (holder)
                    *holder = *named;
                return false;
            }
        }
        if (holder)
            *holder = "another program";
        return false;
    };

    auto& held = HeldLocks();
    const auto found = held.find(key);
    if (found != held.end()) {
        ::close(fd);
        HeldLock& lock = found->second;
        if (mode == LockMode::Exclusive && lock.exclusive == 0 && !lockOrName(lock.fd, LOCK_EX)) {
            // A refused conversion may have let the shared lock go: take it again.
            Lock(lock.fd, LOCK_SH);
            return false;
        }
        ++(mode == LockMode::Exclusive ? lock.exclusive : lock.shared);
        // A copy of the blank lock file over this one empties the record.
        if (lock.exclusive > 0)
            WriteRecord(lock);
    } else {
        if (!lockOrName(fd, mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH)) {
            ::close(fd);
            return false;
        }
        HeldLock& lock = held[key];
        lock = HeldLock{fd, mode == LockMode::Shared ? 1 : 0, mode == LockMode::Exclusive ? 1 : 0, {}};
        if (lock.exclusive > 0)
            WriteRecord(lock);
    }
    m_key = key;
    m_mode = mode;
    m_held = true;
    m_locked = true;
    return true;
}

void LockFile::Release()
{
    if (!m_held)
        return;
    m_held = false;
    if (!m_locked)
        return;
    auto& held = HeldLocks();
    const auto found = held.find(m_key);
    if (found == held.end())
        return;
    HeldLock& lock = found->second;
    --(m_mode == LockMode::Exclusive ? lock.exclusive : lock.shared);
    if (m_mode == LockMode::Exclusive && lock.exclusive == 0)
        ClearRecord(lock);
    if (lock.exclusive + lock.shared == 0) {
        ::flock(lock.fd, LOCK_UN);
        ::close(lock.fd);
        held.erase(found);
    } else if (m_mode == LockMode::Exclusive && lock.exclusive == 0) {
        ::flock(lock.fd, LOCK_SH);  // the engine still has the database open
    }
}
