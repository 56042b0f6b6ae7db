// Pane substitution on a small fixture project.
#include "titlebuild/BuildText.h"
#include "titlebuild/PaneSubstitution.h"
#include "BuildFixture.h"

namespace {

class PaneSubstitution : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        ProjectInfo(0xE0FFFF);
        // Pane 1 a topic pane (the master), pane 2 a media pane, pane 3 a topic pane.
        layout = Template("", {{1, true}, {2, false}, {1, false}});
        page = Page("Item1", "Item 1", layout);
        t1 = Topic("T1", "T1");
        t2 = Topic("T2", "T2");
        Show(t1, page, 1);
        Show(t2, page, 3);
        ShowMedia(page, 2, "ITEM0.BMP");
        media = ShowMedia(page, 2, "ITEM1.BMP");
        mediaPane = PaneId(page, 2);
    }

    // Expands a Tag given here for the page.
    std::string Expand(const std::string& tag)
    {
        Change(p.Templates, "[Template ID] = ?", {layout}, {{"Tag", tag}});
        return ExpandPaneSubstitution(p, ShowMessage, page, layout);
    }

    std::int32_t layout = 0, page = 0, t1 = 0, t2 = 0, media = 0, mediaPane = 0;
};

}  // namespace

TEST_F(PaneSubstitution, Markers)
{
    const std::string mediaContext = "__" + std::to_string(mediaPane) + "_" + std::to_string(media);
    struct Case {
        std::string tag;
        std::string expanded;
    };
    const Case cases[] = {
        {"", ""},
        {"MasterPane(1)", "MasterPane(1)"},
        {"%1", "T1"},
        {"PaneTopic(2,%2)", "PaneTopic(2," + mediaContext + ")"},
        {"%3", "T2"},
        {"PaneColors(1,%A1,%B1)", "PaneColors(1,&HC0FFFF,&HFFFFFF)"},
        {"[%C1]", "[]"},
        {"%D0", "&HE0FFFF"},
        {"%Dx;", "&HE0FFFF;"},
        {"end%D", "end&HE0FFFF"},
        {"%1%2", "T1" + mediaContext},
        {"%12", "T12"},
        {"%a1", "%a1"},
        {"50% off", "50% off"},
        {"%0 and %", "%0 and %"},
        {"%%1", "%T1"},
        {"%%", "%%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Expand(c.tag), c.expanded) << c.tag;
    EXPECT_TRUE(ui->messages().empty());

    // A template that is not there, or has a Null Tag, gives the empty text.
    EXPECT_EQ(TemplateTag(p, layout + 100), "");
    EXPECT_EQ(ExpandPaneSubstitution(p, ShowMessage, page, layout + 100), "");
    Change(p.Templates, "[Template ID] = ?", {layout}, {{"Tag", Null}});
    EXPECT_EQ(ExpandPaneSubstitution(p, ShowMessage, page, layout), "");
}

TEST_F(PaneSubstitution, HexadecimalForm)
{
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "0"}, {255, "FF"}, {12648447, "C0FFFF"}, {16777215, "FFFFFF"}, {-1, "FFFFFFFF"}, {INT32_MIN, "80000000"}};
    for (const auto& [value, hex] : cases)
        EXPECT_EQ(HexForm(value), hex) << value;

    Change(p.TemplatePanes, "[Pane Info ID] > 0", {}, {{"NSRColor", -2}, {"SRColor", Null}});
    EXPECT_EQ(Expand("%A1,%B1"), "&HFFFFFFFE,&H");
}

TEST_F(PaneSubstitution, LookupsThatFindNoPaneOrTwo)
{
    struct Case {
        const char* tag;
    };
    for (const char* tag : {"%4", "%A4", "%Ax", "%A"}) {
        ui->clear();
        try {
            Expand(tag);
            ADD_FAILURE() << tag << " expanded";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), ErrNoCurrentRecord) << tag;
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{kNoPaneMatchMessage}) << tag;
        EXPECT_EQ(ui->messages().at(0).caption, "");
    }

    // Two panes at index 3: the digit marker takes the first row, a letter
    // marker the last, each after the message.
    Change(p.Panes, "[Pane ID] = ?", {mediaPane}, {{"Page Index", std::int16_t{3}}});
    Change(p.TemplatePanes, "[Pane Info ID] = ?",
           {p.Db->OpenRecordset("SELECT [Pane Info ID] FROM [Panes] WHERE [Pane ID]=" + std::to_string(mediaPane))
                .Fields(0)
                .Value()},
           {{"NSRColor", 255}});
    ui->clear();
    const std::string first = Expand("%3");
    EXPECT_EQ(Messages(), std::vector<std::string>{kTooManyPanesMessage});
    ui->clear();
    const std::string last = Expand("%A3");
    EXPECT_EQ(Messages(), std::vector<std::string>{kTooManyPanesMessage});
    EXPECT_EQ(first, "__" + std::to_string(mediaPane) + "_" + std::to_string(media)) << "the pane row first in key order";
    EXPECT_EQ(last, "&HC0FFFF") << "the last row: the topic pane made after the media pane";

    // Both markers in one Tag: each takes its own row and brings its own message.
    ui->clear();
    EXPECT_EQ(Expand("%3,%A3"), first + "," + last);
    EXPECT_EQ(Messages(), (std::vector<std::string>{kTooManyPanesMessage, kTooManyPanesMessage}));
}

// A replacement that brings its marker back ends with an error, not a hang.
TEST_F(PaneSubstitution, SelfReproducingMarker)
{
    const std::int32_t loop = Topic("LOOP", "%1");
    Show(loop, page, 1);
    try {
        Expand("MasterPane(%1)");
        ADD_FAILURE() << "expanded";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrInvalidProcedureCall);
        EXPECT_NE(std::string(e.what()).find("does not come to an end"), std::string::npos) << e.what();
    }
}

// The Topics cursor is left where it stood: on a row, or on none.
TEST_F(PaneSubstitution, TopicsCursorKeepsItsPlace)
{
    Recordset& topics = p.Topics;
    topics.Index("PrimaryKey");
    topics.Seek("=", t2);
    EXPECT_EQ(Expand("%1;%3"), "T1;T2");
    EXPECT_EQ(topics.Fields("Topic ID").AsLong(), t2);

    topics.MoveLast();
    topics.MoveNext();
    ASSERT_TRUE(topics.Eof());
    EXPECT_EQ(Expand("%1"), "T1");
    EXPECT_TRUE(topics.Eof());
    EXPECT_THROW(topics.Fields("Topic ID").Value(), RuntimeError);

    // Also after an error.
    topics.Seek("=", t1);
    EXPECT_THROW(Expand("%1%4"), RuntimeError);
    EXPECT_EQ(topics.Fields("Topic ID").AsLong(), t1);
}
