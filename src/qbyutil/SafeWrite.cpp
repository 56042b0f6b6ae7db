#include "qbyutil/SafeWrite.h"

#include "platform/FileOps.h"
#include "platform/HostFiles.h"
#include "platform/RuntimeError.h"
#include "platform/WinPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Raises 76 when the target's directory is missing, 75 when the target is a
// directory, read-only or a file the caller may not write. Gives the target's
// permissions, 0644 for a new file.
mode_t CheckTarget(const std::string& windowsPath, const std::string& host)
{
    struct stat st{};
    if (::stat(HostParent(host).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        RaiseError(ErrPathNotFound, windowsPath);
    if (::stat(host.c_str(), &st) != 0)
        return 0644;
    // The read-only mark (the owner's write bit), and whether the caller may
    // write the file at all: a rename would replace a file the caller may not
    // write whenever the directory lets it, and the owner may write anyway.
    if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0 || ::faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0)
        RaiseError(ErrPathFileAccess, windowsPath);
    return st.st_mode & 07777;
}

// Writes all the bytes; the errno of the failure, 0 when they were written.
int WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

void WriteFileContents(const std::string& windowsPath, const std::string& bytes)
{
    const std::string host = HostFromWindows(windowsPath);
    // A new file (the common case: a build writes thousands) needs no look at
    // a file already there; only when one is does the target get checked.
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        RaiseError(ErrPathNotFound, windowsPath);
    if (fd < 0) {
        const mode_t mode = CheckTarget(windowsPath, host);
        fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    }
    if (fd < 0)
        RaiseError(ErrPathFileAccess, windowsPath + " (" + std::strerror(errno) + ")");
    int err = WriteAll(fd, bytes);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0) {
        ::unlink(host.c_str());
        RaiseError(ErrPathFileAccess, windowsPath + " (" + WriteFailureText(err) + ")");
    }
}

void ReplaceFileContents(const std::string& windowsPath, const std::string& bytes, bool durable)
{
    const std::string host = HostFromWindows(windowsPath);
    const mode_t mode = CheckTarget(windowsPath, host);
    std::string pattern = HostParent(host) + "/.qbyutil-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        RaiseError(ErrPathFileAccess, windowsPath + " (" + std::strerror(errno) + ")");
    const std::string temp = name.data();
    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        RaiseError(ErrPathFileAccess, windowsPath + " (" + WriteFailureText(err) + ")");
    };
    if (const int err = WriteAll(fd, bytes); err != 0)
        fail(err);
    if (::fchmod(fd, mode) != 0 || (durable && ::fsync(fd) != 0))
        fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        RaiseError(ErrPathFileAccess, windowsPath + " (" + WriteFailureText(err) + ")");
    }
    if (::rename(temp.c_str(), host.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        RaiseError(ErrPathFileAccess, windowsPath + " (" + std::strerror(err) + ")");
    }
}
