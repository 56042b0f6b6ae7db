#pragma once
// Which file a path names, so that a program holding a file open can tell
// when another program removed or renamed it (the path then names no file, or
// another one).
#include <string>

// The identity (device and inode) of the file the Windows path names; ""
// when there is none there (or the path cannot be mapped).
std::string FileIdentityOf(const std::string& windowsPath);
