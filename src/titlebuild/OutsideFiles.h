#pragma once
// Files that a project names for the title and that come from elsewhere.
// A project travels between authors: a Media Elements row, a splash screen
// or a help file stored in it may name any file of the machine the title is
// built on, and what goes into a title is read by everyone who gets it. A
// file is taken without asking only when it lies in the title's folder or
// the installation's resources (FolderBounds: below the folder, reached
// through no symbolic link), or when the author picked it in this run.
// Every other one is listed, and the author is asked before it goes in.
#include <string>
#include <vector>

class Database;

struct OutsideFile {
    std::string Path;     // full Windows path
    std::string Listed;   // as the title project file lists it (a media element's Path + File Name)
    std::string Source;   // what names it: "the media element \"shadow\" (ID 4)"
    std::string Reason;   // "lies outside E:\Titles", "is reached through the symbolic link ..."
};

// The caption of the question that lists them.
inline constexpr const char* kOutsideFilesCaption = "Files From Outside the Title";

// The media elements of the project whose files exist and may not go in
// without asking, in table order. A relative Path + File Name is taken from
// buildDir, as the title compiler takes it.
std::vector<OutsideFile> MediaFromOutside(Database& db, const std::string& buildDir,
                                          const std::vector<std::string>& folders);

// The files, one a line ("  <path> (<source>: it <reason>)").
std::string OutsideFilesList(const std::vector<OutsideFile>& files);
// The question put to the author (Yes takes them into the title).
std::string OutsideFilesQuestion(const std::vector<OutsideFile>& files);
