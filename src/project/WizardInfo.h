#pragma once
// The wizard's record in a title's project: the Wizard Info row, with the
// member of WizardSettings that each of its choice fields holds, and the
// ordering instructions topic's text. Finish writes it (StoreWizardInfo) and
// start-up reads it back (ReadWizardIdentity, ReadWizardChoices) through the
// same table of fields.
#include "settings/WizardSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

class Database;

// The fields that are no choice of the pages.
inline constexpr const char* kWizardNameField = "Wizard Name";
inline constexpr const char* kWizardExeNameField = "Wizard EXE Name";
inline constexpr const char* kHasTocField = "Has TOC";

struct WizardInfoField {
    const char* Field;
    std::variant<bool WizardSettings::*, std::string WizardSettings::*, std::uint8_t WizardSettings::*> Member;
};

inline const std::array<WizardInfoField, 17> kWizardInfoFields = {{
    {"Splash Page Name", &WizardSettings::SplashPageName},
    {"Has Browse", &WizardSettings::HasBrowse},
    {"Has Back", &WizardSettings::HasBack},
    {"Has Bookmark", &WizardSettings::HasBookmark},
    {"Has History", &WizardSettings::HasHistory},
    {"Has Search", &WizardSettings::HasSearch},
    {"Has Navigation", &WizardSettings::HasNavigation},
    {"Has Keyword", &WizardSettings::HasKeyword},
    {"Has Notes", &WizardSettings::HasNotes},
    {"Has Select", &WizardSettings::HasSelect},
    {"Has Printing", &WizardSettings::HasPrinting},
    {"Has Buttons", &WizardSettings::HasButtons},
    {"Has Menus", &WizardSettings::HasMenus},
    {"Has Help", &WizardSettings::HasHelp},
    {"Help File Name", &WizardSettings::HelpFileName},
    {"Button Location", &WizardSettings::ButtonLocation},
    {"Icon", &WizardSettings::IconFile},
}};

// Which wizard made the title, as its first Wizard Info row says ("" for a
// Null field); nothing when the table has no row. Raises the engine's errors
// (no such table, no such field).
struct WizardIdentity {
    std::string WizardName;
    std::string WizardExeName;
};
std::optional<WizardIdentity> ReadWizardIdentity(Database& db);

// defaults with the choices of the first Wizard Info row (a Null field keeps
// the default) and OrderInstructions from the ordering instructions topic
// (found by FindInstructionsTopic; its Null text keeps the default, no such
// topic gives ""). The row must be there. Raises the engine's errors.
WizardSettings ReadWizardChoices(Database& db, const WizardSettings& defaults);

// Replaces the Wizard Info rows by one: this wizard's names, no table of
// contents, and the choices of s.
void StoreWizardInfo(Database& db, const WizardSettings& s);
