#pragma once
// "See the Finished Title": the title built into BuildDir and shown in its
// player, callable without windows.
#include <functional>
#include <string>

struct ProjectDatabase;
struct WizardSettings;

// The player's command line: PlayerExe in double quotes, a blank, then the
// title's base path, in double quotes too when TitleFile holds a blank.
std::string PlayerCommandLine(const WizardSettings& settings);

// Builds the title (BuildTitle into BuildDir, with Has TOC of the project's
// first Wizard Info row, compiling it and keeping no intermediate file),
// changes to TitleDir, starts the player, calls hideScreen, waits until the
// player has ended and calls showScreen. Gives false when the title was not
// built or the player could not be started; the user has been told why and
// the player is not started on a title that failed to build.
bool ViewFinishedTitle(ProjectDatabase& p, const WizardSettings& settings, const std::function<void()>& hideScreen,
                       const std::function<void()>& showScreen);
