#pragma once
// The Windows path model on a POSIX host.
//
// Inside the system every path is Windows text ("E:\Titles\Shop.PXA"). A drive
// table maps letters to host directories; Z: maps to "/" unless the table says
// otherwise. The platform keeps a current drive and one current directory per
// drive, as Windows does, and mirrors the current one into the process's
// working directory so that started programs inherit it.
#include <functional>
#include <map>
#include <string>

using DriveTable = std::map<char, std::string>;  // upper-case letter -> host directory

// The environment variable that carries the drive table.
inline constexpr const char* kDriveTableVariable = "PANDREL_DRIVES";

// Parses "E=/srv/titles;C=/home/me/pandrel" (also "E:=..."); Z maps to "/" unless given.
DriveTable ParseDriveTable(const std::string& text);
// Formats a table back into the kDriveTableVariable form (what started programs receive).
std::string FormatDriveTable(const DriveTable& table);

// Installs a drive table and takes the current drive and directory from the
// process's working directory. Every drive other than the current one starts at its root.
void SetDriveTable(const DriveTable& table);
// The table without kDriveTableVariable: Z: is "/", and E: the user's
// documents folder (UserFolders.h), so that a user's own titles have a
// drive of their own (E:\Titles) whatever the desktop.
DriveTable DefaultDriveTable();
// SetDriveTable(ParseDriveTable(the value of kDriveTableVariable)), or the
// default table when the variable is unset or empty.
void LoadDriveTableFromEnvironment();
const DriveTable& CurrentDriveTable();

// The host directory of a drive letter, or "" when it has no mapping.
std::string DriveHostDirectory(char letter);

// Turns a Windows path (absolute, drive-relative, rooted or relative) into a
// full normalised Windows path: "E:\Titles\Shop.PXA", a root as "E:\".
// Relative parts are taken from the current directories. "." and ".." are
// resolved, doubled separators collapse.
std::string FullWindowsPath(const std::string& path);

// The host path of a Windows path. Each existing component is matched without
// regard to letter case; missing ones are kept as given. Raises 68 for a drive
// without mapping.
std::string HostFromWindows(const std::string& path);

// The Windows name of an absolute host path, through the drive with the longest
// matching directory. Raises 76 when no drive covers it.
std::string WindowsFromHost(const std::string& hostPath);

// CurDir: the current directory of the current drive (or of the given drive).
std::string CurrentDirectory();
std::string CurrentDirectoryOf(char drive);
char CurrentDrive();

// ChDrive: makes the drive current (68 when it has no mapping or its directory is gone).
void ChangeDrive(char letter);
// ChDir: changes the current directory of the path's drive without changing the
// current drive. 76 when the directory does not exist, 68 for an unmapped drive.
void ChangeDirectory(const std::string& path);

// The 8.3 short form of one existing path component; hosts have none, so the
// default gives "". Tests install a provider to give components short forms.
using ShortNameProvider = std::function<std::string(const std::string& fullWindowsPath)>;
void SetShortNameProvider(ShortNameProvider provider);
std::string ShortNameOf(const std::string& fullWindowsPath);
