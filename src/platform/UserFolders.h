#pragma once
// The user's own folders on this desktop, for titles made by an ordinary
// user of the installed package, who may not write the authoring root.
#include <string>

// The desktop's documents folder (host path): the one the desktop names
// (XDG_DOCUMENTS_DIR), else "Documents" in the home folder; "" without a home.
std::string UserDocumentsFolder();

// The drive letter the default drive table gives the documents folder, and
// the folder of the user's own titles on it.
inline constexpr char kDocumentsDrive = 'E';
inline constexpr const char* kUserTitlesFolderName = "Titles";

// The user's own titles folder as Windows text (E:\Titles with the default
// drive table, else its name through the drive table); "" without a home.
std::string UserTitlesFolder();
// Makes the titles folder (and the documents folder) when missing; raises
// the error of the folder that cannot be made.
void MakeUserTitlesFolder();
