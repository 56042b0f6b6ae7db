// The project writer on a fake installation: what a new title's project and
// an existing title's project hold after Finish, looked at with the sqlite3
// shell on the written file; and what a failing step leaves behind.
#include "platform/FileOps.h"
#include "ProjectFixture.h"
#include "project/SaveWizardResults.h"
#include "platform/StringFromPointer.h"
#include "project/TemplateDefinitions.h"
#include "qbyutil/qbyutil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

// The tables that the writer never writes.
const char* const kUntouchedByTheWriter[] = {
    "Browse Groups", "Search Groups", "Keyword Groups", "Search Group Lookup", "Keyword Lookup", "Table of Contents",
    "On Entry Commands", "AutoLink Data", "Baggage Files", "Word Wheels"};

// Reads the file in binary mode, so carriage returns and odd bytes take part in comparisons as
// they are. A file that cannot be opened gives an empty string.
std::string HostBytes(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Builds what the shell prints for a row holding only hex(value): capital digits and the line end
// after the row. "A|" becomes "417C" and a newline. Topic texts are compared this way because they
// can contain line breaks and bars, which the shell also uses between rows and fields.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    // The loop variable is unsigned so that bytes from 128 up still index the digits with 0 to 15:
    // 0xE9 gives 14 and 9, that is "E9". As a signed char it would shift to a negative index.
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex + "\n";
}

// What the topic library makes of a sample topic file: the text and the NSR position.
std::pair<std::string, std::int32_t> Imported(const std::string& hostPath)
{
    const std::string rtf = HostBytes(hostPath);
    const char* address = nullptr;
    std::int32_t length = 0;
    // Starts at a value that the caller's check for a position above 0 refuses, in case the
    // library leaves it unset.
    std::int32_t nsr = -1;
    const std::int32_t handle = TopicImportString(rtf.c_str(), &address, &length, &nsr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr);
    // The text is copied into a string of its own before the handle is closed, because the address
    // was handed out by the library for that handle.
    std::string text = StringFromPointer(address, length);
    TopicImportStringClose(handle);
    return {text, nsr};
}

// Adds to the fake installation the means to read the title's file back as text and to compare it
// with literal rows. Google Test builds a new object for each test, so settings, drives and
// messages start afresh and a test may spoil them freely.
class SaveWizardResultsTest : public FakeInstallation {
protected:
    // Reads the file by its host path, also while p is still open, so a test sees what has reached
    // the file and not what the record sets hold. Statements that give no rows print nothing,
    // which is why the tests compare the result of an UPDATE or INSERT with an empty string.
    std::string Query(const std::string& sql) const { return Sqlite(TitleHost(), sql); }
    // Every row of a table in stored order.
    std::string Rows(const std::string& table, const std::string& columns = "*") const
    {
        // The table name is quoted here because many names contain spaces; the column list is
        // pasted in as it is, so the caller quotes its names. Without the fixed order the
        // comparison with literal rows would depend on how SQLite walks the table.
        return Query("SELECT " + columns + " FROM \"" + table + "\" ORDER BY rowid");
    }
    // Every table of the file, as the sqlite3 shell dumps it.
    std::string Dump() const { return Query(".dump"); }

