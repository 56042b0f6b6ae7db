// Find in Title and Replace in Title on the wizard's title: what is found
// where, and replacements that keep the jumps, their targets and the
// formatting, undone and redone row for row.
#include "TitleFixture.h"
#include "authoring/FindInTitle.h"
#include "authoring/PageEdits.h"
#include "engine/Dao.h"
#include "rtf/RtfReader.h"

#include <memory>

namespace {

// A topic text as a word processor writes it: "Copper" bold inside a
// sentence, a jump to Item2 (hot text, hidden target), a "{" and an e acute.
constexpr const char* kZitherRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 "
    "A {\\b Copp}er zither, see {\\ul zither}{\\v Item2}. Caf\\'e9 {\\{}zither\\par}";

class FindInTitleTest : public WizardTitle {
protected:
    // The pane with the lowest Page Index wins when a page has several of Pane Type 1. An empty
    // answer becomes 0, which a caller must rule out before using it as a topic's ID.
    std::int32_t TopicOf(const std::string& contextString)
    {
        const std::string id = Sql("SELECT \"Topic ID\" FROM Panes WHERE \"Page ID\" = " + std::to_string(PageId(contextString)) +
                                   " AND \"Pane Type\" = 1 ORDER BY \"Page Index\" LIMIT 1");
        return id.empty() ? 0 : std::stoi(id);
    }
    // An ID without a row reads as empty text. The text is copied out before the recordset is
    // closed.
    std::string TopicText(std::int32_t topicId)
    {
        Recordset rs = title.Project().Db->OpenRecordset("SELECT [Text] FROM [Topics] WHERE [Topic ID] = ?", dbOpenSnapshot,
                                                         dbForwardOnly, {topicId});
        const std::string text = rs.Eof() ? "" : rs.Fields(0).AsString();
        rs.Close();
        return text;
    }
    // Goes through title.Do, so a call adds an edit to the history. A test that counts edits or
    // compares dumps must take its starting values after its calls to this.
    void SetText(std::int32_t topicId, const std::string& rtf)
    {
        ASSERT_TRUE(title.Do(SetTopicText(topicId, rtf)).Ok());
    }
};

// The document's visible text and its hidden runs, paragraph by paragraph.
std::string Visible(const std::string& rtf)
{
    const RtfDocument document = ReadRtf(rtf);
    std::string text;
    for (const RtfParagraph& paragraph : document.Paragraphs)
        text += ParagraphText(paragraph) + "\n";
    return text;
}

// Runs with a Footnote of 0 or more are passed over. A ";" closes each hidden run, so "Item2;"
// means exactly one hidden run with exactly that text; a lost, doubled or split target would show.
std::string Hidden(const std::string& rtf)
{
    const RtfDocument document = ReadRtf(rtf);
    std::string text;
    for (const RtfParagraph& paragraph : document.Paragraphs)
        for (const RtfRun& run : paragraph.Runs)
            if (run.Footnote < 0 && paragraph.FormatOf(run).Hidden)
                text += std::string(paragraph.TextOf(run)) + ";";
    return text;
}

TEST(ReplaceInTopicText, KeepsJumpsTargetsAndFormatting)
{
    struct Case {
        const char* name;
        const char* find;
        const char* by;
        bool matchCase;
        int replaced;
        const char* visible;  // after, "" when unchanged
    };
    const Case cases[] = {
        {"every match, the jump's hot text too", "zither", "pot", false, 3,
         "A Copper pot, see pot. Caf\xc3\xa9 {pot\n"},
        {"letter case matched", "Zither", "pot", true, 0, ""},
        {"a match across the format change", "copper", "Brass", false, 1,
         "A Brass zither, see zither. Caf\xc3\xa9 {zither\n"},
        {"a jump's target is no text of the topic", "Item2", "Item1", false, 0, ""},
        {"braces and accents written as RTF", "caf\xc3\xa9 {", "}{\\ ", false, 1,
         "A Copper zither, see zither. }{\\ zither\n"},
        {"the hot text is never replaced by nothing", "zither", "", false, 2, "A Copper , see zither. Caf\xc3\xa9 {\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplacedText r = ReplaceInTopicText(kZitherRtf, c.find, c.by, {c.matchCase});
        EXPECT_EQ(r.Replaced, c.replaced);
        // Without a match the RTF must come back byte for byte, not read and written anew.
        if (c.replaced == 0) {
            EXPECT_EQ(r.Text, kZitherRtf);
            continue;
        }
        // Read back with a report first: an unescaped brace in the replacement would unbalance the
        // groups, and the comparisons below would then rest on a damaged document.
        RtfReadReport report;
        ReadRtf(r.Text, {}, &report);
        EXPECT_FALSE(report.Malformed) << r.Text;
        EXPECT_EQ(Visible(r.Text), c.visible) << r.Text;
        EXPECT_EQ(Hidden(r.Text), "Item2;") << r.Text;
    }
    // "Copp" stays bold, the replacement of a match that starts in it too.
    const RtfDocument after = ReadRtf(ReplaceInTopicText(kZitherRtf, "copper", "Brass").Text);
    ASSERT_FALSE(after.Paragraphs.empty());
    // The bold runs are joined before comparing, so it does not matter into how many runs the
    // reader splits the word. The result is "Brass" and not "Bras": the whole replacement takes
    // the format at the start of the match, though "er" was plain.
    std::string bold;
    for (const RtfRun& run : after.Paragraphs[0].Runs)
        if (after.Paragraphs[0].FormatOf(run).Bold)
            bold += after.Paragraphs[0].TextOf(run);
    EXPECT_EQ(bold, "Brass");
}

TEST_F(FindInTitleTest, FindsTitlesContextStringsAndVisibleTopicTextWithThePageThatShowsIt)
{
    const std::int32_t item1 = PageId("Item1");
    ASSERT_NE(item1, 0);
    ASSERT_NE(TopicOf("Item1"), 0);
    SetText(TopicOf("Item1"), kZitherRtf);
    // Changes the title and leaves the context string, so "Item2" is afterwards no page's title.
    ASSERT_TRUE(title.Do(RenamePage(PageId("Item2"), "Zither stand")).Ok());

    // The capitals match in any letter case. A topic gives one hit that carries its number of
    // matches, so the three in Item1's text and the one in Item2's title make two hits, in page
    // order.
    std::vector<FindHit> hits = FindInTitle(title.Project(), "ZITHER");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].PageId, item1);
    EXPECT_EQ(hits[0].Where, FoundIn::TopicText);
    EXPECT_EQ(hits[0].TopicId, TopicOf("Item1"));
    EXPECT_EQ(hits[0].Matches, 3);
    EXPECT_NE(hits[0].Excerpt.find("Copper zither"), std::string::npos) << hits[0].Excerpt;
    EXPECT_EQ(hits[1].PageId, PageId("Item2"));
    EXPECT_EQ(hits[1].Where, FoundIn::PageTitle);
    EXPECT_EQ(hits[1].Excerpt, "Zither stand");

