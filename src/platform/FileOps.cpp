/*
 * Does the program's file work on Windows paths: each path is mapped to a host path, the host call
 * is made, and a failure is raised as a runtime error that shows the Windows path. The functions
 * that only ask a question answer false or an empty string instead of raising. Content is written
 * either in place, through WriteHost, or by ReplaceFileBytes, which fills a temporary file and
 * renames it over the old one. Temporaries carry their writer's process id, by which the
 * RemoveStale functions find those left by processes that have ended.
 */
#include "platform/FileOps.h"

#include "platform/CodePage.h"
#include "platform/HostFiles.h"
#include "platform/Process.h"
#include "platform/RuntimeError.h"
#include "platform/WinPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool HostStat(const std::string& host, struct stat& st) { return ::stat(host.c_str(), &st) == 0; }

[[noreturn]] void RaiseFromErrno(int err, const std::string& path)
{
    // The cases need no break, because RaiseError does not return.
    switch (err) {
    case ENOENT: RaiseError(ErrFileNotFound, path);
    case ENOTDIR: RaiseError(ErrPathNotFound, path);
    case EACCES:
    case EPERM: RaiseError(ErrPermissionDenied, path);
    default: RaiseError(ErrPathFileAccess, path + " (" + std::strerror(err) + ")");
    }
}

// A parent folder that cannot be looked at: 70 when the host refuses it (a
// folder on the way that may not be searched), 76 when it is missing.
[[noreturn]] void RaiseParentMissing(int err, const std::string& path)
{
    if (err == EACCES || err == EPERM)
        RaiseError(ErrPermissionDenied, path);
    RaiseError(ErrPathNotFound, path);
}

// The file itself cannot be looked at: 53 when missing and its folder is
// there, else as for its folder.
[[noreturn]] void RaiseFileMissing(int err, const std::string& host, const std::string& path)
{
    if (err == EACCES || err == EPERM)
        RaiseError(ErrPermissionDenied, path);
    // The caller passes err in because this second stat can overwrite errno. For E:\A\x.txt the
    // result is 53 while the folder E:\A exists, and 76 when it does not.
    struct stat st{};
    if (HostStat(HostParent(host), st) && S_ISDIR(st.st_mode))
        RaiseError(ErrFileNotFound, path);
    RaiseParentMissing(errno, path);
}

// Judged by the owner's write bit alone, not by what this process may do: a file of mode 0444 is
// read-only even for a user whom the host would let write.
bool HostReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

// A write that failed: a full disk and the file-size limit are named as such.
[[noreturn]] void RaiseWriteFailure(int err, const std::string& shown)
{
    if (err == ENOSPC || err == EDQUOT || err == EFBIG)
        RaiseError(ErrPathFileAccess, shown + " (" + WriteFailureText(err) + ")");
    RaiseFromErrno(err, shown);
}


// Writes in place: an existing file is emptied and filled again, so it keeps its inode and mode.
// The host path is used for the calls, shown only for the error text.
void WriteHost(const std::string& host, const std::string& shown, const std::string& bytes)
{
    struct stat st{};
    if (!HostStat(HostParent(host), st))
        RaiseParentMissing(errno, shown);
    if (!S_ISDIR(st.st_mode))
        RaiseError(ErrPathNotFound, shown);
    if (HostStat(host, st)) {
        if (S_ISDIR(st.st_mode) || HostReadOnly(st))
            RaiseError(ErrPathFileAccess, shown);
    }
    const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        RaiseFromErrno(errno, shown);
    size_t done = 0;
    while (done < bytes.size()) {
        // A write may take fewer bytes than offered, so the loop goes on from done. A call
        // interrupted by a signal is simply repeated.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved first, because close may change errno.
            const int err = errno;
            ::close(fd);
            RaiseWriteFailure(err, shown);
        }
        done += static_cast<size_t>(n);
    }
    // Some file systems report a failed write only on close, so its result counts as well.
    if (::close(fd) != 0)
        RaiseWriteFailure(errno, shown);
}

}  // namespace

std::string WriteFailureText(int err)
{
    if (err == ENOSPC || err == EDQUOT)
        return std::string("the disk is full: ") + std::strerror(err);
    if (err == EFBIG)
        return std::string("the file-size limit of this process, ulimit -f, was reached: ") + std::strerror(err);
    return std::strerror(err);
}

bool FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    try {
        const std::string host = HostFromWindows(path);
        struct stat st{};
        if (!HostStat(host, st) || S_ISDIR(st.st_mode))
            return false;
        // The file is opened as a test, so one that is there but cannot be read counts as not
        // existing.
        const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    } catch (...) {
        return false;
    }
}

