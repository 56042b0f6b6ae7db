#pragma once
// The title's base path and base name, and the paths derived from TitleFile.
#include <string>

struct WizardSettings;

// TitleFile up to, not including, the first "." of its file name part (all of
// it when the file name part has none); a "." in a directory is never looked at.
std::string TitleBasePath(const std::string& titleFile);
// The file name part of the base path.
std::string TitleBaseName(const std::string& titleFile);

// The title file that a command-line argument names: the argument with ".PXA"
// added when its file name part has no "." (a "." in a directory does not count).
std::string TitleFileFromArgument(const std::string& argument);

// From settings.TitleFile: TitleDir, PlayerDir, PlayerProjectBase, PlayerExe.
void DeriveTitlePaths(WizardSettings& settings);

// Where player generation puts the title's splash picture: TitleDir + "\" +
// base name + ".BMP", beside the compiled title, where the player looks for it.
std::string SplashPicturePath(const WizardSettings& settings);