    // With letter case matched, "ZITHER" in capitals stands nowhere in the title.
    EXPECT_TRUE(FindInTitle(title.Project(), "ZITHER", {true}).empty());
    // The hidden target of the jump is not found in the text; the page's context string is.
    hits = FindInTitle(title.Project(), "item2");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Where, FoundIn::ContextString);
    EXPECT_EQ(hits[0].PageId, PageId("Item2"));
    // An empty search text finds nothing, rather than matching at every position.
    EXPECT_TRUE(FindInTitle(title.Project(), "").empty());
}

TEST_F(FindInTitleTest, ATopicOnNoPageIsFoundWithoutAPage)
{
    // The inner IS NOT NULL is needed: in SQL, NOT IN over a list that holds a NULL is not true
    // for any row, so a single pane without a topic would make this query come back empty.
    const std::string id = Sql("SELECT \"Topic ID\" FROM Topics WHERE \"Topic ID\" NOT IN (SELECT \"Topic ID\" FROM Panes "
                               "WHERE \"Topic ID\" IS NOT NULL) ORDER BY \"Topic ID\" LIMIT 1");
    ASSERT_FALSE(id.empty()) << "the wizard's title has a topic on no page (the ordering instructions)";
    SetText(std::stoi(id), "{\\rtf1\\ansi Pay by zebra transfer.\\par}");
    const std::vector<FindHit> hits = FindInTitle(title.Project(), "zebra");
    ASSERT_EQ(hits.size(), 1u);
    // Page 0 marks a topic that no pane shows; the hit is then known by its TopicId.
    EXPECT_EQ(hits[0].PageId, 0);
    EXPECT_EQ(hits[0].TopicId, std::stoi(id));
}

TEST_F(FindInTitleTest, ReplaceIsOneEditUndoneAndRedoneRowForRow)
{
    const std::int32_t one = TopicOf("Item1"), two = TopicOf("Item2");
    SetText(one, kZitherRtf);
    SetText(two, "{\\rtf1\\ansi A zither on a stand.\\par}");
    const std::string titles = Sql("SELECT Title FROM \"Page Instances\" ORDER BY \"Page ID\"");
    // Taken after both SetText edits, so the replace alone lies between this dump and the later
    // one, and its undo must lead back exactly here.
    const std::string before = Dump();
    const std::size_t edits = title.History().Count();

    auto command = std::make_unique<ReplaceInTitleCommand>("zither", "teapot");
    // The pointer is taken before the move, as the counts are known only once the command has run.
    // It is good for as long as the title keeps the command.
    ReplaceInTitleCommand* replace = command.get();
    const Outcome outcome = title.Do(std::move(command));
    ASSERT_TRUE(outcome.Ok()) << outcome.Failure()->text;
    // Three matches in Item1's text and one in Item2's make 4, in 2 topics. They still count as
    // one edit below, so a single undo takes back both topics.
    EXPECT_EQ(replace->Replaced(), 4);
    EXPECT_EQ(replace->Topics(), 2);
    EXPECT_EQ(title.History().Count(), edits + 1);
    EXPECT_EQ(title.History().UndoText(), "Replace in Title");
    ExpectRelationsHold("after the replace");
    EXPECT_EQ(Visible(TopicText(two)), "A teapot on a stand.\n");
    EXPECT_EQ(Hidden(TopicText(one)), "Item2;");
    EXPECT_EQ(Sql("SELECT Title FROM \"Page Instances\" ORDER BY \"Page ID\""), titles);
    EXPECT_TRUE(FindInTitle(title.Project(), "zither").empty());
    const std::string after = Dump();

    ASSERT_TRUE(title.Undo().Ok());
    EXPECT_EQ(Dump(), before);
    ExpectRelationsHold("after its undo");
    ASSERT_TRUE(title.Redo().Ok());
    EXPECT_EQ(Dump(), after);

    // Found nowhere: refused, nothing changed, nothing to undo.
    const Outcome none = title.Do(std::make_unique<ReplaceInTitleCommand>("samovar", "urn"));
    ASSERT_FALSE(none.Ok());
    EXPECT_NE(none.Failure()->text.find("\"samovar\" is in no topic"), std::string::npos);
    EXPECT_EQ(Dump(), after);
    EXPECT_EQ(title.History().Count(), edits + 1);
}

}  // namespace
