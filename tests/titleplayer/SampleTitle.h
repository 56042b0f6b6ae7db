#pragma once
// Test titles for the player: compiled titles (.P14) written straight by the
// schema, and compiled players (the runtime's layout) from the shipped
// player template, without the title compiler or the wizard.
#include <functional>

struct ProjectDatabase;
#include <string>

struct SampleTitleOptions {
    int version = -1;          // Format.Version; -1: the current one
    bool browse = true;        // the pages in one browse sequence
    std::string extraMacros;   // appended to the home page's entry macros
};

// Writes the sample catalog at the host path: the home page (the cover
// picture CATALOG.SHG), Item1 and Item2 (descriptions CAT1/CAT3 with their
// details CAT2/CAT4, pictures ITEM1.BMP/ITEM2.BMP), a jump from the kettle's
// details to the blanket, keywords and the full-text index.
void WriteSampleTitle(const std::string& hostPath, const SampleTitleOptions& options = {});

// Writes a title of pageCount pages of text in one browse sequence (Page1 ...);
// the contents topic is Page1.
void WriteLargeTitle(const std::string& hostPath, int pageCount);

// A compiled player of the shipped template for the title (a Windows path,
// ".PXA"), generated and compiled as the wizard's Finish does it for these
// choices; gives the layout its executable carries ("" when it failed).
struct PlayerChoices {
    int buttonLocation = 0;   // 0 top, 1 bottom, 2 left, 3 right
    bool search = true;
    bool keyword = true;
    bool browse = true;
    bool menus = true;
    bool buttons = true;
    bool printing = true;
    bool select = true;
    std::string helpFile;     // Windows path of a help file to copy, "" for none
    std::string splash;       // Windows path of a splash picture, "" for none
    std::string instructions = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\plain To order, call "
                               "{\\b 555-0199} or write to us.\\par}";
};
std::string MakeSamplePlayer(const std::string& titleFile, const PlayerChoices& choices = {});

class TestDrives;

// The sample title as the wizard makes it for a new title "D:\Titles\Shop"
// (drives E: and D: of the test drives): the installation's files below
// E:\Pandrel with the staged title compiler in the wizard's directory, the
// player generated and compiled, the project written (SaveWizardResults) and
// built and compiled (BuildTitle). instructions: the ordering instructions
// (RTF) as step 4 leaves them. Gives the player's layout; "" and a reason in
// *why when a step failed.
// beforeBuild runs on the open project between the two.
std::string BuildWizardSampleTitle(TestDrives& drives, const std::string& instructions, std::string* why,
                                   const std::function<void(ProjectDatabase&)>& beforeBuild = {});