    // Choices that differ from every default, so each field shows where it went.
    void SetDistinctChoices()
    {
        WizardSettings& s = wizardRecord;
        s.HasButtons = true;
        s.HasMenus = false;
        s.SplashPageName = "E:\\Pictures\\Splash.bmp";
        s.HasBrowse = false;
        // Neighbouring columns of the table mostly get opposite values, so a writer that mixes up
        // Back and Bookmark, for example, fails the comparison.
        s.HasBack = true;
        s.HasBookmark = false;
        s.HasHistory = true;
        s.HasSearch = false;
        s.HasNavigation = true;
        s.HasKeyword = false;
        s.HasNotes = true;
        s.HasSelect = false;
        s.HasPrinting = true;
        s.HasHelp = true;
        // The apostrophe and the double quotes would break or change a statement that had the
        // value pasted into it without quoting.
        s.HelpFileName = "E:\\Help\\Shop's \"Help\".hlp";
        s.ButtonLocation = 2;
        s.IconFile = "E:\\Pandrel\\Resources\\Rudeza.ico";
    }
    static std::string ExpectedWizardInfo()
    {
        // The values stand in the order of kWizardInfoColumns, and booleans are stored as -1 and
        // 0. After the splash picture, "0|0|-1" reads: no TOC, no Browse, Back. Has TOC and Import
        // As Pages have no choice in SetDistinctChoices and are expected as 0.
        return "Catalog|Tremlis.exe|Tremlis.bmp|HOME.RTF|E:\\Pictures\\Splash.bmp|0|0|-1|0|-1|0|-1|0|-1|0|-1|-1|0|-1|"
               "E:\\Help\\Shop's \"Help\".hlp|2|E:\\Pandrel\\Resources\\Rudeza.ico|0\n";
    }
    // Names the columns instead of using "*" so that Date Modified, which differs at each run,
    // stays out of the literal comparison. A change of order here needs the same change in
    // ExpectedWizardInfo.
    static constexpr const char* kWizardInfoColumns =
        "\"Wizard Name\", \"Wizard EXE Name\", \"BMP Name\", \"Home Page Name\", \"Splash Page Name\", \"Has TOC\", "
        "\"Has Browse\", \"Has Back\", \"Has Bookmark\", \"Has History\", \"Has Search\", \"Has Navigation\", "
        "\"Has Keyword\", \"Has Notes\", \"Has Select\", \"Has Printing\", \"Has Buttons\", \"Has Menus\", \"Has Help\", "
        "\"Help File Name\", \"Button Location\", Icon, \"Import As Pages\"";

    // Finish's writer on a new title, as the existing title of a later run.
    void MakeExistingTitle()
    {
        // The order matters: the file must be written as a new title first, then closed so that
        // the next run opens it itself, and only then is the record marked as an existing title.
        // Clearing the messages lets the test count just those of its own run.
        ASSERT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
        CloseProject(p);
        wizardRecord.IsNewTitle = false;
        ui->clear();
    }

    // Checks the common outcome of a failed run: one message with the wizard's caption, the
    // progress display gone and the project closed. The mentions are searched as parts of the
    // text, so the exact wording may change around them.
    void ExpectOneFailureMessage(const std::vector<std::string>& mentions)
    {
        const std::vector<MessageRequest> messages = ui->messages();
        // Stops here on any other count, since the lines below read the first message.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Catalog Wizard");
        EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
        EXPECT_EQ(messages[0].buttons, MsgButtons::OK);
        for (const std::string& m : mentions)
            EXPECT_NE(messages[0].text.find(m), std::string::npos) << "\"" << m << "\" not in: " << messages[0].text;
        EXPECT_FALSE(progress->IsShown());
        EXPECT_FALSE(p.IsOpen());
    }
};

}  // namespace

