// The topic generators on small fixture projects, their files read back with
// the RTF reader.
#include "titlebuild/BuildTitle.h"
#include "titlebuild/PaneSubstitution.h"
#include "titlebuild/TopicLookups.h"
#include "titlebuild/TopicRtf.h"
#include "BuildFixture.h"
#include "support/TopicFileValues.h"

namespace {

// Seeds a small project through the fixture, has the generators write topic files into D:\Titles,
// and reads those files back to compare footnote values, text and messages. SetUp lays down two
// templates and the search and browse groups that the tests share; each test then adds its own
// pages, topics and media and links them to panes before it calls a generator. The generators take
// their input from the project's tables, so rows must be in place before the call. Page and
// secondary topics are written one file per topic, while the placeholders of all pages go into a
// single file. Failure tests check both what is reported or thrown and what is left on disk.
class TopicRtf : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        ProjectInfo(0);
        // In each pair the first value is the kind of pane, 1 for a topic and 2 for media, and the
        // second marks the master pane. This layout thus has a topic master pane, a second topic
        // pane that fills %2, and a media pane as pane 3. The cover layout below has one media
        // pane, which is the master.
        item = Template("MasterPane(1);PaneTopic(2,%2)", {{1, true}, {1, false}, {2, false}});
        cover = Template("MasterPane(1)", {{2, true}});
        SearchGroup(4, "Garden");
        SearchGroup(9, "Sale");
        BrowseGroup(2, "Chairs");
    }

    // The one topic of a topic file in the title directory.
    TopicOnPage TopicFile(const std::string& name)
    {
        std::vector<TopicOnPage> topics = TopicsOfFile(ReadTitles(name));
        // A non-fatal check, because the fatal gtest assertions cannot be used in a function that
        // returns a value. Without topics the helper returns an empty one, so the caller's
        // comparisons fail instead of indexing an empty vector.
        EXPECT_EQ(topics.size(), 1u) << name;
        return topics.empty() ? TopicOnPage{} : topics[0];
    }
    std::vector<TopicOnPage> Placeholders()
    {
        // Success is expected here, so tests of a failing walk call WritePagesRtf directly. Each
        // call writes the file anew from the current rows, which lets a test add pages and call
        // this again.
        EXPECT_TRUE(WritePagesRtf(p, ShowMessage, "D:\\Titles\\__Pages.RTF"));
        return TopicsOfFile(ReadTitles("__Pages.RTF"));
    }

    std::int32_t item = 0, cover = 0;
};

}  // namespace

// The page topic's group list: browse entry, then the search groups.
TEST_F(TopicRtf, GroupListsOfPageTopics)
{
    struct Case {
        std::int32_t browseGroup;
        std::int32_t position;
        std::vector<std::int32_t> searchGroups;
        std::string groupList;
    };
    // The browse position is multiplied by five and padded to at least five digits: 3 gives 00015,
    // and 30000 gives 150000, which is six digits and is not cut. Search groups follow as ";4;9;",
    // with a closing semicolon that a browse entry alone does not get. Without a browse group the
    // list starts with the semicolon, and with no groups at all it is empty.
    const Case cases[] = {
        {2, 3, {4, 9}, "_2:00015;4;9;"},
        {2, 0, {}, "_2:00000"},
        {2, 30000, {}, "_2:150000"},
        {0, 3, {4, 9}, ";4;9;"},
        {0, 0, {}, ""},
    };
    const std::int32_t single = Template("MasterPane(1)", {{1, true}});
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "P" + std::to_string(++n);
        const std::int32_t page = Page(name, "Page " + name, single);
        SetPage(page, {{"Browse Group ID", c.browseGroup}, {"Browse Group Position", c.position}});
        for (std::int32_t g : c.searchGroups)
            InSearchGroup(page, g);
        const std::int32_t topic = Topic("T" + name, "T" + name);
        // Pane 1 is the master pane of this layout, so showing the topic there is what makes it a
        // page topic. The file is named after the topic, TP1.RTF for instance, while its "#" value
        // is the page's P1.
        Show(topic, page, 1);
        ASSERT_TRUE(IsMasterPaneTopic(p, topic));
        WritePageTopicRtf(p, ShowMessage, "D:\\Titles", topic);
        const TopicOnPage file = TopicFile("T" + name + ".RTF");
        EXPECT_EQ(ValueOf(file, "+"), c.groupList) << name;
        EXPECT_EQ(ValueOf(file, "#"), name) << "the page's context string";
        EXPECT_EQ(ValueOf(file, "$"), "Page " + name);
    }
}

