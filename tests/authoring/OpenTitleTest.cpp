// Opening a title: the wizard's title with its pages and templates; files
// that are not a project of ours refused with the reason, the file unchanged;
// a file that cannot be written opened read-only and every edit refused.
#include "TitleFixture.h"
#include "authoring/PageEdits.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

// Built on TitleFixture and not on WizardTitle, as these tests put the file in place themselves
// and make the call to Open that is being tested.
class OpenTitleTest : public TitleFixture {};

TEST_F(OpenTitleTest, TheWizardsTitleOpensWithItsPagesAndTemplates)
{
    WriteWizardTitle();
    ASSERT_TRUE(title.Open(kTitleFile).Ok());
    EXPECT_TRUE(title.IsOpen());
    EXPECT_FALSE(title.ReadOnly());
    EXPECT_EQ(title.BaseName(), "Shop");
    EXPECT_FALSE(progress->IsShown());
    const std::vector<PageEntry> pages = title.Pages();
    // An ASSERT, since the lines below index into the list and must not run when it is shorter.
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].ContextString, "homepage");
    EXPECT_TRUE(pages[0].IsHomePage);
    EXPECT_EQ(pages[1].Title, "Item1");
    EXPECT_EQ(pages[2].Title, "Item2");
    EXPECT_FALSE(pages[1].IsHomePage);
    const std::vector<TemplateEntry> templates = title.Templates();
    ASSERT_FALSE(templates.empty());
    // The first template listed is the one the home page was made from.
    EXPECT_EQ(templates[0].TemplateId, pages[0].TemplateId);
    bool anyText = false;
    for (const TemplateEntry& t : templates)
        anyText = anyText || t.TextPanes > 0;
    EXPECT_TRUE(anyText);
    ExpectRelationsHold("the wizard's title");
    EXPECT_TRUE(ui->messages().empty());
}

// One file that Open has to refuse. The mentions are pieces of the message, so its remaining
// wording may change without breaking the test.
struct BadFile {
    const char* name;
    std::function<void(TitleFixture&)> make;  // writes D:\Titles\Shop.PXA
    std::vector<std::string> mentions;        // in the message
};


}  // namespace

TEST_F(OpenTitleTest, FilesThatAreNoProjectOfOursAreRefusedWithTheReasonAndLeftAsTheyWere)
{
    const std::vector<BadFile> cases = {
        {"not a database",
         [](TitleFixture& f) { f.drives.write('D', "Titles/Shop.PXA", "Kettles, blankets and teapots.\r\n"); },
         {"D:\\Titles\\Shop.PXA", "is not a Pandrel Author project"}},
        {"an empty file", [](TitleFixture& f) { f.drives.write('D', "Titles/Shop.PXA", ""); },
         {"is not a Pandrel Author project"}},
        {"missing tables",
         [](TitleFixture& f) {
             // Starts from a blank project that is complete, so that the dropped tables are its
             // one defect. Sqlite answers with "" when its statements went through.
             f.CopyBlankToTitle();
             ASSERT_EQ(Sqlite(f.TitleHost(), "DROP TABLE \"Keyword Lookup\"; DROP TABLE \"Word Wheels\";"), "");
         },
         {"has no tables \"Keyword Lookup\", \"Word Wheels\""}},
        {"one missing table",
         [](TitleFixture& f) {
             // The mention has the singular "table" and ends in a full stop right after "Panes",
             // so it also shows that no second table is listed.
             f.CopyBlankToTitle();
             ASSERT_EQ(Sqlite(f.TitleHost(), "DROP TABLE \"Panes\";"), "");
         },
         {"has no table \"Panes\"."}},
        {"a newer format",
         [](TitleFixture& f) {
             // The tables are left in place here, so the refusal can come from the version number
             // alone. The message has to repeat that number.
             f.CopyBlankToTitle();
             ASSERT_EQ(Sqlite(f.TitleHost(), "PRAGMA user_version = 7;"), "");
         },
         {"newer format (7)"}},
        {"some other database",
         [](TitleFixture& f) { ASSERT_EQ(Sqlite(f.TitleHost(), "CREATE TABLE Orders (Id INTEGER);"), ""); },
         {"has no tables \"Browse Groups\""}},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before must go first. The last case creates its database by running
        // a statement on this path, and with an old file there it would add its table to that one
        // instead.
        std::filesystem::remove(TitleHost());
        c.make(*this);
        // Read after the file is made and before Open, so any byte that Open writes shows up in
        // the comparison below.
        const std::string bytes = HostFileBytes(TitleHost());
        // Drops messages of earlier cases, so the check at the end of the loop speaks for this
        // case.
        ui->clear();
        const Outcome opened = title.Open(kTitleFile);
        ASSERT_FALSE(opened.Ok());
        ASSERT_TRUE(opened.Failure().has_value());
        EXPECT_EQ(opened.Failure()->caption, "Pandrel Author");
        for (const std::string& m : c.mentions)
            EXPECT_NE(opened.Failure()->text.find(m), std::string::npos) << opened.Failure()->text;
        EXPECT_FALSE(title.IsOpen());
        EXPECT_EQ(HostFileBytes(TitleHost()), bytes);
        EXPECT_FALSE(progress->IsShown());
        EXPECT_TRUE(ui->messages().empty());  // the caller shows it
    }
}

TEST_F(OpenTitleTest, AMissingFileOrOneThatIsNoTitleFileIsRefused)
{
    // Nothing has been written to this path, so Open meets a file that does not exist.
    Outcome opened = title.Open(kTitleFile);
    ASSERT_FALSE(opened.Ok());
    EXPECT_NE(opened.Failure()->text.find("the file is not there"), std::string::npos) << opened.Failure()->text;
    // This file does exist, so the refusal that follows comes from its ending and not from its
    // absence.
    drives.write('D', "Titles/Shop.txt", "x");
    opened = title.Open("D:\\Titles\\Shop.txt");
    ASSERT_FALSE(opened.Ok());
    EXPECT_NE(opened.Failure()->text.find("ends in \".PXA\""), std::string::npos) << opened.Failure()->text;
    EXPECT_FALSE(title.IsOpen());
}

TEST_F(OpenTitleTest, AFileThatCannotBeWrittenOpensReadOnlyAndRefusesEveryEdit)
{
    WriteWizardTitle();
    // Takes the write permission away while the title is still closed; Open has to notice it.
    ASSERT_EQ(chmod(TitleHost().c_str(), 0444), 0);
    const std::string bytes = HostFileBytes(TitleHost());
    // Read-only is a success with a notice, not a failure: the pages can be read as usual.
    ASSERT_TRUE(title.Open(kTitleFile).Ok());
    EXPECT_TRUE(title.ReadOnly());
    EXPECT_NE(title.ReadOnlyNotice().find("open read-only"), std::string::npos);
    EXPECT_EQ(title.Pages().size(), 3u);
    const Outcome edit = title.Do(RenamePage(title.Pages()[1].PageId, "Copper Kettle"));
    ASSERT_FALSE(edit.Ok());
    EXPECT_NE(edit.Failure()->text.find("read-only"), std::string::npos);
    EXPECT_FALSE(title.History().CanUndo());
    // Closed before the bytes are compared, so that something written on closing would be caught
    // as well.
    title.Close();
    EXPECT_EQ(HostFileBytes(TitleHost()), bytes);
    chmod(TitleHost().c_str(), 0644);
}
