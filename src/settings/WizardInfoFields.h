#pragma once
// The wizard's choices as a title's Wizard Info record keeps them: one row a
// field, with the member of WizardSettings that holds it. Start-up reads the
// record back through this table and Finish writes it through the same one.
#include "settings/WizardSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <variant>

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
