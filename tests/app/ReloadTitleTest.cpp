// Start-up with a title on the command line: the choices reloaded from its
// Wizard Info record, the wizard check, and titles that cannot be read.
#include "app/WizardRecord.h"
#include "engine/Dao.h"
#include "app/InitializeWizard.h"
#include "platform/ProgramInfo.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "platform/WinPath.h"
#include "settings/WizardSettings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

// SetUp gives the command line the same path without ".PXA", so a test that finds this title also
// shows that start-up completed the name.
const char* const kTitle = "E:\\Titles\\Shop.PXA";
// The leading space is part of the text: the tests put the Wizard Name stored in the title
// straight in front of it.
const char* const kMismatchText = " wizard and must be modified using only that wizard.";

// Tells whether the lock on a host file could be taken right now. It opens a descriptor of its
// own, and flock treats separately opened descriptors as rivals even inside one process, so a lock
// held by the code under test is seen from the same program.
bool LockIsFree(const std::string& hostPath)
{
    const int fd = ::open(hostPath.c_str(), O_RDWR);
    if (fd < 0)
        return true;  // no lock file at all: nobody holds it
    // LOCK_NB makes a held lock fail at once. Without it the call would wait for a holder in this
    // same process, which could not let go while the test is blocked. When the probe does get the
    // lock, the close below gives it up again.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// Runs InitializeWizard on a title file made for each test. The scripted interface collects the
// messages, and the end handler records the exit status instead of ending the test program, so a
// refused start-up returns false and can be examined afterwards.
class ReloadTitle : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives.mkdirs('E', "Pandrel/Wizards/Catalog");
        drives.mkdirs('E', "Titles");
        SetProgramIdentity("E:\\Pandrel\\Wizards\\Catalog", "Tremlis");
        SetCommandLineText("E:\\Titles\\Shop");
        // Settings() is shared by the whole program, so choices left by an earlier test would
        // otherwise still be there.
        Settings() = WizardSettings{};
        ui = &InstallScriptedUi();
        SetEndProgramHandler([this](int status) {
            endStatus = status;
            // The lock is probed inside the handler because the rule concerns that moment: the
            // project has to be closed before the program ends, not some time later.
            lockFreeAtEnd = LockIsFree(LockHost());
        });
    }
    // The handler captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { SetEndProgramHandler({}); }

    std::string LockHost() const { return drives.host('E') + "/Titles/Shop.LDB"; }

    // A title made from the blank project, with a Wizard Info row filled by the
    // given routine (none when it is empty) and an Instructions topic when given.
    void MakeTitle(const std::function<void(Recordset&)>& fill, const std::optional<std::string>& instructions = {})
    {
        // Overwriting lets a test that loops over cases call MakeTitle again for the same path;
        // each call starts from the blank project, with nothing left of the previous case.
        std::filesystem::copy_file(StageRoot() + "/Resources/BLANK.$$$", drives.host('E') + "/Titles/Shop.PXA",
                                   std::filesystem::copy_options::overwrite_existing);
        auto db = DefaultWorkspace().OpenDatabase(kTitle);
        // An empty std::function tests false, so MakeTitle({}) writes no record at all, while a
        // routine that does nothing still yields a record holding the two wizard names.
        if (fill) {
            Recordset info = db->OpenRecordset("Wizard Info", dbOpenTable);
            info.AddNew();
            info.Fields("Wizard Name") = "Catalog";
            info.Fields("Wizard EXE Name") = "Tremlis.exe";
            // The routine runs after the two names are set, so it can replace them; the wizard
            // check test depends on that order.
            fill(info);
            info.Update();
        }
        Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
        // This topic is in every title made here, so a lookup that took whatever topic it found
        // would return the wrong text.
        AddTopic(topics, "T1", "T1", "Not the instructions");
        if (instructions)
            AddTopic(topics, "INSTRUCTIONS", "Instructions", *instructions);
    }

    static void AddTopic(Recordset& topics, const char* name, const char* context, const std::string& text)
    {
        topics.AddNew();
        topics.Fields("Topic Name") = name;
        topics.Fields("Context String") = context;
        topics.Fields("Text") = text;
        topics.Update();
    }

    TestDrives drives;
    ScriptedUi* ui = nullptr;
    // Empty means that the program was not ended, which a plain int could not tell from an end
    // with status 0.
    std::optional<int> endStatus;
    // Has a meaning only once endStatus is set, since the end handler writes both.
    bool lockFreeAtEnd = false;
};

