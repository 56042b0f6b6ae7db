// Opening a title's project: the eighteen cursors, the two progress counts
// and their action texts, the group lists, and the opening error.
#include "project/AddContent.h"
#include "project/OpenProject.h"
#include "ProjectFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Has no extension: OpenProject adds .PXA to find the file, while its error message names the path
// as given here.
constexpr const char* kBase = "D:\\Titles\\Shop";

// The progress history as readable lines: "open 20", "action Loading Pages", "value 3", "close".
std::vector<std::string> History(const RecordingProgress& progress, size_t from = 0)
{
    std::vector<std::string> lines;
    const auto& events = progress.events();
    // With from set to LastOpen, the lines of the first count are left out.
    for (size_t i = from; i < events.size(); ++i) {
        const RecordingProgress::Event& e = events[i];
        switch (e.kind) {
        case RecordingProgress::Event::Open: lines.push_back("open " + std::to_string(static_cast<int>(e.number))); break;
        case RecordingProgress::Event::Action: lines.push_back("action " + e.text); break;
        case RecordingProgress::Event::Value: lines.push_back("value " + std::to_string(static_cast<int>(e.number))); break;
        case RecordingProgress::Event::Close: lines.push_back("close"); break;
        }
    }
    return lines;
}

// Where the second count starts: the last "open" of the history.
size_t LastOpen(const RecordingProgress& progress)
{
    const auto& events = progress.events();
    // The index is compared before it is lowered, so the unsigned i runs from the last event down
    // to 0 without wrapping, and an empty history takes no step.
    for (size_t i = events.size(); i-- > 0;)
        if (events[i].kind == RecordingProgress::Event::Open)
            return i;
    // With no "open" at all this is one past the last event, from which History gives no lines.
    return events.size();
}

class OpenProjectTest : public FakeInstallation {};

}  // namespace

TEST_F(OpenProjectTest, ABlankProjectCountsEighteenOfTwentyThenAnEmptyBarOfOne)
{
    CopyBlankToTitle();
    ASSERT_TRUE(OpenProject(p, kBase).Ok());

    // The first bar is opened for 20 but advanced 18 times, so it is not full when the second bar
    // takes its place.
    std::vector<std::string> expected = {"open 20", "action ", "value 0", "action Initializing Project Database"};
    for (int step = 1; step <= 18; ++step)
        expected.push_back("value " + std::to_string(step));
    // With no rows to load the bar is opened for 1 and not 0. The six action texts still appear,
    // and no step follows them.
    for (const char* line : {"open 1", "action ", "value 0", "action Loading Browse Groups", "action Loading Search Groups",
                             "action Loading Keyword Groups", "action Loading Pages", "action Loading Table of Contents",
                             "action Loading Media Elements"})
        expected.push_back(line);
    EXPECT_EQ(History(*progress), expected);
    EXPECT_TRUE(progress->IsShown());  // the caller closes it
    EXPECT_EQ(progress->Maximum(), 1);
    EXPECT_EQ(progress->Value(), 0);

    ASSERT_TRUE(p.IsOpen());
    EXPECT_EQ(p.Db->Name(), "D:\\Titles\\Shop.PXA");
    for (const ProjectTable& table : kProjectTables) {
        SCOPED_TRACE(table.name);
        // table.cursor is a pointer to a member, so this picks the cursor in p that belongs to the
        // named table. A table added to kProjectTables is covered without a change here.
        Recordset& cursor = p.*table.cursor;
        ASSERT_TRUE(cursor.IsOpen());
        EXPECT_EQ(cursor.Index(), "");  // no index chosen
        EXPECT_TRUE(cursor.Eof());
    }
    EXPECT_TRUE(ui->messages().empty());

    // Empty tables give empty lists.
    for (int kind : {0, 1, 2}) {
        const NamedIdList list = LoadGroupList(p, static_cast<GroupKind>(kind), GroupProgress::StepEachRow);
        EXPECT_EQ(list.Count, 0) << kind;
        EXPECT_TRUE(list.Entries.empty()) << kind;
    }
}