// Runs the writer once and then reads the file table by table. The rows of Templates and Template
// Panes are computed from the configuration file, the imported topics from the topic library, and
// the rest is compared with literal rows.
TEST_F(SaveWizardResultsTest, ANewTitleHoldsItsSettingsTemplatesSamplePagesTopicsAndPictures)
{
    SetDistinctChoices();
    // Taken before the writer runs, so that the dates it stores cannot be earlier. They are
    // compared as text, which relies on a form that sorts in the order of time.
    const std::string start = DateTime::Now().ToText();
    ASSERT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
    EXPECT_TRUE(ui->messages().empty());
    EXPECT_FALSE(progress->IsShown());
    EXPECT_TRUE(drives.exists('D', "Titles/Shop.LDB"));

    // Wizard Info and Project Info: one row each.
    EXPECT_EQ(Rows("Wizard Info", kWizardInfoColumns), ExpectedWizardInfo());
    // The result ends with the shell's line end, so a date within the same second as the start
    // still compares as greater.
    const std::string modified = Query("SELECT \"Date Modified\" FROM \"Wizard Info\"");
    EXPECT_GE(modified, start);
    EXPECT_EQ(Rows("Project Info", "\"Creation Date\" = \"Last Save Time\", \"Creation Date\" >= '" + start +
                                       "', \"Last Autolink Time\" IS NULL, \"Build Directory\", \"Last Build Time\" IS NULL"),
              "1|1|1|D:\\Titles|1\n");

    // The templates of the configuration file, their panes in light yellow and white.
    const std::vector<TemplateDef> defs = ReadConfigFile(wizardRecord.WizardDir + "\\Tremlis.cfg");
    // Both strings are built from what ReadConfigFile returns, so this part checks that the
    // definitions reach the tables, not that the file is parsed correctly.
    std::string templates, panes;
    for (size_t t = 0; t < defs.size(); ++t) {
        // The counter of an empty table starts at 1, so the template at position 0 is expected
        // with Template ID 1.
        templates += std::to_string(t + 1) + "|" + defs[t].Name + "|" + std::to_string(defs[t].Panes.size()) + "|" +
                     defs[t].Bitmap + "|" + defs[t].Tag + "|" + (defs[t].HasMasterPane ? "-1" : "0") + "\n";
        // The bar at the end of each pane row is followed by nothing because the pane has no
        // background bitmap; the shell prints NULL and an empty text alike.
        for (const PaneDef& pane : defs[t].Panes)
            panes += std::to_string(t + 1) + "|" + pane.DefaultName + "|" + pane.Bitmap + "|" +
                     std::to_string(pane.Type) + "|" + (pane.IsMaster ? "-1" : "0") + "|" +
                     std::to_string(pane.ProjectWideID) + "|12648447|16777215|\n";
    }
    EXPECT_EQ(Rows("Templates"), templates);
    // Pane Info ID is left out of the columns, but the rows still come in stored order, so panes
    // written in another order than the configuration file's fail here.
    EXPECT_EQ(Rows("Template Panes", "\"Template ID\", \"Default Name\", Bitmap, Type, \"Is Master\", "
                                     "\"Project Wide ID\", NSRColor, SRColor, \"BackGround Bitmap\""),
              panes);

    // Three pages, made from the first three templates.
    EXPECT_EQ(Rows("Page Instances"), "1|homepage|Home Page|1|-1|0|0\n"
                                      "2|Item1|Item1|2|0|0|0\n"
                                      "3|Item2|Item2|3|0|0|0\n");

    // Five topics: the ordering instructions and the four imported samples.
    EXPECT_EQ(Rows("Topics", "\"Topic ID\", \"Topic Name\", \"Context String\", Type, Searchable, \"No Warning\", "
                             "\"No Delete\""),
              "1|INSTRUCTIONS|Instructions|1|-1|-1|-1\n"
              "2|T1|T1|1|-1|0|0\n3|T2|T2|1|-1|0|0\n4|T3|T3|1|-1|0|0\n5|T4|T4|1|-1|0|0\n");
    // Hex ends with a newline, so the NSR position is inserted before the last character: "4142"
    // and a newline has size 5, and inserting "|0" at 4 gives "4142|0" and the newline.
    EXPECT_EQ(Query("SELECT hex(Text), \"NSR Position\" FROM Topics WHERE \"Topic ID\" = 1"),
              Hex(SampleOrderInstructions()).insert(Hex(SampleOrderInstructions()).size() - 1, "|0"));
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // The number links the file to the topic: for n = 3, CAT3.RTF is imported here and
        // compared with the topic T3.
        const auto [text, nsr] = Imported(ResourceHost("CAT" + std::to_string(n) + ".RTF"));
        ASSERT_GT(nsr, 0);  // each sample keeps its title in the non-scrolling region
        EXPECT_EQ(Query("SELECT hex(Text) FROM Topics WHERE \"Topic Name\" = 'T" + std::to_string(n) + "'"), Hex(text));
        EXPECT_EQ(Query("SELECT \"NSR Position\" FROM Topics WHERE \"Topic Name\" = 'T" + std::to_string(n) + "'"),
                  std::to_string(nsr) + "\n");
    }

    // Three pictures, in baggage, pointing at the resources.
    EXPECT_EQ(Rows("Media Elements"), "1|CATALOG.SHG|E:\\Pandrel\\Resources\\|-1|0\n"
                                      "2|ITEM1.BMP|E:\\Pandrel\\Resources\\|-1|0\n"
                                      "3|ITEM2.BMP|E:\\Pandrel\\Resources\\|-1|0\n");

    // One pane per template pane; T1 to T4 in panes 1 and 2 of the items, each page's picture in its last pane.
    EXPECT_EQ(Query("SELECT pg.\"Context String\", p.\"Page Index\", p.Name, IFNULL(t.\"Topic Name\", '-'), "
                    "IFNULL(m.\"File Name\", '-'), IFNULL(p.EWString, '-'), IFNULL(p.Options, '-'), p.\"Non-scrolling\" "
                    "FROM Panes p JOIN \"Page Instances\" pg ON pg.\"Page ID\" = p.\"Page ID\" "
                    "LEFT JOIN Topics t ON t.\"Topic ID\" = p.\"Topic ID\" "
                    "LEFT JOIN \"Media Elements\" m ON m.ID = p.\"Media Element ID\" ORDER BY p.\"Pane ID\""),
              "homepage|1|Cover Picture|-|CATALOG.SHG|{ewl PXIMG,PXIMAGE, !CATALOG.SHG}||-1\n"
              "Item1|1|Description|T1|-|-|-|0\n"
              "Item1|2|Details|T2|-|-|-|0\n"
              "Item1|3|Picture|-|ITEM1.BMP|{ewl PXIMG,PXIMAGE, !ITEM1.BMP}||-1\n"
              "Item2|1|Description|T3|-|-|-|0\n"
              "Item2|2|Details|T4|-|-|-|0\n"
              "Item2|3|Picture|-|ITEM2.BMP|{ewl PXIMG,PXIMAGE, !ITEM2.BMP}||-1\n");
    // Each pane must point at a template pane that belongs to its own page's template and agrees
    // in name and type. A pane with a wrong Pane Info ID drops out of the join, and the count
    // falls below 1 + 3 + 3 = 7.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Panes p JOIN \"Page Instances\" pg ON pg.\"Page ID\" = p.\"Page ID\" "
                    "JOIN \"Template Panes\" tp ON tp.\"Pane Info ID\" = p.\"Pane Info ID\" "
                    "AND tp.\"Template ID\" = pg.\"Template ID\" AND tp.\"Default Name\" = p.Name "
                    "AND tp.Type = p.\"Pane Type\""),
              "7\n");

    for (const char* table : kUntouchedByTheWriter)
        EXPECT_EQ(Query(std::string("SELECT COUNT(*) FROM \"") + table + "\""), "0\n") << table;

    // The project stays open for the completion screen and the build.
    ASSERT_TRUE(p.IsOpen());
    // Moves to the first row explicitly, so the check does not depend on where the writer left the
    // record set.
    p.WizardInfo.MoveFirst();
    EXPECT_EQ(p.WizardInfo.Fields("Wizard Name").AsString(), "Catalog");
    EXPECT_FALSE(p.WizardInfo.Fields("Has TOC").AsBool());
}

