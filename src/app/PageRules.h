#pragma once
// The rules of the step pages apart from their windows, shared by the pages
// and by an unattended run, which takes the same choices from a file.
#include "settings/PlayerChoices.h"  // the interface layout page's rules

#include <string>

// Splash screen page: Next is allowed when the file name is empty (no splash
// screen) or names a file that exists.
bool IsUsableSplashName(const std::string& text);
// What the page says while Next is greyed for a name that is not a file.
inline constexpr const char* kNoSplashFileText = "There is no file of that name. To go on, correct the name or empty it.";
// The help files step 2 takes: the title's own help in the formats a reader's
// desktop opens (HTML, PDF, text) beside Windows help, all at once or by kind.
inline constexpr const char* kHelpFileFilter =
    "Help Files (*.HLP;*.HTM;*.HTML;*.PDF;*.TXT)|*.HLP;*.HTM;*.HTML;*.PDF;*.TXT|"
    "Web Pages (*.HTM;*.HTML)|*.HTM;*.HTML|PDF Documents (*.PDF)|*.PDF|Text Files (*.TXT)|*.TXT|"
    "Windows Help Files (*.HLP)|*.HLP";
// The pictures the splash screen takes (the preview and the player read PNG too).
inline constexpr const char* kSplashPictureFilter = "Picture Files (*.BMP;*.DIB;*.PNG)|*.BMP;*.DIB;*.PNG";

// Ordering instructions page: the RTF that the page stores when it is left
// without an edit, for instructions that are RTF or plain text (UTF-8).
std::string InstructionsAfterPage(const std::string& text);