TEST_F(OpenProjectTest, TheLoadingCountIsTheSumOfGroupsContentsAndPagesWithoutMedia)
{
    CopyBlankToTitle();
    // 2 browse groups, 0 search groups, 3 keyword groups, 4 contents rows and 5 pages make 14. The
    // 6 media elements are stored to show that they are left out of the sum; with them it would be
    // 20.
    ASSERT_EQ(Sqlite(TitleHost(),
                     "INSERT INTO \"Browse Groups\" VALUES (1,'Tour'),(2,'Prices');"
                     "INSERT INTO \"Keyword Groups\" VALUES (5,'K5','k5'),(6,'K6','k6'),(7,'K7','k7');"
                     "INSERT INTO \"Table of Contents\" VALUES ('a',1,0),('b',2,1),('c',3,1),('d',4,0);"
                     "INSERT INTO \"Page Instances\" (\"Context String\") VALUES ('p1'),('p2'),('p3'),('p4'),('p5');"
                     "INSERT INTO \"Media Elements\" (\"File Name\") VALUES ('m1'),('m2'),('m3'),('m4'),('m5'),('m6');"),
              "");
    ASSERT_TRUE(OpenProject(p, kBase).Ok());

    // Steps 1 and 2 belong to the browse groups, 3 to 5 to the keyword groups, 6 to 10 to the
    // pages and 11 to 14 to the contents. The search groups show their text without a step because
    // they are empty, the media elements although they have rows.
    const std::vector<std::string> expected = {
        "open 14", "action ", "value 0",
        "action Loading Browse Groups", "value 1", "value 2",
        "action Loading Search Groups",
        "action Loading Keyword Groups", "value 3", "value 4", "value 5",
        "action Loading Pages", "value 6", "value 7", "value 8", "value 9", "value 10",
        "action Loading Table of Contents", "value 11", "value 12", "value 13", "value 14",
        "action Loading Media Elements"};
    EXPECT_EQ(History(*progress, LastOpen(*progress)), expected);
    EXPECT_EQ(progress->Maximum(), 14);
    EXPECT_EQ(progress->Value(), 14);

    // The walked cursors stand past their last rows; the media elements were not walked.
    EXPECT_TRUE(p.BrowseGroups.Eof());
    EXPECT_TRUE(p.KeywordGroups.Eof());
    EXPECT_TRUE(p.PageInstances.Eof());
    EXPECT_TRUE(p.TableOfContents.Eof());
    EXPECT_FALSE(p.MediaElements.Eof());
    // Not being past the end is not enough: the first file name shows that the cursor still stands
    // on its first row.
    EXPECT_EQ(p.MediaElements.Fields("File Name").AsString(), "m1");
}

// Between operations the open project holds no lock on the file beyond its
// lock file's: another connection opens and reads it, another program writes
// it, and the open project's cursors see what was written.
TEST_F(OpenProjectTest, OthersOpenReadAndWriteTheProjectBetweenOperations)
{
    CopyBlankToTitle();
    ASSERT_EQ(Sqlite(TitleHost(), "INSERT INTO \"Browse Groups\" VALUES (1,'Tour'),(2,'Prices');"
                                  "INSERT INTO \"Page Instances\" (\"Context String\") VALUES ('p1'),('p2'),('p3');"),
              "");
    ASSERT_TRUE(OpenProject(p, kBase).Ok());
    CloseProgress();
    EXPECT_EQ(LoadGroupList(p, GroupKind::Browse, GroupProgress::Quiet).Count, 2);

    // Opens the same file again while p stays open, right after a walk through one of p's cursors.
    // A lock left over from that walk could make the opening or the count below fail.
    auto second = DefaultWorkspace().OpenDatabase("D:\\Titles\\Shop.PXA");
    Recordset pages = second->OpenRecordset("Page Instances", dbOpenTable);
    EXPECT_EQ(CountRecords(pages), 3);
    pages.Close();
    second->Close();

    // The shell, a program of its own, waits for no lock.
    EXPECT_EQ(Sqlite(TitleHost(), "INSERT INTO \"Browse Groups\" VALUES (3,'Sale');"), "");
    // p was not opened again, so its browse cursor has to start over and read the row that the
    // other program stored. A list kept from the first load would still have two entries.
    const NamedIdList groups = LoadGroupList(p, GroupKind::Browse, GroupProgress::Quiet);
    ASSERT_EQ(groups.Count, 3);
    EXPECT_EQ(groups.Entries[2].Name, "Sale");
    // The page table was walked while the project was being opened, and writing to it must still
    // give no lock error. The empty output stands for success.
    EXPECT_EQ(Sqlite(TitleHost(), "UPDATE \"Page Instances\" SET \"Title\" = 'x';"), "");
}

