/*
 * Translates between Windows paths and host paths through a table of drive letters, and keeps a
 * current drive with a current directory for each drive. The shared state is loaded from the
 * environment on first use. FullWindowsPath makes a path absolute, HostFromWindows then walks it
 * down from the drive's host directory, and WindowsFromHost goes back by the longest matching
 * drive directory. ChangeDrive and ChangeDirectory check the target, store it and mirror the
 * current drive's directory to the process, so that relative host paths agree with it.
 */
#include "platform/WinPath.h"

#include "platform/HostFiles.h"
#include "platform/RuntimeError.h"
#include "platform/TextCase.h"
#include "platform/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

struct PathState {
    // SetDriveTable stores letters in upper case and directories without a trailing slash; the
    // lookups and prefix tests rely on both.
    DriveTable drives{{'Z', "/"}};
    char currentDrive = 'Z';
    // A drive without an entry stands at its root.
    std::map<char, std::string> currentDirs;  // full Windows paths
    ShortNameProvider shortNames;
    bool initialised = false;
};

PathState& State()
{
    static PathState state;
    return state;
}

// The cast matters because isalpha is undefined for negative char values.
bool IsDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

bool IsHostDirectory(const std::string& host)
{
    struct stat st{};
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string TrimSlashes(std::string dir)
{
    // The size test keeps the root "/" from becoming empty.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// Takes both slash kinds and drops empty components, so "\a\\b/" gives "a" and "b".
std::vector<std::string> SplitComponents(const std::string& text)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (c == '\\' || c == '/') {
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        parts.push_back(cur);
    return parts;
}

std::string JoinWindows(char drive, const std::vector<std::string>& parts)
{
    // Without components the result is the drive's root, such as "Z:\", with its backslash.
    std::string out(1, drive);
    out += ":\\";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '\\';
        out += parts[i];
    }
    return out;
}

void EnsureInitialised()
{
    if (!State().initialised)
        LoadDriveTableFromEnvironment();
}

void MirrorToProcess()
{
    PathState& s = State();
    // Callers store the current drive's entry first; the index operator would otherwise insert an
    // empty one.
    const std::string host = HostFromWindows(s.currentDirs[s.currentDrive]);
    if (::chdir(host.c_str()) != 0)
        RaiseError(errno == EACCES || errno == EPERM ? ErrPermissionDenied : ErrPathNotFound,
                   s.currentDirs[s.currentDrive]);
}

}  // namespace

