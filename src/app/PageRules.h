#pragma once
// The rules of the step pages apart from their windows, shared by the pages
// and by an unattended run, which takes the same choices from a file.
#include "settings/PlayerChoices.h"  // the interface layout page's rules

#include <string>

// Splash screen page: Next is allowed when the file name is empty (no splash
// screen) or names a file that exists.
bool IsUsableSplashName(const std::string& text);

// Ordering instructions page: the RTF that the page stores when it is left
// without an edit, for instructions that are RTF or plain text (UTF-8).
std::string InstructionsAfterPage(const std::string& text);
