// The wizard's record in a project, written and read back next to each
// other: every choice field, the wizard's names, the ordering instructions.
#include "project/AddContent.h"
#include "project/OpenProject.h"
#include "project/WizardInfo.h"
#include "ProjectFixture.h"

namespace {

// Each test works on a title file made from the blank project and opened through the default
// workspace. The copy has to come first, as the open looks for the file at wizardRecord.TitleFile.
class WizardInfoTest : public FakeInstallation {
protected:
    std::unique_ptr<Database> OpenTitle()
    {
        CopyBlankToTitle();
        return DefaultWorkspace().OpenDatabase(wizardRecord.TitleFile);
    }
};

// Every choice away from its new-title value.
void Change(bool& b, const char*) { b = !b; }
// The field's name goes into the value, so two text choices stored in each other's column compare
// unequal on reading.
void Change(std::string& text, const char* field) { text = std::string("E:\\Stored\\") + field; }
void Change(std::uint8_t& location, const char*) { location = 3; }

// Takes its argument by value, so the caller's settings keep their defaults for the later
// comparison.
WizardSettings Changed(WizardSettings s)
{
    // The visit picks the Change overload by the member's type. The overloads take non-const
    // references, so a field of another type needs its own overload before this compiles.
    for (const WizardInfoField& f : kWizardInfoFields)
        std::visit([&](auto member) { Change(s.*member, f.Field); }, f.Member);
    return s;
}

}  // namespace

TEST_F(WizardInfoTest, WhatFinishStoresStartUpReadsBack)
{
    const std::unique_ptr<Database> db = OpenTitle();
    EXPECT_FALSE(ReadWizardIdentity(*db)) << "the blank project holds no record";

    const WizardSettings defaults = wizardRecord;
    const WizardSettings stored = Changed(defaults);
    StoreWizardInfo(*db, stored);
    StoreWizardInfo(*db, stored);  // replaced, not added
    // The count and the plain columns share one query: with a single row the columns are that
    // row's, and a second row would turn the leading 1 into 2.
    EXPECT_EQ(Sqlite(TitleHost(), "SELECT COUNT(*), [Wizard Name], [Wizard EXE Name], [Has TOC] FROM [Wizard Info]"),
              "1|Catalog|Tremlis.exe|0\n");

    const std::optional<WizardIdentity> identity = ReadWizardIdentity(*db);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->WizardName, "Catalog");
    EXPECT_EQ(identity->WizardExeName, "Tremlis.exe");

    // The defaults are passed in as the base. As stored differs from them in each listed field, a
    // choice that was not read would show up here with its default.
    const WizardSettings read = ReadWizardChoices(*db, defaults);
    for (const WizardInfoField& f : kWizardInfoFields)
        std::visit([&](auto member) { EXPECT_EQ(read.*member, stored.*member) << f.Field; }, f.Member);
    EXPECT_EQ(read.TitleFile, defaults.TitleFile) << "only the choices are read";
    EXPECT_EQ(read.OrderInstructions, "") << "no instructions topic";
    db->Close();
}

TEST_F(WizardInfoTest, TheInstructionsAreTheTopicsText)
{
    const std::unique_ptr<Database> db = OpenTitle();
    StoreWizardInfo(*db, wizardRecord);
    db->Execute("INSERT INTO [Topics] ([Topic Name], [Context String], [Text]) VALUES ('T1', 'T1', 'other')");
    // The topic is found by its context string, not its name: the name is 'Renamed', and T1 stands
    // before it as a row that must not be taken.
    db->Execute("INSERT INTO [Topics] ([Topic Name], [Context String], [Text]) VALUES ('Renamed', 'INSTRUCTIONS', "
                "'{\\rtf1 order}')");
    const WizardSettings defaults = wizardRecord;
    EXPECT_EQ(ReadWizardChoices(*db, defaults).OrderInstructions, "{\\rtf1 order}");
    db->Execute("UPDATE [Topics] SET [Text] = NULL WHERE [Topic Name] = 'Renamed'");
    EXPECT_EQ(ReadWizardChoices(*db, defaults).OrderInstructions, defaults.OrderInstructions) << "Null keeps the default";
    db->Close();
}