// Changes the finished title in the shell as later work on it might, records the tables, runs the
// writer with other choices and compares. Whatever the writer is allowed to change is kept out of
// the records and checked by itself.
TEST_F(SaveWizardResultsTest, AnExistingTitleChangesOnlyWizardInfoTheInstructionsAndThePaneColours)
{
    MakeExistingTitle();
    // The second Wizard Info row and the UPDATE without a WHERE prepare a table that the writer
    // must bring back to one row with both flags at 0. The extra topic, page, browse group and
    // contents line are there to show that they survive.
    ASSERT_EQ(Query("UPDATE \"Template Panes\" SET NSRColor = 255, SRColor = 65280, \"BackGround Bitmap\" = 'BACK.BMP';"
                    "UPDATE Topics SET Text = 'edited in the Title Manager', \"No Warning\" = 0 WHERE \"Topic ID\" = 1;"
                    "INSERT INTO \"Wizard Info\" (\"Wizard Name\", \"Has TOC\", \"Import As Pages\") VALUES ('Other', -1, -1);"
                    "UPDATE \"Wizard Info\" SET \"Has TOC\" = -1, \"Import As Pages\" = -1;"
                    "INSERT INTO \"Browse Groups\" VALUES (1, 'Tour');"
                    "INSERT INTO \"Table of Contents\" VALUES ('Kettles', 2, 0);"
                    "INSERT INTO Topics (\"Topic Name\", \"Context String\", Text) VALUES ('Extra', 'Extra', 'more');"
                    "INSERT INTO \"Page Instances\" (\"Context String\", Title) VALUES ('Extra', 'Extra page');"),
              "");
    // The two colours and the background bitmap are missing here because the writer resets them;
    // all other columns of a template pane must stay as they are.
    const std::string templatePaneColumns =
        "\"Pane Info ID\", \"Template ID\", \"Default Name\", Bitmap, Type, \"Is Master\", \"Project Wide ID\"";
    std::map<std::string, std::string> before;
    for (const ProjectTable& table : kProjectTables)
        before[table.name] = Rows(table.name);
    // These two entries replace what the loop has just stored, so they must follow it. They leave
    // out the columns and the row that are expected to change.
    before["Template Panes"] = Rows("Template Panes", templatePaneColumns);
    before["Topics"] = Query("SELECT * FROM Topics WHERE \"Context String\" <> 'Instructions' ORDER BY rowid");

    SetDistinctChoices();
    wizardRecord.OrderInstructions = "{\\rtf1\\ansi Call us: 555-0100\\par}";
    ASSERT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
    EXPECT_TRUE(ui->messages().empty());
    EXPECT_FALSE(progress->IsShown());

    for (const ProjectTable& table : kProjectTables) {
        const std::string name = table.name;
        if (name == "Wizard Info")
            continue;
        // All tables are compared by the same few lines, so a failure needs the table's name to be
        // of use.
        SCOPED_TRACE(name);
        if (name == "Template Panes")
            EXPECT_EQ(Rows(name, templatePaneColumns), before[name]);
        else if (name == "Topics")
            EXPECT_EQ(Query("SELECT * FROM Topics WHERE \"Context String\" <> 'Instructions' ORDER BY rowid"), before[name]);
        else
            EXPECT_EQ(Rows(name), before[name]);
    }
    // DISTINCT folds equal rows together, so a single line comes back only if every pane has the
    // new values. One pane still holding 255 would add a second line.
    EXPECT_EQ(Query("SELECT DISTINCT NSRColor, SRColor, \"BackGround Bitmap\" FROM \"Template Panes\""),
              "12648447|16777215|\n");
    // Comparing the whole table also shows that the row 'Other' is gone and that Has TOC and
    // Import As Pages are back at 0.
    EXPECT_EQ(Rows("Wizard Info", kWizardInfoColumns), ExpectedWizardInfo());
    // The Instructions row keeps its Topic ID, holding the instructions unconverted.
    EXPECT_EQ(Query("SELECT \"Topic ID\", \"Topic Name\", Text, \"NSR Position\", \"No Warning\", \"No Delete\", Searchable, "
                    "Type FROM Topics WHERE \"Context String\" = 'Instructions'"),
              "1|INSTRUCTIONS|{\\rtf1\\ansi Call us: 555-0100\\par}|0|-1|-1|-1|1\n");
    EXPECT_TRUE(p.IsOpen());

    // And so at every Finish: the title build tells the topic by its row.
    CloseProject(p);
    // A second run on the same file would show a writer that deletes and adds the topic under a
    // new ID, or that adds a Wizard Info row each time.
    ASSERT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
    EXPECT_EQ(Query("SELECT \"Topic ID\" FROM Topics WHERE \"Context String\" = 'Instructions'"), "1\n");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM \"Wizard Info\""), "1\n");
}

