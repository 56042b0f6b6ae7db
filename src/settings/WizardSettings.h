#pragma once
// Everything the wizard knows about the title being designed: one record for
// the whole run, filled by start-up, changed by the pages, read by Finish.
#include <cstdint>
#include <string>

struct WizardSettings {
    // Installation directories
    std::string AuthorRootDir;
    std::string WizardDir;
    std::string ResourcesDir;  // ends with a backslash
    // Title paths
    std::string TitleFile;
    std::string TitleDir;
    std::string PlayerDir;
    std::string PlayerProjectBase;
    std::string PlayerExe;
    std::string BuildDir;
    bool IsNewTitle = false;
    // The screen point (twips) on which each wizard window is centred.
    std::int32_t CenterX = 0;
    std::int32_t CenterY = 0;
    // Player choices, in the order the program declares them
    bool HasButtons = false;
    bool HasMenus = false;
    std::string SplashPageName;
    bool HasBrowse = false;
    bool HasBack = false;
    bool HasBookmark = false;
    bool HasHistory = false;
    bool HasSearch = false;
    bool HasNavigation = false;
    bool HasKeyword = false;
    bool HasNotes = false;
    bool HasSelect = false;
    bool HasPrinting = false;
    bool HasHelp = false;
    std::string HelpFileName;
    std::uint8_t ButtonLocation = 0;  // 0 top, 1 bottom, 2 left, 3 right
    std::string OrderInstructions;
    std::string IconFile;
};

// The wizard's program name, stored in and checked against a title's Wizard Info.
inline constexpr const char* kWizardProgramName = "Tremlis";
inline constexpr const char* kWizardName = "Catalog";
// The caption of the wizard's pages and of its own messages.
inline constexpr const char* kWizardCaption = "Catalog Wizard";

// The ten sample lines of a new title's ordering instructions, joined by CR LF.
std::string SampleOrderInstructions();

// Sets every player choice to its new-title value (IconFile from ResourcesDir).
void SetNewTitleChoices(WizardSettings& settings);
