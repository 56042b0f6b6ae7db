// Player generation over the shipped template.
#include "player/GeneratePlayer.h"
#include "PlayerTestSupport.h"

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Generates players from the staged template into a title folder on a test drive, with a help file
// and a splash picture lying ready on another drive for the tests that name them.
class Generation : public ::testing::Test {
protected:
    // The wizard's record, as a run holds it.
    WizardSettings record;

    void SetUp() override
    {
        drives.mkdirs('E', "Titles");
        drives.write('D', "Help/Shop Help.hlp", "help bytes");
        drives.write('D', "Art/Splash.bmp", "BM splash");
        UseTitle(record, "E:\\Titles\\Shop.PXA", StagedWizardDir());
    }
    std::string MainForm() const { return record.PlayerDir + "\\CatPX.frm"; }
    std::string OrderForm() const { return record.PlayerDir + "\\catOrder.frm"; }
    // Gives the project file's raw bytes, line ends included, for tests that compare it exactly.
    // The path is fixed to the title Shop.
    std::string Project() const { return drives.read('E', "Titles/Shop Player/Shop.VBP"); }

    TestDrives drives;
};

// A template folder of our own holding only a project file.
void UseTemplateProject(TestDrives& drives, WizardSettings& record, const std::string& vbp)
{
    // There are no forms here, so the steps that edit them find nothing to work on and just the
    // handling of the project file is tested.
    drives.write('E', "Wiz/Player Source/CatPlayr.VBP", vbp);
    record.WizardDir = "E:\\Wiz";
}

}  // namespace

TEST_F(Generation, CopiesTheTemplateAndNamesTheTitlesExecutable)
{
    GeneratePlayer(record);
    // The project takes the title's name while the forms, their side files and the module keep the
    // template's names.
    EXPECT_EQ(ListFiles(record.PlayerDir),
              (std::vector<std::string>{"CatPX.frm", "CatPX.frx", "Shop.VBP", "catOrder.frm", "catOrder.frx", "modPlayer.bas"}));
    const std::string vbp = Project();
    EXPECT_NE(vbp.find("\r\nExeName32=\"E:\\Titles\\Shop.exe\"\r\n"), std::string::npos) << vbp;
    EXPECT_EQ(vbp.find("CatPlayr.exe"), std::string::npos);
    // Every other line as the template has it.
    std::string expected = HostFileBytes(StageRoot() + "/Wizards/Catalog/Player Source/CatPlayr.VBP");
    // 24 is the length of ExeName32="CatPlayr.exe" with both quotes. If the template lacked that
    // text, find would give npos and replace would throw, failing the test.
    expected.replace(expected.find("ExeName32=\"CatPlayr.exe\""), 24, "ExeName32=\"E:\\Titles\\Shop.exe\"");
    EXPECT_EQ(vbp, expected);
    // All features on, top bar: nothing hidden but the help topics (no help file).
    EXPECT_EQ(HiddenMenus(MainForm()), (std::set<std::string>{"mnuHelpTopics"}));
    // Generated and template forms are compared button by button: with the features on, no button
    // may move sideways.
    FormReader form(MainForm());
    FormReader staged(StagedWizardDir() + "\\Player Source\\CatPX.frm");
    for (const char* button : {"btnHome", "btnIndex", "btnFind", "btnHistory", "btnBack", "btnPrev", "btnNext", "btnOrder", "btnViewOrder"}) {
        SCOPED_TRACE(button);
        EXPECT_TRUE(form.visible("VB.CommandButton", button));
        EXPECT_EQ(form.twips(button, "Left"), staged.twips(button, "Left"));
        EXPECT_EQ(form.twips(button, "Top"), 60);
    }
    // Without a help file the property is absent, not present with a blank value.
    EXPECT_EQ(form.get("MSComDlg.CommonDialog", "CommonDialog1", "HelpFile"), std::nullopt);
}

