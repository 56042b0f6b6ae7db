#include "platform/FolderBounds.h"

#include "platform/RuntimeError.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace {

// The host path with every link resolved; "" when it cannot be resolved.
std::string RealHostPath(const std::string& host)
{
    char resolved[PATH_MAX];
    return ::realpath(host.c_str(), resolved) ? std::string(resolved) : std::string();
}

bool IsLink(const std::string& host)
{
    struct stat st{};
    return ::lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::vector<std::string> Components(const std::string& windowsRest)
{
    std::vector<std::string> parts;
    std::string current;
    for (const char c : windowsRest) {
        if (c == '\\' || c == '/') {
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

}  // namespace

std::string OutsideFolderReason(const std::string& path, const std::string& folder)
{
    std::string full, dir;
    try {
        full = FullWindowsPath(path);
        dir = FullWindowsPath(folder);
    } catch (const RuntimeError&) {
        return "lies outside " + folder;
    }
    while (dir.size() > 3 && dir.back() == '\\')
        dir.pop_back();
    if (EqualsNoCase(full, dir))
        return {};   // the folder itself
    const std::string prefix = dir.back() == '\\' ? dir : dir + "\\";
    // The names first: ".." is resolved already, so a name below the folder
    // starts with it.
    if (full.size() <= prefix.size() || !EqualsNoCase(full.substr(0, prefix.size()), prefix))
        return "lies outside " + dir;
    // Then the host: each entry below the folder, one at a time, is no link.
    std::string hostDir, realDir;
    try {
        hostDir = HostFromWindows(dir);
    } catch (const RuntimeError&) {
        return "lies outside " + dir;
    }
    realDir = RealHostPath(hostDir);
    if (realDir.empty())
        return {};   // nothing there yet: nothing below it can be a link
    std::string windows = dir;
    for (const std::string& part : Components(full.substr(prefix.size()))) {
        windows += (windows.back() == '\\' ? "" : "\\") + part;
        std::string host;
        try {
            host = HostFromWindows(windows);
        } catch (const RuntimeError&) {
            return "lies outside " + dir;
        }
        if (IsLink(host))
            return "is reached through the symbolic link " + windows;
        // A folder of the same name through another drive, or a component
        // that a link made elsewhere: the resolved entry must stay below.
        const std::string real = RealHostPath(host);
        const std::string below = realDir == "/" ? realDir : realDir + "/";
        if (!real.empty() && real.compare(0, below.size(), below) != 0)
            return "lies outside " + dir;
    }
    return {};
}

std::string OutsideFoldersReason(const std::string& path, const std::vector<std::string>& folders)
{
    std::string first;
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        const std::string reason = OutsideFolderReason(path, folder);
        if (reason.empty())
            return {};
        if (reason.rfind("is reached through", 0) == 0)
            return reason;
        if (first.empty())
            first = reason;
    }
    return first.empty() ? "lies in no folder it may be taken from" : first;
}