// Ties a column of the Wizard Info table to the setting it must fill. The pointer to member lets
// one loop write the columns and check the settings.
struct FlagCase {
    const char* field;
    bool WizardSettings::*member;
};

const FlagCase kFlags[] = {
    {"Has Browse", &WizardSettings::HasBrowse},       {"Has Back", &WizardSettings::HasBack},
    {"Has Bookmark", &WizardSettings::HasBookmark},   {"Has History", &WizardSettings::HasHistory},
    {"Has Search", &WizardSettings::HasSearch},       {"Has Navigation", &WizardSettings::HasNavigation},
    {"Has Keyword", &WizardSettings::HasKeyword},     {"Has Notes", &WizardSettings::HasNotes},
    {"Has Select", &WizardSettings::HasSelect},       {"Has Printing", &WizardSettings::HasPrinting},
    {"Has Buttons", &WizardSettings::HasButtons},     {"Has Menus", &WizardSettings::HasMenus},
    {"Has Help", &WizardSettings::HasHelp},
};

}  // namespace

TEST_F(ReloadTitle, TheChoicesComeFromTheWizardInfoRecord)
{
    MakeTitle(
        [](Recordset& info) {
            // Has Help is the one flag stored as false, so a reader that set every flag alike
            // would fail below.
            for (const FlagCase& f : kFlags)
                info.Fields(f.field) = f.member != &WizardSettings::HasHelp;
            info.Fields("Splash Page Name") = "E:\\Pictures\\Splash.bmp";
            info.Fields("Icon") = "E:\\Icons\\Shop.ico";
            info.Fields("Help File Name") = "E:\\Help\\Shop.hlp";
            // 2 differs from the 0 that a new title gets, so the value can only have come from the
            // record.
            info.Fields("Button Location") = std::uint8_t{2};
        },
        std::string("{\\rtf1 Call us on 555-0100}"));
    ASSERT_TRUE(InitializeWizard(Settings()));
    const WizardSettings& s = Settings();
    EXPECT_FALSE(s.IsNewTitle);
    EXPECT_EQ(s.TitleFile, kTitle);
    EXPECT_EQ(s.SplashPageName, "E:\\Pictures\\Splash.bmp");
    EXPECT_EQ(s.IconFile, "E:\\Icons\\Shop.ico");
    EXPECT_EQ(s.HelpFileName, "E:\\Help\\Shop.hlp");
    EXPECT_EQ(s.ButtonLocation, 2);
    EXPECT_EQ(s.OrderInstructions, "{\\rtf1 Call us on 555-0100}");
    EXPECT_TRUE(s.HasBrowse && s.HasMenus && s.HasButtons);
    EXPECT_FALSE(s.HasHelp);
    EXPECT_TRUE(ui->messages().empty());
    EXPECT_FALSE(endStatus.has_value());
    EXPECT_TRUE(LockIsFree(LockHost()));  // start-up closes the project again
}

// A mix-up of two columns goes unseen while both hold the same value, so each round makes a title
// with a single false flag. With Has Back false, HasBack must be false and the other twelve true;
// a HasBack read from Has Browse would come out true and fail.
TEST_F(ReloadTitle, EachFlagIsReadFromItsOwnField)
{
    for (const FlagCase& flipped : kFlags) {
        SCOPED_TRACE(flipped.field);
        // Every flag true except the one under test.
        MakeTitle([&](Recordset& info) {
            // Comparing addresses works as an identity test because both references point into
            // kFlags.
            for (const FlagCase& f : kFlags)
                info.Fields(f.field) = &f != &flipped;
        });
        // Clears the flags of the round before, which could otherwise hide a field that is not
        // read.
        Settings() = WizardSettings{};
        ASSERT_TRUE(InitializeWizard(Settings()));
        for (const FlagCase& f : kFlags)
            EXPECT_EQ(Settings().*f.member, &f != &flipped) << f.field;
    }
}