bool DirectoryExists(const std::string& path)
{
    if (path.empty())
        return false;
    try {
        struct stat st{};
        return HostStat(HostFromWindows(path), st) && S_ISDIR(st.st_mode);
    } catch (...) {
        return false;
    }
}

bool IsReadOnlyFile(const std::string& path)
{
    // A missing file, a folder and a path that cannot be mapped all give false, so false does not
    // mean that the file can be written.
    try {
        struct stat st{};
        return HostStat(HostFromWindows(path), st) && !S_ISDIR(st.st_mode) && HostReadOnly(st);
    } catch (...) {
        return false;
    }
}

std::string ReadFileBytes(const std::string& path)
{
    const std::string host = HostFromWindows(path);
    struct stat st{};
    if (!HostStat(host, st))
        RaiseFileMissing(errno, host, path);
    if (S_ISDIR(st.st_mode))
        RaiseError(ErrPathFileAccess, path);
    // Cleared so that an old value is not taken for the cause. If reading fails without setting
    // errno, it is reported as permission denied.
    errno = 0;
    std::optional<std::string> bytes = ReadHostFile(host);
    if (!bytes)
        RaiseFromErrno(errno ? errno : EACCES, path);
    return std::move(*bytes);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) { WriteHost(HostFromWindows(path), path, bytes); }

namespace {

// Used both to build the names and to find the process id in them, so the two uses must stay in
// step.
constexpr const char* kReplacementMark = ".part-";

// "." + name + ".part-<pid>-": the temporaries of one file, by their writer.
std::string ReplacementPrefix(const std::string& name) { return "." + name + kReplacementMark; }

mode_t CurrentUmask()
{
    // The mask can be read only by setting it, so it is 022 for a moment and then put back. It
    // belongs to the whole process, so other threads share that moment.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

// Replaces a file as a whole: the old content stays under its name until the rename, and a failure
// before that removes the temporary. The result is a new file with a new inode, and its mode comes
// from executable and the umask, not from the old file.
void ReplaceFileBytes(const std::string& path, const std::string& bytes, bool executable)
{
    const std::string host = HostFromWindows(path);
    const std::string folder = HostParent(host);
    struct stat st{};
    if (!HostStat(folder, st))
        RaiseParentMissing(errno, path);
    if (!S_ISDIR(st.st_mode))
        RaiseError(ErrPathNotFound, path);
    if (HostStat(host, st) && (S_ISDIR(st.st_mode) || HostReadOnly(st)))
        RaiseError(ErrPathFileAccess, path);
    const std::string name = host.substr(host.find_last_of('/') + 1);
    // The temporary lies in the target's own folder, because rename cannot cross file systems. For
    // a.txt and process 42 the name is .a.txt.part-42- and six characters that mkostemp fills in
    // within this string.
    std::string temporary = folder + "/" + ReplacementPrefix(name) + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        RaiseFromErrno(errno, path);
    const auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temporary.c_str());
        RaiseWriteFailure(err, path);
    };
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing would repeat for ever, so 0 is treated as a full disk.
        if (n <= 0)
            fail(n < 0 ? errno : ENOSPC);
        done += static_cast<size_t>(n);
    }
    // mkostemp creates the file for its owner only, and fchmod ignores the umask, so the mask is
    // applied here: with 022, 0666 becomes 0644 and 0777 becomes 0755. The fsync comes before the
    // rename, so that the final name does not appear ahead of its content after a crash.
    if (::fchmod(fd, (executable ? 0777 : 0666) & ~CurrentUmask()) != 0 || ::fsync(fd) != 0)
        fail(errno);
    // The descriptor must not be closed a second time after a failed close, so this path does not
    // use fail.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        RaiseWriteFailure(err, path);
    }
    if (::rename(temporary.c_str(), host.c_str()) != 0) {
        const int err = errno;
        ::unlink(temporary.c_str());
        RaiseFromErrno(err, path);
    }
    // The new name is made lasting too.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The file is already in place here, so a folder that cannot be opened or synced raises
    // nothing.
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
}

namespace {

// The temporaries in a host folder whose names start with prefix ("." for
// every one) and whose writers no longer run.
void RemoveStaleIn(const std::string& folder, const std::string& prefix)
{
    DIR* d = ::opendir(folder.c_str());
    if (!d)
        return;
    // Names are collected first and deleted after the scan, as removing entries while readdir runs
    // may disturb it.
    std::vector<std::string> stale;
    while (dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        // The last mark counts, so a file whose own name contains ".part-" still works. In
        // .a.txt.part-42-Ab12Cd the number read is 42, and reading stops at the hyphen.
        const size_t mark = entry.rfind(kReplacementMark);
        if (entry.compare(0, prefix.size(), prefix) != 0 || entry[0] != '.' || mark == std::string::npos)
            continue;
        const long pid = std::strtol(entry.c_str() + mark + std::strlen(kReplacementMark), nullptr, 10);
        // A name without a number after the mark gives 0 and is left alone, as are the temporaries
        // of this process and of others still running.
        if (pid > 0 && pid != ::getpid() && !ProcessIsRunning(pid))
            stale.push_back(folder + "/" + entry);
    }
    ::closedir(d);
    for (const std::string& file : stale)
        ::unlink(file.c_str());
}

}  // namespace