// Each case spoils one thing in the installation, expects a failed run that leaves just the blank
// project, then repairs the damage and expects a full title. The cases share one fixture, so a
// repair must be complete before the next case starts.
TEST_F(SaveWizardResultsTest, AFailingStepOfANewTitleLeavesTheBlankProjectAndFinishCanBeRetried)
{
    // One way to make the writer fail: inject does the damage, repair undoes it, and mentions
    // lists the texts that the failure message must contain. Both functions get the fixture as an
    // argument, because they are built before the loop runs them.
    struct Case {
        const char* name;
        std::function<void(SaveWizardResultsTest&)> inject;
        std::function<void(SaveWizardResultsTest&)> repair;
        std::vector<std::string> mentions;
    };
    // Both files are read before any case touches them, as these bytes are what the repairs write
    // back.
    const std::string config = HostBytes(ConfigHost());
    const std::string cat3 = HostBytes(ResourceHost("CAT3.RTF"));
    const Case cases[] = {
        {"a sample topic missing",
         [](SaveWizardResultsTest& t) { std::filesystem::remove(t.ResourceHost("CAT3.RTF")); },
         [cat3](SaveWizardResultsTest& t) { std::ofstream(t.ResourceHost("CAT3.RTF"), std::ios::binary) << cat3; },
         {"E:\\Pandrel\\Resources\\CAT3.RTF", "File not found", "D:\\Titles\\Shop.PXA"}},
        {"no configuration file",
         [](SaveWizardResultsTest& t) { std::filesystem::remove(t.ConfigHost()); },
         [config](SaveWizardResultsTest& t) { std::ofstream(t.ConfigHost(), std::ios::binary) << config; },
         {"page templates", "Tremlis.cfg"}},
        {"a first template without a pane for the catalog picture",
         [](SaveWizardResultsTest& t) {
             // A header line, the count 3, then five lines for each template: name, bitmap, tag,
             // no master pane and no panes. The first page therefore has nowhere to show
             // CATALOG.SHG.
             std::ofstream(t.ConfigHost(), std::ios::binary | std::ios::trunc)
                 << "a,b,c,d\r\n3\r\nBare\r\nB\r\nT\r\n0\r\n0\r\nN2\r\nB\r\nT\r\n0\r\n0\r\nN3\r\nB\r\nT\r\n0\r\n0\r\n";
         },
         [config](SaveWizardResultsTest& t) { std::ofstream(t.ConfigHost(), std::ios::binary) << config; },
         {"CATALOG.SHG", "no pane"}},
    };
    const std::string blank = HostBytes(ResourceHost("BLANK.$$$"));
    const std::string blankDump = Sqlite(ResourceHost("BLANK.$$$"), ".dump");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages add up in the scripted display, and ExpectOneFailureMessage allows just one.
        ui->clear();
        c.inject(*this);
        EXPECT_FALSE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
        ExpectOneFailureMessage(c.mentions);
        // From the second case on, the title's place holds the complete title of the previous
        // retry, so this also shows that the blank project was copied over it before the step
        // failed.
        EXPECT_EQ(Dump(), blankDump);
        // Compared inside EXPECT_TRUE so that a mismatch prints the short text and not two whole
        // binary files. The dump above tells which rows differ.
        EXPECT_TRUE(HostBytes(TitleHost()) == blank) << "the file differs from the blank project";

        // A second Finish of the same run starts again from scratch.
        c.repair(*this);
        ui->clear();
        ASSERT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
        EXPECT_TRUE(ui->messages().empty());
        // Rows left over from the failed run would raise these counts above five topics and three
        // pages.
        EXPECT_EQ(Query("SELECT COUNT(*) FROM Topics; SELECT COUNT(*) FROM \"Page Instances\";"), "5\n3\n");
        // The next case must start with the project closed, as this one did.
        CloseProject(p);
    }
}

