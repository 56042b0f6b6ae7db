#include "engine/LockFile.h"

#include "engine/DaoErrors.h"
#include "platform/PathHelpers.h"
#include "platform/WinPath.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

std::string LockFilePathOf(const std::string& databaseWindowsPath)
{
    const std::string name = FileNamePart(databaseWindowsPath);
    const size_t dot = name.find('.');
    const size_t baseLength = databaseWindowsPath.size() - name.size() + (dot == std::string::npos ? name.size() : dot);
    return databaseWindowsPath.substr(0, baseLength) + ".LDB";
}

void LockFile::Take(const std::string& databaseWindowsPath)
{
    Release();
    m_windowsPath = LockFilePathOf(databaseWindowsPath);
    const std::string host = HostFromWindows(m_windowsPath);
    const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    // An exclusive holder may only be passing through; give it a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(fd);
    RaiseDaoError(ErrFileInUse, "Could not use '" + m_windowsPath + "'; file already in use.");
}

void LockFile::Release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