void RemoveStaleReplacements(const std::string& path)
{
    const std::string host = HostFromWindows(path);
    RemoveStaleIn(HostParent(host), ReplacementPrefix(host.substr(host.find_last_of('/') + 1)));
}

void RemoveStaleReplacementsIn(const std::string& folder) { RemoveStaleIn(HostFromWindows(folder), "."); }

// Unlike RenameFile, this replaces a target that exists, unless it is a folder or read-only.
void MoveFileOver(const std::string& from, const std::string& to)
{
    const std::string hostFrom = HostFromWindows(from);
    const std::string hostTo = HostFromWindows(to);
    struct stat st{};
    if (!HostStat(hostFrom, st))
        RaiseFileMissing(errno, hostFrom, from);
    if (HostStat(hostTo, st) && (S_ISDIR(st.st_mode) || HostReadOnly(st)))
        RaiseError(ErrPathFileAccess, to);
    // rename does not copy: when the two paths lie on different file systems it fails, and the
    // error names the target.
    if (::rename(hostFrom.c_str(), hostTo.c_str()) != 0)
        RaiseFromErrno(errno, to);
}

void RemoveDirectory(const std::string& path)
{
    const std::string host = HostFromWindows(path);
    // rmdir takes only an empty folder; one with content ends in the path/file access error.
    if (::rmdir(host.c_str()) == 0)
        return;
    if (errno == ENOENT)
        RaiseError(ErrPathNotFound, path);
    RaiseError(ErrPathFileAccess, path + " (" + std::strerror(errno) + ")");
}

void RemoveDirectoryTree(const std::string& path)
{
    std::error_code error;
    // A path that does not exist is no error for remove_all, unlike in RemoveDirectory. Read-only
    // files inside are not checked for and go too.
    std::filesystem::remove_all(HostFromWindows(path), error);
    if (error)
        RaiseError(ErrPathFileAccess, path + " (" + error.message() + ")");
}

void CopyFile(const std::string& source, const std::string& target)
{
    // The source is read completely before the target is opened, so a missing source leaves the
    // target untouched. Only the bytes are copied, not mode or times.
    const std::string bytes = ReadFileBytes(source);
    WriteHost(HostFromWindows(target), target, bytes);
}

void DeleteFile(const std::string& path)
{
    const std::string host = HostFromWindows(path);
    struct stat st{};
    if (!HostStat(host, st))
        RaiseFileMissing(errno, host, path);
    // The host lets a read-only file be unlinked if its folder is writable, so the refusal has to
    // be made here.
    if (S_ISDIR(st.st_mode) || HostReadOnly(st))
        RaiseError(ErrPathFileAccess, path);
    if (::unlink(host.c_str()) != 0)
        RaiseFromErrno(errno, path);
}

void MakeDirectory(const std::string& path)
{
    const std::string host = HostFromWindows(path);
    struct stat st{};
    if (HostStat(host, st))
        RaiseError(ErrPathFileAccess, path);
    // This errno still comes from the stat above, so the test must stay before the next call.
    if (errno == EACCES || errno == EPERM)
        RaiseError(ErrPermissionDenied, path);
    if (!HostStat(HostParent(host), st))
        RaiseParentMissing(errno, path);
    if (::mkdir(host.c_str(), 0755) != 0)
        RaiseFromErrno(errno, path);
}

void RenameFile(const std::string& from, const std::string& to)
{
    const std::string hostFrom = HostFromWindows(from);
    const std::string hostTo = HostFromWindows(to);
    struct stat st{};
    if (!HostStat(hostFrom, st))
        RaiseError(ErrFileNotFound, from);
    // rename would silently replace an existing file, so a taken name is refused beforehand.
    if (HostStat(hostTo, st))
        RaiseError(ErrPathFileAccess, to + " already exists");
    if (::rename(hostFrom.c_str(), hostTo.c_str()) != 0)
        RaiseFromErrno(errno, from);
}

