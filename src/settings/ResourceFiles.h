#pragma once
// The files of the authoring root's Resources directory (ResourcesDir) that
// the wizard takes by name.

// The blank project that every new title starts as, and its lock file.
inline constexpr const char* kBlankProjectFile = "BLANK.$$$";
inline constexpr const char* kBlankLockFile = "BLANK.LDB";
// The picture of a new title's home page and of the completion screen.
inline constexpr const char* kCoverPictureFile = "CATALOG.SHG";