// Entry macros: the expanded Tag, then ";" and each entry command in query order.
TEST_F(TopicRtf, EntryMacroStrings)
{
    // An empty Tag shows that the separator belongs to the command, not to the Tag: A and B give
    // ";A;B" with a leading semicolon, and no commands give an empty string.
    const std::int32_t empty = Template("", {{1, true}});
    struct Case {
        std::int32_t layout;
        std::vector<std::string> commands;
        std::string macros;
    };
    const Case cases[] = {
        {empty, {"A", "B"}, ";A;B"},
        {empty, {}, ""},
        {item, {}, "MasterPane(1);PaneTopic(2,T2x)"},
        {item, {"Beep()", "Jump(x)", "Close()"}, "MasterPane(1);PaneTopic(2,T2x);Beep();Jump(x);Close()"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "E" + std::to_string(++n);
        const std::int32_t page = Page(name, name, c.layout);
        for (const std::string& command : c.commands)
            EntryCommand(page, command);
        const std::int32_t topic = Topic(name + "T", name + "T");
        Show(topic, page, 1);
        if (c.layout == item) {
            // Both cases with the item layout need a topic with the context string T2x in pane 2,
            // since %2 expands to it. The third case creates it that way; the fourth creates it
            // with T2x4 and changes the Context String afterwards, so two topics end up sharing
            // the string.
            const std::int32_t second = Topic(name + "S", n == 3 ? "T2x" : "T2x" + std::to_string(n));
            if (n != 3)
                Change(p.Topics, "[Topic ID] = ?", {second}, {{"Context String", "T2x"}});
            Show(second, page, 2);
        }
        WritePageTopicRtf(p, ShowMessage, "D:\\Titles", topic);
        EXPECT_EQ(ValueOf(TopicFile(name + "T.RTF"), "!"), c.macros) << name;
    }
}

TEST_F(TopicRtf, KeywordStrings)
{
    KeywordGroup(1, "Kinds", "K");
    KeywordGroup(2, "Articles", "A");
    const std::int32_t both = Page("Both", "Both", item);
    const std::int32_t second = Page("Second", "Second", item);
    const std::int32_t none = Page("None", "None", item);
    Keyword(both, 1, "red");
    Keyword(both, 2, "shirts");
    // Added after the row of the other group, yet expected next to "red": keywords are gathered by
    // group and keep their entry order within it, so "red" stays before "blue".
    Keyword(both, 1, "blue");
    Keyword(second, 2, "shirts");
    // Group 3 is not among the keyword groups, so this keyword has nowhere to appear and the
    // page's string stays empty.
    Keyword(none, 3, "orphan");
    EXPECT_EQ(KeywordString(p, both), "K:red;blue;|A:shirts;");
    EXPECT_EQ(KeywordString(p, second), "|A:shirts;") << "the separator goes by the group's place among all groups";
    EXPECT_EQ(KeywordString(p, none), "");
}

// Secondary topics: their own context string; the page's identity only as "@".
TEST_F(TopicRtf, SecondaryTopics)
{
    const std::int32_t page = Page("Item1", "Item 1", item);
    InSearchGroup(page, 4);
    InSearchGroup(page, 9);
    const std::int32_t master = Topic("T1", "T1");
    // The last argument is the searchable flag. This topic is not searchable, so it gets neither a
    // title nor a group list, although its page is in groups 4 and 9.
    const std::int32_t details = Topic("T2", "T2", false);
    const std::int32_t searchable = Topic("T3", "T3", true);
    // Searchable, but shown in no pane: with no page to take a title, groups or "@" reference
    // from, only its own context string is written. The first paragraph carries \keepn so that the
    // check further down can show it being removed.
    const std::int32_t alone = Topic("T4", "T4", true, "{\\rtf1\\ansi\\pard\\keepn Head\\par\\pard Body\\par}");
    const std::int32_t secondPage = Page("Item2", "Item 2", item);
    Show(master, page, 1);
    Show(details, page, 2);
    Show(searchable, secondPage, 2);
    InSearchGroup(secondPage, 9);
    struct Case {
        std::int32_t topic;
        const char* file;
        std::map<std::string, std::string> values;
    };
    // The whole map of values is compared, so a footnote that should not have been written fails
    // the case just as a wrong value does.
    const Case cases[] = {
        {details, "T2.RTF", {{"#", "T2"}, {"!", "@Item1"}}},
        {searchable, "T3.RTF", {{"#", "T3"}, {"!", "@Item2"}, {"$", "Item 2"}, {"+", ";9;"}}},
        {alone, "T4.RTF", {{"#", "T4"}}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(IsMasterPaneTopic(p, c.topic)) << c.file;
        WriteSecondaryTopicRtf(p, ShowMessage, "D:\\Titles", c.topic);
        EXPECT_EQ(TopicFile(c.file).Values, c.values) << c.file;
    }
    const TopicOnPage text = TopicFile("T4.RTF");
    ASSERT_EQ(text.Text.size(), 2u);
    EXPECT_EQ(ParagraphText(text.Text[1]), "Body");
    EXPECT_FALSE(text.Text[0].Format.KeepNext) << "the stored NSR position is 0";

    // The Topics cursor stays on the topic written.
    EXPECT_EQ(p.Topics.Fields("Topic ID").AsLong(), alone);
    // A page topic that is not searchable has no title.
    Change(p.Topics, "[Topic ID] = ?", {master}, {{"Searchable", false}});
    // Unlike a secondary topic, a page topic that is not searchable loses just the title: the
    // search groups 4 and 9 of its page are still listed.
    WritePageTopicRtf(p, ShowMessage, "D:\\Titles", master);
    EXPECT_EQ(TopicFile("T1.RTF").Values, (std::map<std::string, std::string>{
                                              {"#", "Item1"}, {"+", ";4;9;"}, {"!", "MasterPane(1);PaneTopic(2,T2)"}}));
}

TEST_F(TopicRtf, MasterPaneTopics)
{
    const std::int32_t a = Page("A", "A", item);
    const std::int32_t b = Page("B", "B", item);
    const std::int32_t shared = Topic("SHARED", "SHARED");
    // Pane 1 is the master pane and pane 2 is not, so the two rows disagree about the kind of
    // topic. The row for page A comes first and decides both the kind and the page returned, while
    // the count still covers both pages.
    Show(shared, a, 1);
    Show(shared, b, 2);
    EXPECT_TRUE(IsMasterPaneTopic(p, shared)) << "judged by its first pane row";
    EXPECT_EQ(PageOfTopic(p, shared), a);
    EXPECT_EQ(PagesShowingTopic(p, shared).Count, 2);
    const std::int32_t none = Topic("NONE", "NONE");
    EXPECT_FALSE(IsMasterPaneTopic(p, none));
    EXPECT_EQ(PageOfTopic(p, none), 0);
    EXPECT_TRUE(IsTopicInNoPane(p, none));
}

// The placeholder file: page placeholders for media master panes, media
// placeholders for the other media panes, fallbacks for pages without one.
TEST_F(TopicRtf, Placeholders)
{
    const std::int32_t home = Page("homepage", "Home Page", cover);
    const std::int32_t catalog = ShowMedia(home, 1, "CATALOG.SHG");
    const std::int32_t item1 = Page("Item1", "Item1", item);
    // The false argument is what leaves the paragraph of this placeholder without keep-with-next;
    // the other media use the default, as the home page's placeholder shows. The page has a topic
    // master pane, so it gets a media placeholder but no page placeholder.
    const std::int32_t picture = ShowMedia(item1, 3, "ITEM1.BMP", false);
    EntryCommand(home, "One()");
    EntryCommand(home, "Two()");
    EntryCommand(home, "Three()");
    // None of the panes is the master, so each page with this layout brings up the message and
    // gets a fallback placeholder besides the one for its picture. With one placeholder each for
    // the first two pages, that makes 1 + 1 + 2 + 2 = 6.
    const std::int32_t loose = Template("Loose(%3)", {{1, false}, {1, false}, {2, false}}, false);
    const std::int32_t page3 = Page("Loose", "Loose page", loose);
    // Position 3 would give "_2:00015" in a page topic. The fallback placeholder leaves the
    // position out and writes "_2", followed by the search groups.
    SetPage(page3, {{"Browse Group ID", 2}, {"Browse Group Position", 3}});
    InSearchGroup(page3, 4);
    InSearchGroup(page3, 9);
    const std::int32_t loosePicture = ShowMedia(page3, 3, "ITEM2.BMP");
    const std::int32_t page4 = Page("Next", "Next page", loose);
    const std::int32_t page4Picture = ShowMedia(page4, 3, "ITEM3.BMP");

    const std::vector<TopicOnPage> topics = Placeholders();
    ASSERT_EQ(topics.size(), 6u);
    EXPECT_EQ(topics[0].Values, (std::map<std::string, std::string>{{"#", "homepage"},
                                                                    {"$", "Home Page"},
                                                                    {"!", "MasterPane(1);One();Two();Three()"},
                                                                    {"@", "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}"}}));
    EXPECT_TRUE(topics[0].Text.at(0).Format.KeepNext);
    // A media placeholder is named from the pane's ID and the media element's ID, so pane 12 with
    // element 5 would be "__12_5". The IDs are looked up here because the database assigns them.
    // The macro of the fallback page must use the same name, or its %3 would point to no topic.
    const std::string itemPicture = "__" + std::to_string(PaneId(item1, 3)) + "_" + std::to_string(picture);
    EXPECT_EQ(topics[1].Values, (std::map<std::string, std::string>{{"#", itemPicture},
                                                                    {"@", "{ewl PXIMG,PXIMAGE, !ITEM1.BMP}"}}));
    EXPECT_FALSE(topics[1].Text.at(0).Format.KeepNext);
    const std::string looseMedia = "__" + std::to_string(PaneId(page3, 3)) + "_" + std::to_string(loosePicture);
    EXPECT_EQ(topics[2].Values, (std::map<std::string, std::string>{{"#", "Loose"},
                                                                    {"$", "Loose page"},
                                                                    {"!", "Loose(" + looseMedia + ")"},
                                                                    {"+", "_2;4;9;"}}))
        << "the fallback placeholder first, with the short browse entry";
    EXPECT_EQ(ValueOf(topics[3], "#"), looseMedia);
    EXPECT_EQ(ValueOf(topics[4], "#"), "Next");
    EXPECT_EQ(ValueOf(topics[4], "+"), "") << "the group list is built afresh for each page";
    EXPECT_EQ(ValueOf(topics[5], "#"), "__" + std::to_string(PaneId(page4, 3)) + "_" + std::to_string(page4Picture));
    EXPECT_EQ(Messages(), (std::vector<std::string>{kNoMasterPaneMessage, kNoMasterPaneMessage}));
    EXPECT_EQ(ui->messages().at(0).caption, "");
    (void)catalog;
}

TEST_F(TopicRtf, PlaceholderFileWithoutPlaceholders)
{
    // The single pane is a topic master pane, so the page needs neither a placeholder nor a
    // fallback, and the file is written without topics and without a message.
    const std::int32_t page = Page("Text", "Text", Template("MasterPane(1)", {{1, true}}));
    Show(Topic("T1", "T1"), page, 1);
    EXPECT_TRUE(Placeholders().empty());
    EXPECT_TRUE(ui->messages().empty());

    // A page without panes is told of, and the walk goes on.
    Page("Bare", "Bare", Template("", {}));
    // Comes after the page without panes, so its placeholder proves that the message did not end
    // the walk.
    const std::int32_t after = Page("After", "After", cover);
    ShowMedia(after, 1, "CATALOG.SHG");
    const std::vector<TopicOnPage> topics = Placeholders();
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(ValueOf(topics[0], "#"), "After");
    EXPECT_EQ(Messages(), (std::vector<std::string>{kPageWithoutPanesMessage}));
}

// An error during the page walk: its message, the placeholders written so far
// kept in a closed file, and false for the build.
TEST_F(TopicRtf, PlaceholderFileError)
{
    const std::int32_t home = Page("homepage", "Home Page", cover);
    ShowMedia(home, 1, "CATALOG.SHG");
    // The layout has one pane, so %4 matches none. The substitution reports that first, then the
    // engine's error ends the walk and is reported under the placeholder prefix, which gives two
    // messages in that order.
    const std::int32_t broken = Page("Broken", "Broken", Template("PaneTopic(%4)", {{2, true}}));
    ShowMedia(broken, 1, "ITEM1.BMP");
    // A valid page behind the broken one: its absence from the file shows that the walk stops at
    // the error and does not skip to the next page.
    const std::int32_t later = Page("Later", "Later", cover);
    ShowMedia(later, 1, "ITEM2.BMP");

    EXPECT_FALSE(WritePagesRtf(p, ShowMessage, "D:\\Titles\\__Pages.RTF"));
    ASSERT_EQ(ui->messages().size(), 2u);
    EXPECT_EQ(ui->messages()[0].text, kNoPaneMatchMessage);
    EXPECT_EQ(ui->messages()[1].text, std::string(kPlaceholderErrorMessage) + "No current record.");
    EXPECT_EQ(ui->messages()[1].caption, "Error");
    const std::vector<TopicOnPage> topics = TopicsOfFile(ReadTitles("__Pages.RTF"));
    ASSERT_EQ(topics.size(), 1u) << "the file was closed with the placeholder written before";
    EXPECT_EQ(ValueOf(topics[0], "#"), "homepage");

    // The placeholder file cannot be created.
    ui->clear();
    // The directory does not exist, so the failure comes before any page is handled. It still ends
    // in one message and a false result, not in an exception reaching the caller.
    EXPECT_FALSE(WritePagesRtf(p, ShowMessage, "D:\\Missing\\__Pages.RTF"));
    ASSERT_EQ(ui->messages().size(), 1u);
    EXPECT_TRUE(ui->messages()[0].text.starts_with(kPlaceholderErrorMessage)) << ui->messages()[0].text;
}

// A page topic whose page row is missing stops the generator with the engine's error.
TEST_F(TopicRtf, PageTopicWithoutPage)
{
    const std::int32_t page = Page("Gone", "Gone", item);
    const std::int32_t topic = Topic("T1", "T1");
    Show(topic, page, 1);
    // Only the page row is deleted. The pane row still links the topic to the page, so the
    // generator looks for a page that is no longer there.
    p.Db->Execute("DELETE * FROM [Page Instances] WHERE [Page ID]=" + std::to_string(page));
    try {
        WritePageTopicRtf(p, ShowMessage, "D:\\Titles", topic);
        // Reached only if nothing was thrown. Without it the test would pass the handler by and
        // miss a generator that accepts the missing page.
        ADD_FAILURE() << "written";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrNoCurrentRecord);
    }
    EXPECT_FALSE(InTitles("T1.RTF"));
}

TEST_F(TopicRtf, TopicFileThatCannotBeWritten)
{
    const std::int32_t topic = Topic("T1", "T1");
    try {
        // The topic generators let the error out to their caller, where WritePagesRtf turns it
        // into a message. The text must contain the full path, as it is what tells the user which
        // file failed.
        WriteSecondaryTopicRtf(p, ShowMessage, "D:\\Missing", topic);
        ADD_FAILURE() << "written";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrPathFileAccess);
        EXPECT_NE(std::string(e.what()).find("D:\\Missing\\T1.RTF"), std::string::npos) << e.what();
    }
}