// The clash is found by PageHoldingInstructionsContext and, independently, by the writer. The test
// calls both: the first must name the page, the second must fail without changing a byte of the
// file.
TEST_F(SaveWizardResultsTest, APageWithTheInstructionsContextStringFailsAndLeavesTheExistingTitleAsItWas)
{
    MakeExistingTitle();
    EXPECT_EQ(PageHoldingInstructionsContext(wizardRecord), std::nullopt);
    // The page's context string differs from "Instructions" only in case, so the check must ignore
    // case. The changed colour is there to show a run that reset the colours before it failed.
    ASSERT_EQ(Query("UPDATE \"Template Panes\" SET NSRColor = 255;"
                    "INSERT INTO \"Page Instances\" (\"Context String\", Title) VALUES ('INSTRUCTIONS', 'Order Form');"),
              "");
    // The answer is the page's title, not its context string; before the page was added it was
    // nullopt.
    EXPECT_EQ(PageHoldingInstructionsContext(wizardRecord), std::optional<std::string>("Order Form"));
    const std::string dump = Dump();
    const std::string bytes = HostBytes(TitleHost());
    ui->clear();
    wizardRecord.OrderInstructions = "new instructions";

    // Finish looks for the page first; the writer on its own still refuses it whole.
    EXPECT_FALSE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
    ExpectOneFailureMessage({"The context string Instructions is already used"});
    EXPECT_EQ(Dump(), dump);  // the old Instructions topic, Wizard Info and colours are all still there
    EXPECT_TRUE(HostBytes(TitleHost()) == bytes) << "the file changed";
}