// Only the last part of the stored path counts, in any mix of capitals but with its extension.
// "C:\Old Tools\tremlis.exe" passes because its file name matches, and "C:\Tremlis.exe\Other.exe"
// fails because the match is only a folder.
TEST_F(ReloadTitle, TheWizardCheckComparesTheExecutablesFileName)
{
    struct Case {
        // An absent value is stored as Null, a case apart from the empty string; both must be
        // refused.
        std::optional<const char*> stored;
        bool passes;
    };
    const Case cases[] = {
        {"TREMLIS.EXE", true},
        {"tremlis.exe", true},
        {"Tremlis.exe", true},
        {"E:\\Pandrel\\Wizards\\Catalog\\TREMLIS.EXE", true},
        {"C:\\Old Tools\\tremlis.exe", true},
        {"Tremlis", false},
        {"Brochure.exe", false},
        {"TREMLIS.EXE.OLD", false},
        {"C:\\Tremlis.exe\\Other.exe", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(Null)"));
        MakeTitle(
            [&](Recordset& info) {
                // The refused cases carry another wizard name, which shows that the message takes
                // its name from the record and not from the running program.
                info.Fields("Wizard Name") = c.passes ? "Catalog" : "Brochure";
                info.Fields("Wizard EXE Name") = c.stored ? Variant(*c.stored) : Null;
            },
            std::string("kept"));
        Settings() = WizardSettings{};
        ui->clear();
        endStatus.reset();
        bool lockHeldAtMessage = false;
        // Runs while InitializeWizard is showing the message, the only time at which the order of
        // message and closing can be observed.
        ui->onMessage = [&](const MessageRequest&) { lockHeldAtMessage = !LockIsFree(LockHost()); };

        EXPECT_EQ(InitializeWizard(Settings()), c.passes);
        if (c.passes) {
            EXPECT_TRUE(ui->messages().empty());
            EXPECT_FALSE(endStatus.has_value());
            EXPECT_EQ(Settings().OrderInstructions, "kept");
            continue;
        }
        ASSERT_EQ(ui->messages().size(), 1u);
        const MessageRequest m = ui->messages()[0];
        EXPECT_EQ(m.text, std::string("This title was created with the Brochure") + kMismatchText);
        EXPECT_EQ(m.caption, "Wizard Mismatch");
        EXPECT_EQ(m.buttons, MsgButtons::OK);
        EXPECT_EQ(m.icon, MsgIcon::None);
        EXPECT_TRUE(lockHeldAtMessage);  // the message comes first, then the project is closed
        // A mismatch ends with status 0, unlike a title that cannot be read, which ends with
        // another status.
        EXPECT_EQ(endStatus, 0);
        EXPECT_TRUE(lockFreeAtEnd);
        EXPECT_NE(Settings().OrderInstructions, "kept");  // nothing was reloaded
    }
}

TEST_F(ReloadTitle, AWizardRenamedRefusesTheTitlesItMade)
{
    MakeTitle([](Recordset&) {});
    SetProgramIdentity("E:\\Pandrel\\Wizards\\Catalog", "Catalog");
    EXPECT_FALSE(InitializeWizard(Settings()));
    ASSERT_EQ(ui->messages().size(), 1u);
    EXPECT_EQ(ui->messages()[0].text, std::string("This title was created with the Catalog") + kMismatchText);
    EXPECT_EQ(endStatus, 0);

    // The same executable name in other letters is still this wizard.
    SetProgramIdentity("E:\\Pandrel\\Wizards\\Catalog", "TREMLIS");
    ui->clear();
    endStatus.reset();
    EXPECT_TRUE(InitializeWizard(Settings()));
    EXPECT_FALSE(endStatus.has_value());
}

// A missing topic gives empty instructions, whereas a topic whose text is Null gives the sample
// text, as the next test shows.
TEST_F(ReloadTitle, ATitleWithoutInstructionsTopicStartsWithEmptyInstructions)
{
    MakeTitle([](Recordset&) {});
    ASSERT_TRUE(InitializeWizard(Settings()));
    EXPECT_EQ(Settings().OrderInstructions, "");
}

TEST_F(ReloadTitle, NullFieldsReadAsTheNewTitleValues)
{
    // Only the file and its Topics table are wanted here; the Wizard Info table is replaced below.
    MakeTitle({}, std::nullopt);
    {
        // A Wizard Info table that, unlike the blank project's, lets yes/no fields be Null.
        auto db = DefaultWorkspace().OpenDatabase(kTitle);
        db->Execute("DROP TABLE [Wizard Info]");
        db->Execute(
            "CREATE TABLE [Wizard Info] ([Wizard Name] TEXT, [Wizard EXE Name] TEXT, [Splash Page Name] TEXT, "
            "[Has Browse] BOOLEAN, [Has Back] BOOLEAN, [Has Bookmark] BOOLEAN, [Has History] BOOLEAN, [Has Search] BOOLEAN, "
            "[Has Navigation] BOOLEAN, [Has Keyword] BOOLEAN, [Has Notes] BOOLEAN, [Has Select] BOOLEAN, "
            "[Has Printing] BOOLEAN, [Has Buttons] BOOLEAN, [Has Menus] BOOLEAN, [Icon] TEXT, [Has Help] BOOLEAN, "
            "[Help File Name] TEXT, [Button Location] BYTE)");
        // Every column left out of this list is Null. The executable name has to be there, or the
        // wizard check would refuse the title before any choice is read.
        db->Execute("INSERT INTO [Wizard Info] ([Wizard Name], [Wizard EXE Name]) VALUES ('Catalog', 'Tremlis.exe')");
        db->Execute("INSERT INTO [Topics] ([Topic Name], [Context String], [Text]) VALUES ('INSTRUCTIONS', 'Instructions', NULL)");
    }
    ASSERT_TRUE(InitializeWizard(Settings()));
    // The expected flags come from SetNewTitleChoices itself, applied to a copy, so this test
    // follows the defaults if they change.
    WizardSettings expected = Settings();
    SetNewTitleChoices(expected);
    const WizardSettings& s = Settings();
    for (const FlagCase& f : kFlags)
        EXPECT_EQ(s.*f.member, expected.*f.member) << f.field;
    EXPECT_EQ(s.SplashPageName, "");
    EXPECT_EQ(s.HelpFileName, "");
    EXPECT_EQ(s.ButtonLocation, 0);
    EXPECT_EQ(s.IconFile, "E:\\Pandrel\\Resources\\Rudeza.ico");
    EXPECT_EQ(s.OrderInstructions, SampleOrderInstructions());
}

// Each way of failing has to name the title and the reason, then end the program with a status
// other than 0 and the project lock free.
TEST_F(ReloadTitle, ATitleThatCannotBeReadIsNamedAndEndsTheProgram)
{
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", [] {}, "the file does not exist."},
        {"corrupt", [this] { drives.write('E', "Titles/Shop.PXA", std::string(2048, '\x7f')); }, "it is not a project database."},
        {"empty", [this] { drives.write('E', "Titles/Shop.PXA", ""); }, "it is not a project database."},
        {"no Wizard Info table",
         [this] {
             MakeTitle({});
             auto db = DefaultWorkspace().OpenDatabase(kTitle);
             db->Execute("DROP TABLE [Wizard Info]");
         },
         "it is not a project database ("},
        {"no Wizard Info record", [this] { MakeTitle({}); }, "it holds no Wizard Info record."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "missing" case needs the file gone, and the others must not inherit the file of the
        // case before. Removing a file that is not there is no error.
        std::filesystem::remove(drives.host('E') + "/Titles/Shop.PXA");
        c.make();
        Settings() = WizardSettings{};
        ui->clear();
        endStatus.reset();
        EXPECT_FALSE(InitializeWizard(Settings()));
        ASSERT_EQ(ui->messages().size(), 1u);
        const MessageRequest m = ui->messages()[0];
        // rfind with position 0 finds the text only at the very start, so this is a prefix test.
        // It leaves room for details after the reason, as in the case whose reason stops at an
        // open bracket.
        EXPECT_EQ(m.text.rfind(std::string("The title ") + kTitle + " cannot be opened: " + c.reason, 0), 0u) << m.text;
        EXPECT_EQ(m.caption, "Catalog Wizard");
        EXPECT_EQ(m.buttons, MsgButtons::OK);
        EXPECT_EQ(m.icon, MsgIcon::Exclamation);
        ASSERT_TRUE(endStatus.has_value());
        EXPECT_NE(*endStatus, 0);
        EXPECT_TRUE(lockFreeAtEnd);
    }
}
