#pragma once
// The rules of the title name dialog, apart from its window: which names are
// accepted, how a name is completed into a project file path, and what OK
// does with that path (messages through the UI service, files through the
// platform layer, TitleFile and the derived paths in WizardSettings).
#include <string>

struct WizardSettings;

// False when the text is empty or longer than 250 characters, contains ":."
// or "\.", starts with ".", holds two backslashes in a row, a "/", a ":"
// after its second character, or any of * ? > < | and the double quote.
bool IsValidTitleName(const std::string& text);

// The seven characters that typing into the name refuses (with a beep).
bool IsRefusedTitleKey(char32_t character);

// ".PXA" appended when the file name part has no "."; otherwise whatever
// follows the first "." of the file name part becomes "PXA".
std::string CompleteTitleExtension(const std::string& text);
// AuthorRootDir + "\" put in front unless the text starts with "\" or has a
// drive colon in second place.
std::string CompleteTitleLocation(const std::string& text, const std::string& authorRootDir);

// The folder a title name without a folder goes in: the authoring root when
// files can be made there, else the user's own titles folder (an ordinary
// user of the installed package may not write the installation).
std::string RelativeTitleFolder(const std::string& authorRootDir);
// The text completed as OK completes it: the extension, then the location
// in RelativeTitleFolder. When that is the user's titles folder, the folder
// is made (a user's first title needs no "Create Directory" question).
std::string CompleteTitleName(const std::string& text, const std::string& authorRootDir);
// What the title name dialog says of where titles go: that folder, and the
// drives there are ("E: (/home/me/Documents)").
std::string TitleFolderNote(const std::string& authorRootDir);

enum class TitleNameOutcome {
    Accepted,  // TitleFile and the derived paths are set; the dialog closes
    StayOpen,  // a question answered No or an error shown; the dialog stays
    Ended,     // the overwrite failed and the program has been ended
};

// Steps 3 to 6 of OK on a completed path: overwriting an existing project
// with the blank one (after Yes), checking the directory and drive of a new
// one, setting TitleFile and the derived paths, deleting an old player.
// Without changeFiles every check and question is made but the blank project
// is not copied and no old player deleted (a look at what OK would do).
// A path holding a line break or another control character is refused
// first, with kControlCharacterText under "File name error".
TitleNameOutcome CommitTitleFile(WizardSettings& s, const std::string& path, bool changeFiles = true);

// True when the text holds a control character (a line break, a tab, ...),
// which no file name and no line of the player's project file may hold.
bool HoldsControlCharacter(const std::string& text);
inline constexpr const char* kControlCharacterText =
    "The title name holds a line break or another control character, which a file name cannot hold. Please enter "
    "a valid file name.";