// The three renames leave the topic recognisable by its name alone, by its context string alone,
// and by both but in other letter case. In each pass one topic with the standard name and context
// string must remain.
TEST_F(SaveWizardResultsTest, TheInstructionsTopicIsReplacedWhicheverOfItsNameAndContextStringStillMatches)
{
    MakeExistingTitle();
    const std::string original = HostBytes(TitleHost());
    const char* const renames[] = {
        "UPDATE Topics SET \"Context String\" = 'Rules' WHERE \"Topic Name\" = 'INSTRUCTIONS';",
        "UPDATE Topics SET \"Topic Name\" = 'How to order' WHERE \"Context String\" = 'Instructions';",
        "UPDATE Topics SET \"Topic Name\" = 'instructions', \"Context String\" = 'INSTRUCTIONS' WHERE \"Topic Name\" = 'INSTRUCTIONS';",
    };
    for (const char* rename : renames) {
        SCOPED_TRACE(rename);
        // The project must be closed before its file is overwritten with the original bytes, which
        // undo the previous pass. On the first pass it is closed already.
        CloseProject(p);
        std::ofstream(TitleHost(), std::ios::binary | std::ios::trunc) << original;
        ASSERT_EQ(Query(rename), "");
        // The underscore stands for exactly one character, so the pattern finds T1 to T4 and not
        // the instructions topic under any of its names.
        const std::string samples = Query("SELECT * FROM Topics WHERE \"Topic Name\" LIKE 'T_' ORDER BY \"Topic ID\";");
        // Without this check, two empty results would count as untouched samples at the end of the
        // pass.
        ASSERT_NE(samples, "");
        ui->clear();
        wizardRecord.OrderInstructions = "new instructions";

        EXPECT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
        EXPECT_TRUE(ui->messages().empty());
        CloseProject(p);
        // Asks for the old and the new names together, so a renamed topic left beside the new one
        // would appear as a second line.
        EXPECT_EQ(Query("SELECT \"Topic Name\", \"Context String\", Text FROM Topics WHERE \"Topic Name\" = 'INSTRUCTIONS' "
                        "OR \"Context String\" IN ('Instructions', 'Rules') OR \"Topic Name\" = 'How to order';"),
                  "INSTRUCTIONS|Instructions|new instructions\n");
        EXPECT_EQ(Query("SELECT * FROM Topics WHERE \"Topic Name\" LIKE 'T_' ORDER BY \"Topic ID\";"), samples)
            << "no other topic is touched";
    }
}

