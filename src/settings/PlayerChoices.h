#pragma once
// The player choices by the names the wizard gives them outside its pages (an
// answers file's lines, the list of what Finish will change, the answers
// written from a title), and the rules of the interface layout page that an
// answers file obeys as well. One table, in the order of the pages.
#include "settings/WizardSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

struct NamedChoice {
    const char* Name;
    std::variant<bool WizardSettings::*, std::string WizardSettings::*, std::uint8_t WizardSettings::*> Member;
};

inline const std::array<NamedChoice, 13> kNamedChoices = {{
    {"Splash screen", &WizardSettings::SplashPageName},
    {"Full-text search", &WizardSettings::HasSearch},
    {"Keyword index", &WizardSettings::HasKeyword},
    {"Browse sequences", &WizardSettings::HasBrowse},
    {"History list", &WizardSettings::HasHistory},
    {"Backtrack", &WizardSettings::HasBack},
    {"Print", &WizardSettings::HasPrinting},
    {"Copy", &WizardSettings::HasSelect},
    {"Help", &WizardSettings::HasHelp},
    {"Help file", &WizardSettings::HelpFileName},
    {"Menu bar", &WizardSettings::HasMenus},
    {"Button bar", &WizardSettings::HasButtons},
    {"Button bar position", &WizardSettings::ButtonLocation},
}};

// The interface layout page's list of button bar positions, in order: the
// position of an item is the ButtonLocation.
inline constexpr const char* kButtonPositions[4] = {"Top", "Bottom", "Left", "Right"};

// The item of a ButtonLocation; nullptr for a location without one (a
// damaged title).
const char* ButtonPositionName(std::uint8_t location);
// The ButtonLocation of an item's name, ignoring case; nothing for another name.
std::optional<std::uint8_t> ButtonLocationNamed(const std::string& name);

// The two bars can never both be off.
inline constexpr const char* kNoBarsText = "Your title must include buttons or menus.";
inline constexpr const char* kNoBarsCaption = "At least one navigation feature required";
bool BothBarsOff(bool hasMenus, bool hasButtons);

// The button bar position with which the interface layout page is left, and
// the item it shows when it loads: the stored location's item for a player
// with buttons (the first item, "Top", for a location without an item), "Top"
// for a player without.
std::uint8_t ButtonLocationAfterPage(bool hasButtons, std::uint8_t location);