std::vector<std::string> ListFiles(const std::string& directory)
{
    const std::string host = HostFromWindows(directory);
    DIR* d = ::opendir(host.c_str());
    if (!d)
        RaiseParentMissing(errno, directory);
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        // Skips "." and "..", and with them the temporaries and write probes of this file, whose
        // names start with a dot.
        if (e->d_name[0] == '.')
            continue;
        // The entry's type when the file system gives it; a link, or no
        // type, is asked of the file it leads to.
        if (e->d_type == DT_REG) {
            names.emplace_back(e->d_name);
            continue;
        }
        if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN)
            continue;
        struct stat st{};
        if (HostStat(host + "/" + e->d_name, st) && S_ISREG(st.st_mode))
            names.emplace_back(e->d_name);
    }
    ::closedir(d);
    // readdir gives no fixed order; sorting by byte value makes the result repeatable, with
    // capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

// Tests by really creating and deleting a file, since mode bits do not show a read-only file
// system. Process id and counter keep the probe names apart, and O_EXCL makes sure that no
// existing file is opened.
void CheckWritableFolder(const std::string& folder)
{
    const std::string host = HostFromWindows(folder);
    struct stat st{};
    if (!HostStat(host, st))
        RaiseParentMissing(errno, folder);
    if (!S_ISDIR(st.st_mode))
        RaiseError(ErrPathFileAccess, folder + " is a file");
    static unsigned counter = 0;
    const std::string probe = host + "/.cw-write-check-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM || err == EROFS)
            RaiseError(ErrPermissionDenied, folder);
        RaiseFromErrno(err, folder);
    }
    ::close(fd);
    ::unlink(probe.c_str());
}

namespace {

// The folder's full path and the lengths of its parts from the root down:
// "E:\", "E:\A", "E:\A\B" ...
std::vector<std::string> FolderPrefixes(const std::string& folder)
{
    std::string full = FullWindowsPath(folder);
    while (full.size() > 3 && full.back() == '\\')
        full.pop_back();
    std::vector<std::string> prefixes{full.substr(0, 3)};
    for (size_t pos = full.find('\\', 3); pos != std::string::npos; pos = full.find('\\', pos + 1))
        prefixes.push_back(full.substr(0, pos));
    if (full.size() > 3)
        prefixes.push_back(full);
    return prefixes;
}

}  // namespace

// Finds a file standing where a folder is needed: if E:\A is a file, E:\A\B gives E:\A. The first
// missing part ends the search, as nothing can lie below it. An empty result means that no such
// file was found.
std::string FileInFolderPath(const std::string& folder)
{
    try {
        for (const std::string& prefix : FolderPrefixes(folder)) {
            struct stat st{};
            if (!HostStat(HostFromWindows(prefix), st))
                return {};
            if (!S_ISDIR(st.st_mode))
                return prefix;
        }
    } catch (const std::exception&) {
    }
    return {};
}

std::string NearestExistingFolder(const std::string& folder)
{
    std::string found;
    try {
        for (const std::string& prefix : FolderPrefixes(folder)) {
            struct stat st{};
            if (!HostStat(HostFromWindows(prefix), st) || !S_ISDIR(st.st_mode))
                break;
            // Holds the deepest folder so far. With E:\A there and E:\A\B missing the result is
            // E:\A; it stays empty when even the root is missing.
            found = prefix;
        }
    } catch (const std::exception&) {
    }
    return found;
}

// Returns the reason as text, or an empty string when no problem is found. The whole path is
// measured in characters, but each name in bytes of the host path, so an accented letter counts
// once in the first test and twice in the second.
std::string PathLengthProblem(const std::string& path)
{
    const size_t characters = Utf8CharacterCount(path);
    if (characters > kMaxPathLength)
        return "its path would be " + std::to_string(characters) + " characters long, and at most " +
               std::to_string(kMaxPathLength) + " are possible";
    std::string host;
    try {
        host = HostFromWindows(path);
    } catch (const std::exception&) {
        return {};
    }
    // The longest name the host takes, asked of the nearest folder that exists.
    long nameMax = 255;
    // The folder may not have been made yet, so the walk goes up until one exists. If the host
    // states no limit, 255 stays.
    for (std::string dir = HostParent(host);; dir = HostParent(dir)) {
        struct stat st{};
        if (HostStat(dir, st)) {
            const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
            if (limit > 0)
                nameMax = limit;
            break;
        }
        if (dir == "/")
            break;
    }
    // Measures each piece between slashes: /ab/cde gives lengths 0, 2 and 3, the empty first piece
    // being harmless.
    size_t start = 0;
    while (start < host.size()) {
        size_t end = host.find('/', start);
        if (end == std::string::npos)
            end = host.size();
        if (long(end - start) > nameMax)
            return "a name in its path would be " + std::to_string(end - start) + " bytes long, and at most " +
                   std::to_string(nameMax) + " are possible";
        start = end + 1;
    }
    return {};
}
