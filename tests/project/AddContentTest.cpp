// Adding pages with their panes, topics and media elements to the open
// project, the two checks that keep names and context strings unique, and
// placing a topic in a pane.
#include "project/AddContent.h"
#include "project/InstallTemplates.h"
#include "project/OpenProject.h"
#include "ProjectFixture.h"
#include "project/SetPaneTopic.h"

#include <gtest/gtest.h>

namespace {

// The tests change the project through its open recordsets in p and check the result mostly with
// statements run on the title's file, so they see what was really stored and not just what a
// cursor holds.
class AddContentTest : public FakeInstallation {
protected:
    // Opens a copy of the blank project after the statements have run on it.
    void OpenTitle(const std::string& sql = "")
    {
        CopyBlankToTitle();
        // The statements have to run before the project is opened, so that its recordsets start
        // out with their rows. They print nothing when they succeed, so any output is a failure.
        if (!sql.empty()) {
            ASSERT_EQ(Sqlite(TitleHost(), sql), "");
        }
        ASSERT_TRUE(OpenProject(p, "D:\\Titles\\Shop").Ok());
        CloseProgress();
    }

    // The panes get the types 1, 2, 3 and so on in the order of their names, so a pane stored in
    // the wrong order also shows a wrong type.
    static TemplateDef Template(const std::string& name, std::vector<std::string> paneNames)
    {
        TemplateDef def;
        def.Name = name;
        std::uint8_t type = 1;
        for (const std::string& pane : paneNames)
            def.Panes.push_back({pane, pane + ".BMP", type++, false, 0});
        return def;
    }

    // Gives one line for each row, with the columns separated by a bar and NULL or empty text as
    // nothing between two bars.
    std::string Query(const std::string& sql) const { return Sqlite(TitleHost(), sql); }
};

}  // namespace

TEST_F(AddContentTest, APageWithoutContextStringOrTitleIsNamedAfterItsPageId)
{
    // The counter gives the next page the ID 7.
    OpenTitle("INSERT INTO \"Page Instances\" (\"Page ID\") VALUES (6); DELETE FROM \"Page Instances\";");
    const std::int32_t templateId = CreateTemplate(p, Template("Plain", {}));

    // With nothing given, the names build on each other: page 7 gets the context string _P7, and
    // the title is then made from that context string.
    EXPECT_EQ(AddPage(p, "", "", templateId), 7);
    Recordset& pages = p.PageInstances;
    EXPECT_EQ(pages.Fields("Page ID").AsLong(), 7);  // the new page is current
    EXPECT_EQ(pages.Fields("Context String").AsString(), "_P7");
    EXPECT_EQ(pages.Fields("Title").AsString(), "Untitled Page _P7");

    const std::int32_t home = AddPage(p, "homepage", "", templateId);
    EXPECT_EQ(home, 8);
    // A context string that was given is used for the title in the same way. The name "homepage"
    // does not make this the home page: the flag stays 0 in the rows below.
    EXPECT_EQ(pages.Fields("Title").AsString(), "Untitled Page homepage");
    AddPage(p, "Item1", "Lamps", templateId);

    EXPECT_EQ(Query("SELECT \"Page ID\", \"Context String\", Title, \"Template ID\", \"Is Home Page\" "
                    "FROM \"Page Instances\" ORDER BY 1"),
              "7|_P7|Untitled Page _P7|" + std::to_string(templateId) + "|0\n" +
                  "8|homepage|Untitled Page homepage|" + std::to_string(templateId) + "|0\n" +
                  "9|Item1|Lamps|" + std::to_string(templateId) + "|0\n");
}

TEST_F(AddContentTest, APageGetsOnePaneForEachPaneOfItsTemplateInOrder)
{
    OpenTitle();
    // A second template whose pane must not turn up on the page: panes are taken by template, not
    // from the whole table.
    CreateTemplate(p, Template("Other", {"Elsewhere"}));
    const std::int32_t three = CreateTemplate(p, Template("Three", {"Words", "Details", "Picture"}));
    const std::int32_t pageId = AddPage(p, "Item1", "Item1", three);

    // Each pane is joined to its template pane by name, so the fifth column is 1 when the pane
    // points to the right template pane. Topic and media element start as 0, and EWString as NULL.
    const std::string panes = Query(
        "SELECT p.\"Page ID\", p.\"Page Index\", p.Name, p.\"Pane Type\", p.\"Pane Info ID\" = t.\"Pane Info ID\", "
        "p.\"Topic ID\", p.\"Media Element ID\", p.EWString IS NULL, p.\"Non-scrolling\" "
        "FROM Panes p JOIN \"Template Panes\" t ON t.\"Default Name\" = p.Name ORDER BY p.\"Pane ID\"");
    const std::string id = std::to_string(pageId);
    EXPECT_EQ(panes, id + "|1|Words|1|1|0|0|1|0\n" + id + "|2|Details|2|1|0|0|1|0\n" + id + "|3|Picture|3|1|0|0|1|0\n");

    // The last pane the page received is the Panes cursor's last-modified row.
    Recordset& cursor = p.Panes;
    // Adding a pane does not promise to make it current, so the cursor is moved to the
    // last-modified row before its fields are read.
    cursor.Bookmark(cursor.LastModified());
    EXPECT_EQ(cursor.Fields("Page Index").AsInteger(), 3);
    EXPECT_EQ(cursor.Fields("Name").AsString(), "Picture");
}

