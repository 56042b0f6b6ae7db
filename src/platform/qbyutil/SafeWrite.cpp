/*
 * Swaps a file's contents in one step. The new bytes go to a uniquely named temporary file in the
 * target's directory, and a rename then puts it under the target's name. Until that rename the old
 * file is untouched, and each failure after the temporary file exists closes and unlinks it before
 * raising.
 */
#include "platform/qbyutil/SafeWrite.h"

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

void ReplaceFileContents(const std::string& windowsPath, const std::string& bytes, bool durable)
{
    const std::string host = HostFromWindows(windowsPath);
    struct stat st{};
    if (::stat(HostParent(host).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        RaiseError(ErrPathNotFound, windowsPath);
    // Used for a new file; an existing target's own permission bits replace it below.
    mode_t mode = 0644;
    if (::stat(host.c_str(), &st) == 0) {
        // The read-only mark (the owner's write bit), and whether the caller
        // may write the file at all: the rename below would replace a file
        // the caller may not write whenever the directory lets it.
        if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0 || ::faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0)
            RaiseError(ErrPathFileAccess, windowsPath);
        mode = st.st_mode & 07777;
    }
    // The same directory keeps both names on one file system, which rename needs.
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
        RaiseError(ErrPathFileAccess, windowsPath + " (" + std::strerror(err) + ")");
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file as 0600, so the mode must be set here. With durable, the bytes
    // reach the disk before the rename exposes them.
    if (::fchmod(fd, mode) != 0 || (durable && ::fsync(fd) != 0))
        fail(errno);
    // The descriptor must not be closed again after a failed close, so this path bypasses fail.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        RaiseError(ErrPathFileAccess, windowsPath + " (" + std::strerror(err) + ")");
    }
    if (::rename(temp.c_str(), host.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        RaiseError(ErrPathFileAccess, windowsPath + " (" + std::strerror(err) + ")");
    }
}