TEST_F(OpenProjectTest, GroupListsComeInTheCursorsOrder)
{
    CopyBlankToTitle();
    // The keyword IDs are stored as 30, 10, 20, so that stored order and key order differ and the
    // checks below can tell which of the two was used.
    ASSERT_EQ(Sqlite(TitleHost(),
                     "INSERT INTO \"Browse Groups\" VALUES (9,'Tour'),(4,NULL);"
                     "INSERT INTO \"Search Groups\" VALUES (70,'Lamps');"
                     "INSERT INTO \"Keyword Groups\" VALUES (30,'C','c'),(10,'A','a'),(20,'B','b');"),
              "");
    ASSERT_TRUE(OpenProject(p, kBase).Ok());
    CloseProgress();

    const NamedIdList browse = LoadGroupList(p, GroupKind::Browse, GroupProgress::Quiet);
    ASSERT_EQ(browse.Count, 2);
    ASSERT_EQ(browse.Entries.size(), 2u);
    EXPECT_EQ(browse.Entries[0].Name, "Tour");
    EXPECT_EQ(browse.Entries[0].ID, 9);
    EXPECT_EQ(browse.Entries[1].Name, "");  // a Null name
    EXPECT_EQ(browse.Entries[1].ID, 4);

    const NamedIdList search = LoadGroupList(p, GroupKind::Search, GroupProgress::Quiet);
    ASSERT_EQ(search.Count, 1);
    EXPECT_EQ(search.Entries[0].Name, "Lamps");
    EXPECT_EQ(search.Entries[0].ID, 70);

    // Stored order without an index, the index's order once one is chosen;
    // with step the bar advances once a row.
    auto idsOf = [](const NamedIdList& list) {
        std::vector<std::int32_t> ids;
        for (const NamedIdEntry& e : list.Entries)
            ids.push_back(e.ID);
        return ids;
    };
    EXPECT_EQ(idsOf(LoadGroupList(p, GroupKind::Keyword, GroupProgress::Quiet)), (std::vector<std::int32_t>{30, 10, 20}));
    // The index is set on the project's own cursor. LoadGroupList keeps the choice it finds there,
    // so the same rows now come as 10, 20, 30.
    p.KeywordGroups.Index(kPrimaryKeyIndex);
    // A fresh bar starts at 0, so the three rows must bring its value to exactly 3.
    OpenProgress(10);
    const NamedIdList keywords = LoadGroupList(p, GroupKind::Keyword, GroupProgress::StepEachRow);
    EXPECT_EQ(idsOf(keywords), (std::vector<std::int32_t>{10, 20, 30}));
    EXPECT_EQ(keywords.Count, 3);
    EXPECT_EQ(progress->Value(), 3);
    EXPECT_TRUE(p.KeywordGroups.Eof());
}

