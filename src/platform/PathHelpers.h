#pragma once
// Small path and directory helpers on Windows path text.
#include <string>

// What follows the last "\" or ":"; the path itself when it has neither.
std::string FileNamePart(const std::string& path);

// True when the path does not hang from a directory it is read in: it names a
// drive ("E:\Titles", "E:Titles") or starts at a root ("\Titles").
bool IsAbsoluteWindowsPath(const std::string& path);

// The directory of a path. The scan runs backwards from the fourth character
// from the end to the second: a separator in third place keeps the root
// ("E:\"), no separator gives the current directory.
std::string DirectoryPart(const std::string& path);

// Makes the path's drive current when it starts with "X:\" on another drive,
// then changes the current directory to the path. Failures (76 path not found,
// 68 device unavailable) reach the caller; a drive change already made stays.
void ChangeDriveAndDir(const std::string& path);
