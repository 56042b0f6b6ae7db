/*
 * Cuts Windows path text at "\" and ":" and changes the current drive and directory. A "/" is an
 * ordinary character here.
 */
#include "platform/PathHelpers.h"

#include "platform/TextCase.h"
#include "platform/WinPath.h"

#include <cctype>

std::string FileNamePart(const std::string& path)
{
    const size_t pos = path.find_last_of("\\:");
    if (pos == std::string::npos)
        return path;
    return path.substr(pos + 1);
}

bool IsAbsoluteWindowsPath(const std::string& path)
{
    return (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') ||
           (!path.empty() && path[0] == '\\');
}

std::string DirectoryPart(const std::string& path)
{
    // Signed, so that a path shorter than three characters gives a negative start and skips the
    // loop.
    const long n = static_cast<long>(path.size());
    // 1-based positions n-3 down to 2.
    for (long i = n - 3; i >= 2; --i) {
        // "E:\Dir\a.txt" stops at i = 7 and gives "E:\Dir"; "E:\a.b" stops at i = 3 and keeps
        // "E:\".
        const char c = path[static_cast<size_t>(i - 1)];
        if (c == '\\' || c == ':') {
            if (i == 3)
                return path.substr(0, 3);
            return path.substr(0, static_cast<size_t>(i - 1));
        }
    }
    return CurrentDirectory();
}

void ChangeDriveAndDir(const std::string& path)
{
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\') {
        const std::string current = CurrentDirectory();
        if (UpperCase(path.substr(0, 3)) != UpperCase(current.substr(0, 3)))
            ChangeDrive(path[0]);
    }
    ChangeDirectory(path);
}
