#pragma once
// Replacing a file's contents so that a failed write leaves the old file.
#include <string>

// Writes the bytes to a temporary file beside the target, then puts it in
// the target's place (keeping the target's permissions). Raises 76 when the
// directory is missing; 75 when the target is read-only, a directory or a
// file the caller may not write, when the directory refuses the new file,
// or when the write fails. Without durable the bytes are not forced to the
// disk before the rename (files that a build writes and removes again).
void ReplaceFileContents(const std::string& windowsPath, const std::string& bytes, bool durable = true);

// Writes the bytes straight into the target, creating it or emptying it first
// (the target keeps its permissions), for the intermediate files a build
// writes and removes again, thousands at a time: no temporary file, no rename.
// Raises as above; a failed write removes what it wrote, so that no cut-off
// file is left behind.
void WriteFileContents(const std::string& windowsPath, const std::string& bytes);