TEST_F(Generation, TheOrderFormShowsTheInstructionsExactly)
{
    // Holds what is hard to store in a form file: line breaks, doubled blanks, quotation marks and
    // a letter outside ASCII, written here as its two UTF-8 bytes.
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
                            "\\f0\\fs20 Thanks for having a look.\\par\r\n\\b   By Phone:\\b0  1-800 \"BUY\" caf\xc3\xa9\\par\r\n}";
    // The second round generates over the first, so it also shows that the old instructions are
    // replaced.
    for (const std::string& text : {SampleOrderInstructions(), rtf}) {
        record.OrderInstructions = text;
        GeneratePlayer(record);
        FormReader form(OrderForm());
        EXPECT_EQ(form.get("VB.Label", "lblInstructions", "Caption"), text);
    }
    // The side file holds the text in the system code page.
    EXPECT_NE(drives.read('E', "Titles/Shop Player/catOrder.frx").find(AnsiFromUtf8("caf\xc3\xa9")), std::string::npos);
}

TEST_F(Generation, ExeNameLinesAreReplacedInAnyCaseButNotAfterBlanks)
{
    // vbp is the template's project text and expected is the whole project after generation, so a
    // change to any other line fails too.
    struct Case {
        const char* name;
        std::string vbp;
        std::string expected;
    };
    const std::string exe = "ExeName32=\"E:\\Titles\\Shop.exe\"";
    // A line counts when it starts with ExeName32 in any case, whatever follows: EXENAME32=x and a
    // bare ExeNAME32 are both replaced whole. A leading blank prevents the match, and a last line
    // without a terminator gains one.
    const Case cases[] = {
        {"usual", "Type=Exe\r\nExeName32=\"CatPlayr.exe\"\r\nName=\"CatPlayr\"\r\n", "Type=Exe\r\n" + exe + "\r\nName=\"CatPlayr\"\r\n"},
        {"any case", "exename32=\"a.exe\"\r\nEXENAME32=x\r\nExeNAME32\r\n", exe + "\r\n" + exe + "\r\n" + exe + "\r\n"},
        {"leading blanks", "  ExeName32=\"CatPlayr.exe\"\r\n", "  ExeName32=\"CatPlayr.exe\"\r\n"},
        {"none", "Type=Exe\r\nName=\"CatPlayr\"\r\n", "Type=Exe\r\nName=\"CatPlayr\"\r\n"},
        {"last line without terminator", "Type=Exe\r\nExeName32=\"x\"", "Type=Exe\r\n" + exe + "\r\n"},
        {"ExeName3 is no such line", "ExeName3=\"x\"\r\n", "ExeName3=\"x\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseTemplateProject(drives, record, c.vbp);
        GeneratePlayer(record);
        EXPECT_EQ(Project(), c.expected);
        // The project must be renamed and not copied, or the folder would hold two project files.
        EXPECT_FALSE(drives.exists('E', "Titles/Shop Player/CatPlayr.VBP"));
    }
}

TEST_F(Generation, ATitleNamedLikeTheTemplateKeepsItsProjectFile)
{
    // Here the copied project already has its final name, so the step that renames it must not
    // lose the file by treating its own target as an old one.
    UseTitle(record, "E:\\Titles\\CatPlayr.PXA", StagedWizardDir());
    GeneratePlayer(record);
    const std::string vbp = drives.read('E', "Titles/CatPlayr Player/CatPlayr.VBP");
    EXPECT_NE(vbp.find("\r\nExeName32=\"E:\\Titles\\CatPlayr.exe\"\r\n"), std::string::npos) << vbp;
    EXPECT_NE(vbp.find("Form=CatPX.frm\r\n"), std::string::npos);
}

TEST_F(Generation, MenusHiddenForEachSetting)
{
    // change edits a freshly set up record, and hidden is the complete set of menus that must then
    // be invisible.
    struct Case {
        const char* name;
        std::function<void(WizardSettings&)> change;
        std::set<std::string> hidden;
    };
    // Supplies a help file that exists, so mnuHelpTopics stays visible and each expected set shows
    // just the setting under test.
    auto withHelp = [](WizardSettings& s) {
        s.HasHelp = true;
        s.HelpFileName = "D:\\Help\\Shop Help.hlp";
    };
    // Turning off search and keywords together hides the mnuSearch menu itself, and its entries
    // are not hidden one by one. Turning off one of them hides that feature's entries and a
    // separator.
    const Case cases[] = {
        {"everything on with help", withHelp, {}},
        {"no help file", [](WizardSettings&) {}, {"mnuHelpTopics"}},
        {"help file missing", [](WizardSettings& s) { s.HasHelp = true; s.HelpFileName = "D:\\Help\\Gone.hlp"; }, {"mnuHelpTopics"}},
        {"no search, no keywords", [&](WizardSettings& s) { withHelp(s); s.HasSearch = s.HasKeyword = false; }, {"mnuSearch"}},
        {"no search", [&](WizardSettings& s) { withHelp(s); s.HasSearch = false; }, {"mnuSpace4", "mnuTextSearch", "mnuShow", "mnuClear"}},
        {"no keywords", [&](WizardSettings& s) { withHelp(s); s.HasKeyword = false; }, {"mnuSpace3", "mnuIndex"}},
        {"no select", [&](WizardSettings& s) { withHelp(s); s.HasSelect = false; }, {"mnuSpace2", "mnuCopy", "mnuSelectAll"}},
        {"no printing", [&](WizardSettings& s) { withHelp(s); s.HasPrinting = false; }, {"mnuSpace0", "mnuPrintCurrent", "mnuPrintSetup"}},
        {"no menu bar, with help", [&](WizardSettings& s) { withHelp(s); s.HasMenus = false; }, {"mnuFile", "mnuSearch", "mnuEdit", "mnuHelp"}},
        // Without a menu bar the commands of the features turned off are hidden too: the player
        // offers the others by keys and a context menu.
        {"no menu bar, every feature off",
         [](WizardSettings& s) {
             s.HasMenus = false;
             // Of these, browsing, back and history add nothing to the hidden menus; their effect
             // is on the button bar.
             s.HasSearch = s.HasKeyword = s.HasSelect = s.HasPrinting = s.HasBrowse = s.HasBack = s.HasHistory = false;
         },
         {"mnuFile", "mnuSearch", "mnuEdit", "mnuHelp", "mnuHelpTopics", "mnuSpace4", "mnuTextSearch", "mnuShow", "mnuClear",
          "mnuSpace3", "mnuIndex", "mnuSpace2", "mnuCopy", "mnuSelectAll", "mnuSpace0", "mnuPrintCurrent", "mnuPrintSetup"}},
        {"no menu bar, no printing, no search",
         [&](WizardSettings& s) {
             withHelp(s);
             // Help is on in this case, so mnuHelp is hidden along with the menu bar but
             // mnuHelpTopics is not.
             s.HasMenus = false;
             s.HasPrinting = s.HasSearch = false;
         },
         {"mnuFile", "mnuSearch", "mnuEdit", "mnuHelp", "mnuSpace4", "mnuTextSearch", "mnuShow", "mnuClear", "mnuSpace0",
          "mnuPrintCurrent", "mnuPrintSetup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the settings back before each case; otherwise the help file of the first case would
        // still be set in the second, which expects none.
        UseTitle(record, "E:\\Titles\\Shop.PXA", StagedWizardDir());
        c.change(record);
        GeneratePlayer(record);
        // The sets are compared whole, so a menu hidden by mistake fails as surely as one left
        // visible.
        EXPECT_EQ(HiddenMenus(MainForm()), c.hidden);
    }
}

TEST_F(Generation, AUsableHelpFileIsCopiedAndNamedInTheDialog)
{
    record.HasHelp = true;
    record.HelpFileName = "D:\\Help\\Shop Help.hlp";
    GeneratePlayer(record);
    // The copy goes beside the title, not into the player folder, and keeps its own name.
    EXPECT_EQ(drives.read('E', "Titles/Shop Help.hlp"), "help bytes");
    FormReader form(MainForm());
    // The dialog names the file without a folder. The quotes belong to the value because the
    // property is read as it stands in the form's text.
    EXPECT_EQ(form.get("MSComDlg.CommonDialog", "CommonDialog1", "HelpFile"), "\"Shop Help.hlp\"");
    EXPECT_TRUE(form.visible("VB.Menu", "mnuHelpTopics"));
}

TEST_F(Generation, AHelpFileThatIsNotThereIsNoHelp)
{
    record.HasHelp = true;
    // HasHelp alone is not enough: a named file that does not exist is treated like no help at
    // all, without an error.
    record.HelpFileName = "D:\\Help\\Gone.hlp";
    GeneratePlayer(record);
    EXPECT_FALSE(drives.exists('E', "Titles/Gone.hlp"));
    FormReader form(MainForm());
    EXPECT_EQ(form.get("MSComDlg.CommonDialog", "CommonDialog1", "HelpFile"), std::nullopt);
    EXPECT_FALSE(form.visible("VB.Menu", "mnuHelpTopics"));
}

TEST_F(Generation, TheSplashPictureIsCopiedOrAnOldOneDeleted)
{
    record.SplashPageName = "D:\\Art\\Splash.bmp";
    GeneratePlayer(record);
    // The copy takes the title's name with the extension BMP, whatever the picture was called.
    EXPECT_EQ(drives.read('E', "Titles/Shop.BMP"), "BM splash");
    // Generating again without a picture has to remove the earlier copy, or the player folder's
    // title would keep a splash that the settings no longer name.
    record.SplashPageName.clear();
    GeneratePlayer(record);
    EXPECT_FALSE(drives.exists('E', "Titles/Shop.BMP"));
}

TEST_F(Generation, RegeneratingReplacesTheOldPlayerAndEndsInItsFolder)
{
    GeneratePlayer(record);
    drives.write('E', "Titles/Shop.exe", "old player");
    // Hand edits to a generated form do not survive; the template is copied over them.
    drives.write('E', "Titles/Shop Player/CatPX.frm", "edited by hand");
    // Moves away first, so that the directory checked below can only be the work of the second
    // generation.
    ChangeDriveAndDir("D:\\Help");
    record.HasBack = false;
    GeneratePlayer(record);
    // The working player stays until the compiler replaces it.
    EXPECT_EQ(drives.read('E', "Titles/Shop.exe"), "old player");
    EXPECT_EQ(CurrentDirectory(), "E:\\Titles\\Shop Player");
    FormReader form(MainForm());
    // A readable form with btnBack hidden shows that the edited text was replaced and the new
    // setting applied.
    EXPECT_FALSE(form.visible("VB.CommandButton", "btnBack"));
}

TEST_F(Generation, EveryMissingFolderOfThePlayerIsMade)
{
    // Two levels are missing, so making just the last folder would fail.
    UseTitle(record, "E:\\Titles\\Deep\\Shop.PXA", StagedWizardDir());  // neither Deep nor its player folder exist
    GeneratePlayer(record);
    EXPECT_TRUE(drives.exists('E', "Titles/Deep/Shop Player/Shop.VBP"));
    EXPECT_TRUE(drives.exists('E', "Titles/Deep/Shop Player/CatPX.frm"));
}

TEST_F(Generation, AMissingTemplateLeavesItsStepsUndoneAndTheRestRuns)
{
    drives.mkdirs('E', "Empty");
    // This folder exists but has no Player Source in it, so there is nothing to copy.
    record.WizardDir = "E:\\Empty";
    record.SplashPageName = "D:\\Art\\Splash.bmp";
    EXPECT_NO_THROW(GeneratePlayer(record));
    // The splash picture does not come from the template, so its step still has to run after the
    // failed copying.
    EXPECT_EQ(drives.read('E', "Titles/Shop.BMP"), "BM splash");
    EXPECT_FALSE(drives.exists('E', "Titles/Shop Player/CatPX.frm"));
}