// Without the table Wizard Info the project cannot be opened, so the run must end at that point.
// The message is compared whole, unlike in ExpectOneFailureMessage, and the file must keep its
// contents.
TEST_F(SaveWizardResultsTest, AProjectThatCannotBeOpenedStopsTheWriterAfterTheOpeningMessage)
{
    MakeExistingTitle();
    ASSERT_EQ(Query("DROP TABLE \"Wizard Info\";"), "");
    const std::string dump = Dump();
    EXPECT_FALSE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
    const std::vector<MessageRequest> messages = ui->messages();
    ASSERT_EQ(messages.size(), 1u);
    // The title is named without its extension: D:\Titles\Shop, not Shop.PXA.
    EXPECT_EQ(messages[0].text, "Error Opening Project D:\\Titles\\Shop. The project has no table \"Wizard Info\".");
    EXPECT_FALSE(progress->IsShown());
    EXPECT_FALSE(p.IsOpen());
    EXPECT_EQ(Dump(), dump);
}

TEST_F(SaveWizardResultsTest, ABlankProjectThatCannotBeCopiedIsReported)
{
    std::filesystem::remove(ResourceHost("BLANK.$$$"));
    EXPECT_FALSE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
    ExpectOneFailureMessage({"copying the blank project", "BLANK.$$$"});
    // The fixture creates only the folder Titles, so a file found here could only come from the
    // failed run.
    EXPECT_FALSE(drives.exists('D', "Titles/Shop.PXA"));
}

// With the usual three panes, the two topics and the picture each have a pane of their own. Here
// the item templates have two, so pane 2 must take both the second topic and the picture.
TEST_F(SaveWizardResultsTest, AnItemTemplateWithTwoPanesShowsTheSecondTopicAndThePictureInOnePane)
{
    // A template is name, bitmap, tag, master flag and pane count; each pane follows as bitmap,
    // type, name, master flag and project-wide ID. "Two" thus has two panes: "Words" of type 1,
    // the master, with ID 2, and "Both" of type 2 with ID 3.
    std::ofstream(ConfigHost(), std::ios::binary | std::ios::trunc)
        << "Catalog,Tremlis,1.0,Templates\r\nTemplates = 3\r\n"
           "Cover\r\nC.BMP\r\nMasterPane(1)\r\n-1\r\n1\r\nP.BMP\r\n2\r\nPicture\r\n-1\r\n1\r\n"
           "Two\r\nT.BMP\r\nMasterPane(1)\r\n-1\r\n2\r\nP.BMP\r\n1\r\nWords\r\n-1\r\n2\r\nP.BMP\r\n2\r\nBoth\r\n0\r\n3\r\n"
           "Other\r\nO.BMP\r\nMasterPane(1)\r\n-1\r\n2\r\nP.BMP\r\n1\r\nWords\r\n-1\r\n4\r\nP.BMP\r\n2\r\nBoth\r\n0\r\n5\r\n";
    ASSERT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
    // The picture goes to the last pane, so the row "Item1|2|T2|ITEM1.BMP" carries a topic and a
    // picture at once, while the home page's only pane has no topic.
    EXPECT_EQ(Query("SELECT pg.\"Context String\", p.\"Page Index\", IFNULL(t.\"Topic Name\", '-'), "
                    "IFNULL(m.\"File Name\", '-') FROM Panes p JOIN \"Page Instances\" pg ON pg.\"Page ID\" = p.\"Page ID\" "
                    "LEFT JOIN Topics t ON t.\"Topic ID\" = p.\"Topic ID\" "
                    "LEFT JOIN \"Media Elements\" m ON m.ID = p.\"Media Element ID\" ORDER BY p.\"Pane ID\""),
              "homepage|1|-|CATALOG.SHG\nItem1|1|T1|-\nItem1|2|T2|ITEM1.BMP\nItem2|1|T3|-\nItem2|2|T4|ITEM2.BMP\n");
}