DriveTable ParseDriveTable(const std::string& text)
{
    DriveTable table;
    size_t pos = 0;
    // The last item sets pos to size + 1, which ends the loop; an empty text passes once with an
    // empty item.
    while (pos <= text.size()) {
        size_t end = text.find(';', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(pos, end - pos);
        const size_t eq = item.find('=');
        if (eq != std::string::npos && eq >= 1) {
            std::string key = item.substr(0, eq);
            if (key.size() == 2 && key[1] == ':')
                key.pop_back();
            std::string dir = item.substr(eq + 1);
            // Items with a longer key or a relative directory are ignored, and a later item for
            // the same letter wins. "C:=/srv/c/;d=/data" gives C as "/srv/c" and D as "/data",
            // with Z added below.
            if (key.size() == 1 && IsDriveLetter(key[0]) && !dir.empty() && dir[0] == '/')
                table[UpperChar(key[0])] = TrimSlashes(dir);
        }
        pos = end + 1;
    }
    if (!table.count('Z'))
        table['Z'] = "/";
    return table;
}

std::string FormatDriveTable(const DriveTable& table)
{
    std::string out;
    for (const auto& [letter, dir] : table) {
        if (!out.empty())
            out += ';';
        out += letter;
        out += '=';
        out += dir;
    }
    return out;
}

void SetDriveTable(const DriveTable& table)
{
    PathState& s = State();
    s.drives.clear();
    for (const auto& [letter, dir] : table)
        s.drives[UpperChar(letter)] = TrimSlashes(dir);
    if (s.drives.empty())
        s.drives['Z'] = "/";
    // Remembered directories belong to the old table and may name drives that are gone.
    s.currentDirs.clear();
    // Must be set before WindowsFromHost below, whose EnsureInitialised would otherwise load the
    // table again and recurse without end.
    s.initialised = true;
    char cwd[4096];
    std::string current = "Z:\\";
    if (::getcwd(cwd, sizeof cwd)) {
        try {
            current = WindowsFromHost(cwd);
        } catch (const RuntimeError&) {
            // No drive covers the process's directory, so the first drive's root becomes current;
            // the process itself is not moved.
            current = std::string(1, s.drives.begin()->first) + ":\\";
        }
    }
    s.currentDrive = current[0];
    s.currentDirs[s.currentDrive] = current;
}

DriveTable DefaultDriveTable()
{
    DriveTable table{{'Z', "/"}};
    const std::string documents = UserDocumentsFolder();
    // Documents at "/" would only repeat what Z already covers.
    if (!documents.empty() && documents != "/")
        table[kDocumentsDrive] = TrimSlashes(documents);
    return table;
}

void LoadDriveTableFromEnvironment()
{
    const char* env = std::getenv(kDriveTableVariable);
    // A variable that is set but empty counts as unset.
    SetDriveTable(env && *env ? ParseDriveTable(env) : DefaultDriveTable());
}

const DriveTable& CurrentDriveTable()
{
    EnsureInitialised();
    return State().drives;
}

std::string DriveHostDirectory(char letter)
{
    EnsureInitialised();
    const auto it = State().drives.find(UpperChar(letter));
    // Callers take "" to mean that the drive does not exist.
    return it == State().drives.end() ? std::string() : it->second;
}

std::string CurrentDirectoryOf(char drive)
{
    EnsureInitialised();
    drive = UpperChar(drive);
    const auto it = State().currentDirs.find(drive);
    if (it != State().currentDirs.end())
        return it->second;
    return std::string(1, drive) + ":\\";
}

std::string CurrentDirectory()
{
    EnsureInitialised();
    return CurrentDirectoryOf(State().currentDrive);
}

char CurrentDrive()
{
    EnsureInitialised();
    return State().currentDrive;
}

// Resolves by text alone, without looking at the disk. With D standing at "D:\a\b", "D:..\c"
// starts from a and b, drops b and adds c, giving "D:\a\c"; "\x" starts at the current drive's
// root.
std::string FullWindowsPath(const std::string& path)
{
    EnsureInitialised();
    char drive = CurrentDrive();
    std::string rest = path;
    bool rooted = false;
    if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
        drive = UpperChar(path[0]);
        rest = path.substr(2);
    }
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/'))
        rooted = true;
    std::vector<std::string> parts;
    if (!rooted) {
        const std::string base = CurrentDirectoryOf(drive);
        parts = SplitComponents(base.substr(2));
    }
    for (const std::string& comp : SplitComponents(rest)) {
        if (comp == ".")
            continue;
        if (comp == "..") {
            // A ".." at the root is dropped, so a path cannot climb above its drive.
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(comp);
    }
    return JoinWindows(drive, parts);
}

std::string HostFromWindows(const std::string& path)
{
    const std::string full = FullWindowsPath(path);
    const std::string root = DriveHostDirectory(full[0]);
    if (root.empty())
        RaiseError(ErrDeviceUnavailable, std::string(1, full[0]) + ":");
    std::string host = root;
    for (const std::string& comp : SplitComponents(full.substr(2))) {
        // Each component is looked up in the directory found so far. One without a match keeps its
        // given spelling, so paths of files yet to be created can be translated too.
        const std::string found = HostEntryIgnoringCase(host, comp);
        host = (host == "/" ? "" : host) + "/" + (found.empty() ? comp : found);
    }
    return host;
}

std::string WindowsFromHost(const std::string& hostPath)
{
    EnsureInitialised();
    const std::string host = TrimSlashes(hostPath);
    char best = 0;
    size_t bestLen = 0;
    for (const auto& [letter, dir] : State().drives) {
        // The slash after the prefix must match too: "/home/u" covers "/home/u/x" but not
        // "/home/user".
        const bool covers = dir == "/" ? !host.empty() && host[0] == '/'
                                       : host == dir || (host.size() > dir.size() && host.compare(0, dir.size(), dir) == 0 && host[dir.size()] == '/');
        // Root counts as length 0, so a more specific drive wins: with Z at "/" and E at
        // "/home/u/Documents", "/home/u/Documents/Titles" becomes "E:\Titles". Equal lengths keep
        // the drive met first.
        const size_t len = dir == "/" ? 0 : dir.size();
        if (covers && (best == 0 || len > bestLen)) {
            best = letter;
            bestLen = len;
        }
    }
    if (!best)
        RaiseError(ErrPathNotFound, hostPath);
    return JoinWindows(best, SplitComponents(host.substr(std::min(bestLen, host.size()))));
}

void ChangeDrive(char letter)
{
    EnsureInitialised();
    letter = UpperChar(letter);
    const std::string root = DriveHostDirectory(letter);
    if (root.empty() || !IsHostDirectory(root))
        RaiseError(ErrDeviceUnavailable, std::string(1, letter) + ":");
    PathState& s = State();
    std::string dir = CurrentDirectoryOf(letter);
    // The remembered directory may have been removed since; the drive then starts at its root.
    if (!IsHostDirectory(HostFromWindows(dir)))
        dir = std::string(1, letter) + ":\\";
    s.currentDrive = letter;
    s.currentDirs[letter] = dir;
    MirrorToProcess();
}

void ChangeDirectory(const std::string& path)
{
    EnsureInitialised();
    if (path.empty())
        RaiseError(ErrPathNotFound, path);
    const std::string full = FullWindowsPath(path);
    const std::string root = DriveHostDirectory(full[0]);
    if (root.empty() || !IsHostDirectory(root))
        RaiseError(ErrDeviceUnavailable, std::string(1, full[0]) + ":");
    // A folder that may not be entered (or is behind one that may not be
    // searched) is refused, not missing.
    const std::string host = HostFromWindows(full);
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0)
        RaiseError(errno == EACCES || errno == EPERM ? ErrPermissionDenied : ErrPathNotFound, path);
    if (!S_ISDIR(st.st_mode))
        RaiseError(ErrPathNotFound, path);
    // stat succeeds on a folder that may not be entered, so search permission is tested
    // separately, with the effective user as chdir does.
    if (::faccessat(AT_FDCWD, host.c_str(), X_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EPERM))
        RaiseError(ErrPermissionDenied, path);
    PathState& s = State();
    // Keeps the caller's spelling of the names, not the one on disk.
    s.currentDirs[full[0]] = full;
    // For another drive the directory is only remembered; the process moves there when ChangeDrive
    // selects it.
    if (full[0] == s.currentDrive)
        MirrorToProcess();
}

void SetShortNameProvider(ShortNameProvider provider) { State().shortNames = std::move(provider); }

std::string ShortNameOf(const std::string& fullWindowsPath)
{
    // Gives "" until a provider is set; SetDriveTable leaves the provider in place.
    return State().shortNames ? State().shortNames(fullWindowsPath) : std::string();
}
