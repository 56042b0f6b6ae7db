#pragma once
// File-system operations on Windows paths, with the runtime error numbers of
// the Windows statements they stand for (FileCopy, Kill, MkDir, Name, Dir).
//
// A host file without its owner's write permission counts as read-only, as the
// Windows read-only attribute does: copying over it or deleting it raises 75,
// even for a user (root) whom the host would let write.
#include <cstddef>
#include <string>
#include <vector>

// True when the path names a file that can be opened for reading; false for a
// directory, an empty path, a bad drive or any other error. Never raises.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool IsReadOnlyFile(const std::string& path);

// FileCopy: 53 when the source is missing, 76 when the target's directory is
// missing, 75 when the target is read-only, 70 for other refusals.
void CopyFile(const std::string& source, const std::string& target);
// Kill: 53 when missing, 75 when read-only or a directory.
void DeleteFile(const std::string& path);
// MkDir: 76 when the parent is missing, 75 when it exists.
void MakeDirectory(const std::string& path);
// Name ... As: 53 when missing, 58 (reported as 75) when the target exists.
void RenameFile(const std::string& from, const std::string& to);
// The ordinary files (no folders, no hidden files) of a directory, by name.
// 76 when the directory is missing.
std::vector<std::string> ListFiles(const std::string& directory);

// Whether files can be made in a folder, tried by making (and removing) an
// empty hidden file there, so that every refusal counts (permission bits,
// access lists, a read-only file system), for root too. 70 when refused,
// 76 when the folder is missing, 75 when the path names a file.
void CheckWritableFolder(const std::string& folder);
// The first part of the folder's path, from the drive down, that exists but
// is a file, so that the folder can never be made; "" when there is none.
std::string FileInFolderPath(const std::string& folder);
// The folder itself when it exists, else the nearest folder above it that
// does; "" when not even the drive's root exists.
std::string NearestExistingFolder(const std::string& folder);

// The longest path Windows programs take (MAX_PATH less its terminating null).
inline constexpr std::size_t kMaxPathLength = 259;
// Why a file of this path could not be made on this machine: "" when it can,
// else the reason, for a path longer than kMaxPathLength characters or one
// with a name longer than the host file system takes.
std::string PathLengthProblem(const std::string& path);

// Why a write failed, for a message: a full disk and the file-size limit
// named as such ("the disk is full: No space left on device"), else the
// system's text.
std::string WriteFailureText(int err);

// Whole-file byte I/O: 53/76 on reading a missing file, 76/75/70 on writing.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Writes the file whole beside the old one (a hidden temporary in the same
// folder, synced) and only then puts it in the old one's place, so that the
// file is at every moment either the old one or the new one, complete. A
// failure (a full disk, the file-size limit, a signal) leaves the old file as
// it was and no temporary. executable: the new file may be run, with the
// permissions the umask leaves, as a compiler's output is. 76 when the
// folder is missing, 75 when the target is read-only or a directory, 75 with
// the reason for a full disk or the file-size limit, else as WriteFileBytes.
void ReplaceFileBytes(const std::string& path, const std::string& bytes, bool executable = false);
// Removes the temporaries that ReplaceFileBytes left beside the file when
// the process writing it was killed (those of processes no longer running).
void RemoveStaleReplacements(const std::string& path);
// The same for every file of a folder.
void RemoveStaleReplacementsIn(const std::string& folder);
// Puts the file from in the place of to (same folder or file system),
// replacing it in one step: 53 when from is missing, 75 when to is
// read-only or a directory.
void MoveFileOver(const std::string& from, const std::string& to);
// Removes an empty directory: 76 when missing, 75 when not empty.
void RemoveDirectory(const std::string& path);
// Removes a directory of the program's own with everything below it, hidden
// files too; a symbolic link in it is removed, never followed. Nothing when
// it is missing; 75 when something in it cannot be removed.
void RemoveDirectoryTree(const std::string& path);