TEST_F(OpenProjectTest, AnyOtherKindGivesAnEmptyListAndMovesNothing)
{
    CopyBlankToTitle();
    ASSERT_EQ(Sqlite(TitleHost(),
                     "INSERT INTO \"Browse Groups\" VALUES (1,'a'),(2,'b');"
                     "INSERT INTO \"Search Groups\" VALUES (3,'c'),(4,'d');"
                     "INSERT INTO \"Keyword Groups\" VALUES (5,'e','e'),(6,'f','f');"),
              "");
    ASSERT_TRUE(OpenProject(p, kBase).Ok());
    OpenProgress(10);
    Recordset* cursors[] = {&p.BrowseGroups, &p.SearchGroups, &p.KeywordGroups};
    std::vector<RecordBookmark> before;
    for (Recordset* c : cursors) {
        // Each cursor is put on the second of its two rows. A rewind would leave it on the first
        // and a full walk past the last, so either one would show in the bookmark.
        c->MoveFirst();
        c->MoveNext();
        before.push_back(c->Bookmark());
    }
    // Counted after OpenProgress, whose own events must not be mistaken for events of the calls
    // below.
    const size_t events = progress->events().size();

    // 3 is the first number after the three kinds, -1 lies below them and 100 far above. The cast
    // lets such numbers through, so LoadGroupList itself has to deal with them.
    for (int kind : {3, -1, 100}) {
        SCOPED_TRACE(kind);
        const NamedIdList list = LoadGroupList(p, static_cast<GroupKind>(kind), GroupProgress::StepEachRow);
        EXPECT_EQ(list.Count, 0);
        EXPECT_TRUE(list.Entries.empty());
    }
    EXPECT_EQ(progress->events().size(), events);
    EXPECT_EQ(progress->Value(), 0);
    // Bookmarks are compared and not field values, because they tell the exact row at which a
    // cursor stands.
    for (size_t i = 0; i < std::size(cursors); ++i)
        EXPECT_EQ(cursors[i]->Bookmark(), before[i]) << i;
}

TEST_F(OpenProjectTest, AnOpeningFailureIsReportedWithTheBasePathAndGivesFalse)
{
    struct Case {
        const char* name;
        // Runs after the title's file has been removed, and puts in place whatever the case needs.
        std::function<void(FakeInstallation&)> prepare;
        bool progressShown;  // the failure came after the progress window opened
        const char* text;
    };
    // The first two cases fail before the progress window opens and give the plain message. A
    // missing table is noticed after the window is up, so the window has to be closed again, and
    // the message goes on to name the table.
    const Case cases[] = {
        {"no project file", [](FakeInstallation&) {}, false, "Error Opening Project D:\\Titles\\Shop."},
        {"not a database", [](FakeInstallation& f) { f.drives.write('D', "Titles/Shop.PXA", "just some text\r\n"); }, false,
         "Error Opening Project D:\\Titles\\Shop."},
        {"a table missing",
         [](FakeInstallation& f) {
             f.CopyBlankToTitle();
             Sqlite(f.TitleHost(), "DROP TABLE \"Word Wheels\";");
         },
         true, "Error Opening Project D:\\Titles\\Shop. The project has no table \"Word Wheels\"."},
        {"the media table missing",
         [](FakeInstallation& f) {
             f.CopyBlankToTitle();
             Sqlite(f.TitleHost(), "DROP TABLE \"Media Elements\";");
         },
         true, "Error Opening Project D:\\Titles\\Shop. The project has no table \"Media Elements\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away what the case before left behind. If there is no file, as in the first round,
        // remove just returns false.
        std::filesystem::remove(TitleHost());
        c.prepare(*this);
        ui->clear();
        // A new recorder for each case, so that front() and back() below are the first and last
        // events of this one opening.
        progress = &InstallRecordingProgress();

        // OpenProject hands back an outcome, and ShowOutcome turns it into the message read from
        // ui below and into false for a failure.
        EXPECT_FALSE(ShowOutcome(OpenProject(p, kBase)));  // shown as the windows show it
        const std::vector<MessageRequest> messages = ui->messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.text);
        EXPECT_EQ(messages[0].caption, "");
        EXPECT_EQ(messages[0].buttons, MsgButtons::OK);
        EXPECT_EQ(messages[0].icon, MsgIcon::Exclamation);
        EXPECT_FALSE(progress->IsShown());
        const std::vector<std::string> history = History(*progress);
        // The empty test comes first because front() on an empty vector is undefined. Comparing
        // with progressShown checks both ways: a case without a window must also have no "open
        // 20".
        EXPECT_EQ(!history.empty() && history.front() == "open 20", c.progressShown);
        EXPECT_EQ(!history.empty() && history.back() == "close", c.progressShown);
        // Called here after a failed opening, and must leave p closed whichever step failed.
        CloseProject(p);
        EXPECT_FALSE(p.IsOpen());
    }
}

