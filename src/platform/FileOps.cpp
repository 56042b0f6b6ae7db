#include "platform/FileOps.h"

#include "platform/HostFiles.h"
#include "platform/RuntimeError.h"
#include "platform/WinPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool HostStat(const std::string& host, struct stat& st) { return ::stat(host.c_str(), &st) == 0; }

[[noreturn]] void RaiseFromErrno(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: RaiseError(ErrFileNotFound, path);
    case ENOTDIR: RaiseError(ErrPathNotFound, path);
    case EACCES:
    case EPERM: RaiseError(ErrPermissionDenied, path);
    default: RaiseError(ErrPathFileAccess, path + " (" + std::strerror(err) + ")");
    }
}

bool HostReadOnly(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }

void WriteHost(const std::string& host, const std::string& shown, const std::string& bytes)
{
    struct stat st{};
    if (!HostStat(HostParent(host), st) || !S_ISDIR(st.st_mode))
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
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            RaiseFromErrno(err, shown);
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0)
        RaiseFromErrno(errno, shown);
}

}  // namespace

bool FileExists(const std::string& path)
{
    if (path.empty())
        return false;
    try {
        const std::string host = HostFromWindows(path);
        struct stat st{};
        if (!HostStat(host, st) || S_ISDIR(st.st_mode))
            return false;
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
    if (!HostStat(host, st)) {
        if (!HostStat(HostParent(host), st))
            RaiseError(ErrPathNotFound, path);
        RaiseError(ErrFileNotFound, path);
    }
    if (S_ISDIR(st.st_mode))
        RaiseError(ErrPathFileAccess, path);
    errno = 0;
    std::optional<std::string> bytes = ReadHostFile(host);
    if (!bytes)
        RaiseFromErrno(errno ? errno : EACCES, path);
    return std::move(*bytes);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) { WriteHost(HostFromWindows(path), path, bytes); }

void CopyFile(const std::string& source, const std::string& target)
{
    const std::string bytes = ReadFileBytes(source);
    WriteHost(HostFromWindows(target), target, bytes);
}

void DeleteFile(const std::string& path)
{
    const std::string host = HostFromWindows(path);
    struct stat st{};
    if (!HostStat(host, st))
        RaiseError(HostStat(HostParent(host), st) ? ErrFileNotFound : ErrPathNotFound, path);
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
    if (!HostStat(HostParent(host), st))
        RaiseError(ErrPathNotFound, path);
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
        RaiseError(ErrPathNotFound, directory);
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        struct stat st{};
        if (HostStat(host + "/" + e->d_name, st) && S_ISREG(st.st_mode))
            names.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}
