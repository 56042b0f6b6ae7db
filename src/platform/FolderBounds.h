#pragma once
// Whether a file lies inside a folder, as the title build and the title
// compiler must know before they take a file that a project or a title
// project file names: below the folder, reached through no symbolic link.
// The folder's own path may pass through links (a title kept below a linked
// home folder); what lies below it may not, so no name inside can lead out.
#include <string>
#include <vector>

// "" when path (a Windows path, full or relative to the current directory)
// names an entry below folder (a Windows path) reached through no symbolic
// link; otherwise why not: "lies outside <folder>", "is reached through the
// symbolic link <path>". The entry itself need not exist; the folders on the
// way that do exist are looked at on the host.
std::string OutsideFolderReason(const std::string& path, const std::string& folder);

// The same against several folders: "" when the entry lies in one of them;
// a link on the way in the one it lies below says more than "lies outside
// <the first folder>". Empty folders are passed over.
std::string OutsideFoldersReason(const std::string& path, const std::vector<std::string>& folders);

inline bool LiesInFolder(const std::string& path, const std::string& folder)
{
    return OutsideFolderReason(path, folder).empty();
}