TEST_F(OpenProjectTest, OpeningAgainReplacesTheOpenProject)
{
    CopyBlankToTitle();
    ASSERT_TRUE(OpenProject(p, kBase).Ok());
    drives.mkdirs('D', "Other");
    // The second title has the same file name in another folder, so just the full path tells the
    // two apart.
    std::filesystem::copy_file(ResourceHost("BLANK.$$$"), drives.host('D') + "/Other/Shop.PXA");
    // There is no CloseProject in between: OpenProject itself has to give up the title that p
    // still holds.
    ASSERT_TRUE(OpenProject(p, "D:\\Other\\Shop").Ok());
    EXPECT_EQ(p.Db->Name(), "D:\\Other\\Shop.PXA");
    EXPECT_TRUE(p.Topics.IsOpen());
    CloseProject(p);
    EXPECT_FALSE(p.IsOpen());
    EXPECT_FALSE(p.Topics.IsOpen());
}

// Two titles open side by side in one process, as the Title Manager holds
// them: a page and a topic added to one leave the other's rows as they were.
TEST_F(OpenProjectTest, TwoTitlesOpenAtOnceKeepTheirOwnRows)
{
    CopyBlankToTitle();
    drives.mkdirs('D', "Other");
    std::filesystem::copy_file(ResourceHost("BLANK.$$$"), drives.host('D') + "/Other/Shop.PXA");
    // Cursors are members of ProjectDatabase, so this second object has a set of its own and the
    // moves made on p do not touch it.
    ProjectDatabase other;
    ASSERT_TRUE(OpenProject(p, kBase).Ok());
    ASSERT_TRUE(OpenProject(other, "D:\\Other\\Shop").Ok());
    CloseProgress();

    // Returns the ID of the new page and leaves the page cursor on its row. The check below reads
    // the ID from there before the rows are counted.
    const std::int32_t page = AddPage(p, "kettle", "Copper Kettle", 0);
    EXPECT_GT(AddTopic(p, "KETTLE", "kettleText", true, "{\\rtf1 Copper\\par}", 0), 0);
    EXPECT_EQ(p.PageInstances.Fields("Page ID").AsLong(), page);
    EXPECT_EQ(CountRecords(p.PageInstances), 1);
    EXPECT_EQ(CountRecords(p.Topics), 1);
    EXPECT_EQ(CountRecords(other.PageInstances), 0);
    EXPECT_EQ(CountRecords(other.Topics), 0);
    // The other title takes the same names: nothing of the first is in the way.
    EXPECT_TRUE(IsContextStringFree(other, "kettle"));
    // Both topics are called KETTLE, so their texts, Copper and Tin, are what shows at the end
    // which title a row was written to.
    EXPECT_GT(AddTopic(other, "KETTLE", "kettleText", true, "{\\rtf1 Tin\\par}", 0), 0);

    // Both projects are closed before the files are read from outside, so the queries see their
    // final state.
    CloseProject(p);
    CloseProject(other);
    EXPECT_EQ(Sqlite(TitleHost(), "SELECT Title FROM \"Page Instances\""), "Copper Kettle\n");
    // The other title had a topic added but no page, so the page added to p must not turn up here.
    EXPECT_EQ(Sqlite(drives.host('D') + "/Other/Shop.PXA", "SELECT COUNT(*) FROM \"Page Instances\""), "0\n");
    EXPECT_EQ(Sqlite(drives.host('D') + "/Other/Shop.PXA", "SELECT Text FROM Topics"), "{\\rtf1 Tin\\par}\n");
}