TEST_F(AddContentTest, ATemplateWithoutPanesGivesNoPaneAndLeavesTheLastModifiedPane)
{
    OpenTitle();
    const std::int32_t none = CreateTemplate(p, Template("Empty", {}));
    const std::int32_t two = CreateTemplate(p, Template("Two", {"A", "B"}));
    Recordset& panes = p.Panes;

    AddPage(p, "first", "", none);
    // Callers that want the new page's last pane must know that there is one: before any pane was
    // added this throws, and after a page without panes it still gives the pane of an earlier
    // page.
    EXPECT_THROW(panes.LastModified(), RuntimeError);  // no pane was ever added

    AddPage(p, "second", "", two);
    const RecordBookmark lastPane = panes.LastModified();
    const std::int32_t empty = AddPage(p, "third", "", none);
    EXPECT_EQ(panes.LastModified(), lastPane);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Panes WHERE \"Page ID\" = " + std::to_string(empty)), "0\n");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Panes"), "2\n");
}

TEST_F(AddContentTest, ATopicIsRefusedForATakenContextStringFirstThenForATakenName)
{
    OpenTitle("INSERT INTO \"Page Instances\" (\"Context String\") VALUES ('Item1');"
              "INSERT INTO Topics (\"Topic Name\", \"Context String\") VALUES ('T1', 'first');");
    struct Case {
        const char* name;
        std::string topicName, contextString;
        std::int32_t result;
        const char* index;  // the Topics cursor's index afterwards: the name is looked up only second
    };
    // The cases share one open project, so the last one has to stay last: its name lookup leaves
    // an index chosen on the Topics cursor, and the cases expecting none would fail after it.
    const Case cases[] = {
        {"a page has the context string in another case", "Fresh", "ITEM1", kContextStringTaken, ""},
        {"a topic has it in another case", "Fresh", "First", kContextStringTaken, ""},
        {"both taken: the context string is tested first", "T1", "item1", kContextStringTaken, ""},
        {"a fresh context string and a taken name", "T1", "second", kTopicNameTaken, kPrimaryKeyIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddTopic(p, c.topicName, c.contextString, true, "text", 0), c.result);
        // A refusal adds no row, so the topic inserted at the start remains the only one.
        EXPECT_EQ(Query("SELECT COUNT(*) FROM Topics"), "1\n");
        EXPECT_EQ(p.Topics.Index(), c.index);
    }
}

TEST_F(AddContentTest, ANewTopicIsStoredAndMadeCurrent)
{
    OpenTitle();
    const std::int32_t id = AddTopic(p, "T1", "T1", true, "{\\rtf1 Lamp}", 42);
    ASSERT_GT(id, 0);
    Recordset& topics = p.Topics;
    EXPECT_EQ(topics.Fields("Topic ID").AsLong(), id);
    EXPECT_EQ(topics.Index(), kPrimaryKeyIndex);
    // Adding must move the cursor on from the first topic, which was current until now.
    const std::int32_t second = AddTopic(p, "T2", "T2", false, "", 0);
    EXPECT_EQ(topics.Fields("Topic ID").AsLong(), second);
    EXPECT_EQ(topics.LastModified(), topics.Bookmark());
    // True is stored as -1 and false as 0, as the Searchable column shows for the two topics.
    EXPECT_EQ(Query("SELECT \"Topic ID\", \"Topic Name\", \"Context String\", Type, Searchable, Text, "
                    "\"NSR Position\", \"No Warning\", \"No Delete\" FROM Topics ORDER BY 1"),
              std::to_string(id) + "|T1|T1|1|-1|{\\rtf1 Lamp}|42|0|0\n" + std::to_string(second) + "|T2|T2|1|0||0|0|0\n");
}

