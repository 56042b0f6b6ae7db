#pragma once
// Replacing a file's contents so that a failed write leaves the old file.
#include <string>

// Writes the bytes to a temporary file beside the target, then puts it in
// the target's place (keeping the target's permissions). Raises 76 when the
// directory is missing; 75 when the target is read-only, a directory or a
// file the caller may not write, when the directory refuses the new file,
// or when the write fails.
void ReplaceFileContents(const std::string& windowsPath, const std::string& bytes);
