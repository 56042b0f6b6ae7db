/*
 * Joins device and inode into one comparable string. Because stat follows links, a link and its
 * target give the same identity; a folder counts as no file.
 */
#include "platform/FileIdentity.h"

#include "platform/WinPath.h"

#include <sys/stat.h>

std::string FileIdentityOf(const std::string& windowsPath)
{
    try {
        struct stat st{};
        if (::stat(HostFromWindows(windowsPath).c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            return {};
        return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    } catch (const std::exception&) {
        return {};
    }
}
