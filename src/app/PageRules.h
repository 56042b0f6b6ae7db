#pragma once
// The rules of the step pages apart from their windows, shared by the pages
// and by an unattended run, which takes the same choices from a file.
#include <cstdint>
#include <string>

// Splash screen page: Next is allowed when the file name is empty (no splash
// screen) or names a file that exists.
bool IsUsableSplashName(const std::string& text);

// Interface layout page: the two bars can never both be off.
inline constexpr const char* kNoBarsText = "Your title must include buttons or menus.";
inline constexpr const char* kNoBarsCaption = "At least one navigation feature required";
bool BothBarsOff(bool hasMenus, bool hasButtons);

// The button bar position with which the interface layout page is left: the
// list's item for a player with buttons (its first item, "Top", for a stored
// position without an item), "Top" for a player without.
std::uint8_t ButtonLocationAfterPage(bool hasButtons, std::uint8_t location);
// The list's items, in order: the position of an item is the ButtonLocation.
inline constexpr const char* kButtonPositions[4] = {"Top", "Bottom", "Left", "Right"};

// Ordering instructions page: the RTF that the page stores when it is left
// without an edit, for instructions that are RTF or plain text (UTF-8).
std::string InstructionsAfterPage(const std::string& text);