TEST_F(AddContentTest, ContextStringsAreComparedAsValuesNeverAsStatements)
{
    OpenTitle("INSERT INTO Topics (\"Topic Name\", \"Context String\") VALUES ('a', 'it''s \"x\" [y]');"
              "INSERT INTO \"Page Instances\" (\"Context String\") VALUES ('Page1'), ('Page2');");
    // Both cursors are put on a known row, the pages on their second, so that a check that moved
    // either would be noticed below.
    p.Topics.MoveFirst();
    p.PageInstances.MoveFirst();
    p.PageInstances.MoveNext();
    const RecordBookmark topic = p.Topics.Bookmark();
    const RecordBookmark page = p.PageInstances.Bookmark();

    // The first three match a stored string once case is ignored. The others contain quotes,
    // brackets or pieces of SQL that would change a statement they were pasted into, or are merely
    // empty or the start of a stored string, and all of these are free.
    const std::pair<std::string, bool> cases[] = {
        {"IT'S \"X\" [Y]", false},
        {"it's \"x\" [y]", false},
        {"page2", false},
        {"' OR 1=1 --", true},
        {"\" OR \"1\"=\"1", true},
        {"x') OR ('1'='1", true},
        {"[Context String]", true},
        {"", true},
        {"Page", true},
    };
    for (const auto& [context, free] : cases)
        EXPECT_EQ(IsContextStringFree(p, context), free) << context;

    EXPECT_EQ(p.Topics.Bookmark(), topic);
    EXPECT_EQ(p.PageInstances.Bookmark(), page);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Topics; SELECT COUNT(*) FROM \"Page Instances\";"), "1\n2\n");
}

TEST_F(AddContentTest, TheTopicNameCheckSeeksByNameAndChoosesThePrimaryKeyAgain)
{
    OpenTitle("INSERT INTO Topics (\"Topic Name\", \"Context String\") VALUES ('T1', 'a'), ('T2', 'b');");
    Recordset& topics = p.Topics;
    EXPECT_FALSE(IsTopicNameFree(p, "T2"));
    EXPECT_EQ(topics.Index(), kPrimaryKeyIndex);
    // Unlike the context string check, this one moves the Topics cursor: a caller that needs its
    // current topic afterwards has to keep a bookmark.
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T2");  // where the seek left it

    EXPECT_TRUE(IsTopicNameFree(p, "T3"));
    EXPECT_EQ(topics.Index(), kPrimaryKeyIndex);
    EXPECT_TRUE(IsTopicNameFree(p, "a"));  // context strings are not names
}

TEST_F(AddContentTest, MediaElementsAreMciForVideoAndSoundOnly)
{
    OpenTitle();
    // What counts is the ending .avi or .wav in any case, dot included: ".wav" alone qualifies,
    // "WAV" without a dot does not, and neither does a name with .avi in the middle.
    const std::pair<std::string, int> cases[] = {
        {"movie.Avi", -1}, {"TUNE.wav", -1}, {"Clip.AVI", -1}, {".wav", -1},
        {"ITEM1.BMP", 0},  {"WAV", 0},       {"AVI", 0},       {"clip.avi.bmp", 0}, {"movie.avi2", 0},
    };
    std::string expected;
    for (const auto& [name, mci] : cases) {
        const std::int32_t id = AddMediaElement(p, "E:\\Pandrel\\Resources\\", name, true);
        Recordset& media = p.MediaElements;
        EXPECT_EQ(media.Fields("ID").AsLong(), id) << name;
        EXPECT_EQ(media.Fields("MCI").AsBool(), mci != 0) << name;
        expected += std::to_string(id) + "|" + name + "|E:\\Pandrel\\Resources\\|-1|" + std::to_string(mci) + "\n";
    }
    // The nine cases above took the IDs 1 to 9, so this one is 10. It is still MCI although it
    // lies outside the baggage: the two flags do not depend on each other.
    AddMediaElement(p, "D:\\Media\\", "loose.wav", false);
    expected += "10|loose.wav|D:\\Media\\|0|-1\n";
    EXPECT_EQ(Query("SELECT ID, \"File Name\", Path, \"In Baggage\", MCI FROM \"Media Elements\" ORDER BY ID"), expected);
}

TEST_F(AddContentTest, APaneTopicIsSetByPageAndPlaceAlone)
{
    OpenTitle();
    const std::int32_t two = CreateTemplate(p, Template("Two", {"A", "B"}));
    const std::int32_t first = AddPage(p, "p1", "", two);
    const std::int32_t second = AddPage(p, "p2", "", two);
    // Pages and places are set out of order, and the topic numbers belong to no stored topic: only
    // the page ID and the place, counted from 1, choose the pane.
    SetPaneTopic(p, 31, second, 2);
    SetPaneTopic(p, 32, first, 1);
    // Without a matching pane the call does nothing and reports no error, so neither 33 nor 34
    // appears in the rows below.
    SetPaneTopic(p, 33, first, 3);   // no such pane
    SetPaneTopic(p, 34, 999, 1);     // no such page
    EXPECT_EQ(Query("SELECT \"Page ID\", \"Page Index\", \"Topic ID\" FROM Panes ORDER BY \"Pane ID\""),
              std::to_string(first) + "|1|32\n" + std::to_string(first) + "|2|0\n" + std::to_string(second) + "|1|0\n" +
                  std::to_string(second) + "|2|31\n");
}
