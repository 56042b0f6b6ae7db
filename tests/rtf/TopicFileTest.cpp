// Reading topic files: footnote values, the two regions, jumps, and files
// that word processors write by hand.
#include "rtf/TopicFile.h"

#include "RtfTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks how ReadTopicFile cuts an RTF text into topics at page ends, takes the footnotes at the
// start of a topic as its values, and splits the remaining paragraphs into a non-scrolling and a
// scrolling region. Jumps are collected from underlined text followed by a hidden context string.
// Input comes either from TestTopic values passed through WriteTestTopicFile, so that the fields
// set are the values expected, or from RTF typed out by hand. Regions are compared by the visible
// text of their paragraphs.
std::vector<std::string> Texts(const RtfDocument& doc)
{
    std::vector<std::string> texts;
    for (const RtfParagraph& p : doc.Paragraphs)
        texts.push_back(ParagraphText(p));
    return texts;
}

TEST(TopicFile, ValuesAndRegionsRoundTrip)
{
    TestTopic page;
    page.ContextString = "Item1";
    page.Title = "Kettles & {pots} 50% caf\xC3\xA9 \xE2\x82\xAC";
    page.Keywords = "K:red;blue;|A:shirts;";
    page.GroupList = "_2:00015;4;9;";
    // The backslashes are escaped in RTF and must come back single, like the braces in the title.
    page.EntryMacros = "MasterPane(1);PaneTopic(2,T2);C:\\x\\y";
    // The two paragraphs flagged true are expected in the non-scrolling region, the other two in
    // the scrolling one.
    page.Paragraphs = {TextParagraph("Heading", true), TextParagraph("Sub", true), TextParagraph("Body one"),
                       TextParagraph("Body two")};
    TestTopic placeholder;
    placeholder.ContextString = "__12_3";
    placeholder.EmbeddedWindow = "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}";
    placeholder.Paragraphs = {TextParagraph(placeholder.EmbeddedWindow, true)};
    TestTopic bare;   // no title, keywords, groups or macros: no such footnotes
    bare.ContextString = "T2";
    bare.Paragraphs = {TextParagraph("Just text")};

    // No values at all: an empty footnote paragraph. A footnote of the text
    // is the text's own, whatever its mark.
    TestTopic nameless;
    nameless.Paragraphs = {TextParagraph(""), TextParagraph("Cited")};
    std::string file = WriteTestTopicFile({page, placeholder, bare, nameless});
    // The note goes right behind the word, 5 being the length of "Cited". The word must occur in
    // the file, otherwise the position is meaningless.
    file.insert(file.rfind("Cited") + 5, "#{\\footnote\\pard\\plain # own note}");

    const std::vector<TopicFileEntry> topics = ReadTopicFile(file);
    ASSERT_EQ(topics.size(), 4u);

    const TopicFileEntry& a = topics[0];
    EXPECT_EQ(a.ContextString, page.ContextString);
    EXPECT_EQ(a.Title, page.Title);
    EXPECT_EQ(a.Keywords, page.Keywords);
    EXPECT_EQ(a.GroupList, page.GroupList);
    EXPECT_EQ(a.EntryMacros, page.EntryMacros);
    EXPECT_EQ(a.EmbeddedWindow, "");
    EXPECT_EQ(Texts(a.NonScrolling), (std::vector<std::string>{"Heading", "Sub"}));
    EXPECT_EQ(Texts(a.Scrolling), (std::vector<std::string>{"Body one", "Body two"}));
    // Each region is a document of its own and takes over the default font of the file. The
    // footnotes that held the topic's values are not copied into it.
    EXPECT_EQ(a.NonScrolling.DefaultFontFamily, "Arial");
    EXPECT_TRUE(a.NonScrolling.Footnotes.empty());
    // A page end only separates topics, so the last paragraph must not carry it into the region.
    for (const RtfParagraph& p : a.Scrolling.Paragraphs)
        EXPECT_FALSE(p.EndsPage);

    const TopicFileEntry& b = topics[1];
    EXPECT_EQ(b.ContextString, "__12_3");
    // The window text is expected twice: as a value of the topic, and still as the paragraph it
    // stands in.
    EXPECT_EQ(b.EmbeddedWindow, placeholder.EmbeddedWindow);
    EXPECT_EQ(b.Title, "");
    EXPECT_EQ(Texts(b.NonScrolling), (std::vector<std::string>{placeholder.EmbeddedWindow}));
    EXPECT_TRUE(b.Scrolling.Paragraphs.empty());

    const TopicFileEntry& c = topics[2];
    EXPECT_EQ(c.ContextString, "T2");
    // The joined string is empty only if all five values are.
    EXPECT_EQ(c.Title + c.Keywords + c.GroupList + c.EntryMacros + c.EmbeddedWindow, "");
    EXPECT_TRUE(c.NonScrolling.Paragraphs.empty());
    EXPECT_EQ(Texts(c.Scrolling), (std::vector<std::string>{"Just text"}));

    const TopicFileEntry& d = topics[3];
    // The note on "Cited" has the mark of a context string but stands behind text, so it must not
    // name the topic.
    EXPECT_EQ(d.ContextString, "");
    EXPECT_EQ(Texts(d.Scrolling), (std::vector<std::string>{"", "Cited"}));
    ASSERT_EQ(d.Scrolling.Footnotes.size(), 1u);
    EXPECT_EQ(d.Scrolling.Footnotes[0].Mark, "#");
    EXPECT_EQ(ParagraphText(d.Scrolling.Footnotes[0].Paragraphs.at(0)), "own note");
    // The index counts within the region's own list. The value footnotes of the earlier topics in
    // the same file do not shift it.
    EXPECT_EQ(d.Scrolling.Paragraphs[1].Runs.back().Footnote, 0);
}

TEST(TopicFile, Jumps)
{
    TestTopic topic;
    topic.ContextString = "Item1";
    RtfCharFormat boldUnderlined;
    boldUnderlined.Underline = RtfUnderline::Double;
    boldUnderlined.Bold = true;
    RtfCharFormat doubleUnderlined;
    doubleUnderlined.Underline = RtfUnderline::Double;
    RtfCharFormat hiddenTarget;
    hiddenTarget.Hidden = true;
    // Hot text may span runs of different format: "the " and "blue kettle" are joined because both
    // are underlined, and the hidden run after them supplies the target.
    RtfParagraph split;   // "See ", hot "the " and "blue kettle", target "T3", " too"
    split.AddRun("See ");
    split.AddRun("the ", doubleUnderlined);
    split.AddRun("blue kettle", boldUnderlined);
    split.AddRun("T3", hiddenTarget);
    split.AddRun(" too");
    // Two near misses: hidden text behind plain text, and underlined text with no hidden text
    // behind it. Neither may add to the four jumps expected.
    RtfParagraph notHot = TextParagraph("plain ");
    RtfCharFormat hidden;
    hidden.Hidden = true;
    notHot.AddRun("NotAJump", hidden);
    RtfCharFormat underlined;
    underlined.Underline = RtfUnderline::Single;
    notHot.AddRun(" underlined but no target", underlined);
    topic.Paragraphs = {JumpParagraph("", "Top", "homepage", "", RtfUnderline::Double),
                        split,
                        JumpParagraph("a ", "popup", "%T4"),
                        JumpParagraph("", "single", "*T2", "", RtfUnderline::Single),
                        notHot};
    // Moves the first paragraph into the non-scrolling region. Its jump must still be listed,
    // ahead of those from the scrolling region, whose first paragraph is now the split one.
    topic.Paragraphs[0].Format.KeepNext = true;

    const std::vector<TopicFileEntry> topics = ReadTopicFile(WriteTestTopicFile({topic}));
    ASSERT_EQ(topics.size(), 1u);
    const std::vector<TopicJump>& jumps = topics[0].Jumps;
    ASSERT_EQ(jumps.size(), 4u);
    // The targets written as "%T4" and "*T2" are expected without their leading character.
    const std::pair<std::string, std::string> expected[] = {
        {"Top", "homepage"}, {"the blue kettle", "T3"}, {"popup", "T4"}, {"single", "T2"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(jumps[i].HotText, expected[i].first) << i;
        EXPECT_EQ(jumps[i].ContextString, expected[i].second) << i;
    }
    // The hidden context string stays in the text, out of its visible part.
    EXPECT_EQ(ParagraphText(topics[0].Scrolling.Paragraphs[0]), "See the blue kettle too");
}

TEST(TopicFile, HandWrittenAndEmptyFiles)
{
    // Anchors at the start of a text paragraph, as authors type them in a
    // word processor; a final empty paragraph after the last page break.
    const std::string handWritten =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}}"
        "#{\\footnote # first}${\\footnote $ First topic} {\\b Heading}\\par\n"
        "Text with a {\\uldb link}{\\v second}.\\par\\page\n"
        "\\pard\\keepn #{\\footnote # second}\\par\n"
        "\\pard\\keepn Kept\\par\n"
        "\\pard After\\par\\page\n"
        "\\par}";
    const std::vector<TopicFileEntry> topics = ReadTopicFile(handWritten);
    ASSERT_EQ(topics.size(), 2u);
    EXPECT_EQ(topics[0].ContextString, "first");
    EXPECT_EQ(topics[0].Title, "First topic");
    // Here the anchors share a paragraph with text, so the paragraph stays and only the anchors
    // go. The blank that followed them is kept, hence " Heading".
    EXPECT_EQ(Texts(topics[0].Scrolling), (std::vector<std::string>{" Heading", "Text with a link."}));
    ASSERT_EQ(topics[0].Jumps.size(), 1u);
    EXPECT_EQ(topics[0].Jumps[0].ContextString, "second");
    EXPECT_EQ(topics[1].ContextString, "second");
    // The paragraph that held nothing but the footnote is dropped although it has \keepn, so
    // "Kept" is the whole region. The next \pard resets \keepn, which puts "After" in the other
    // one.
    EXPECT_EQ(Texts(topics[1].NonScrolling), (std::vector<std::string>{"Kept"}));
    EXPECT_EQ(Texts(topics[1].Scrolling), (std::vector<std::string>{"After"}));

    // A placeholder file without placeholders holds no topic.
    EXPECT_TRUE(ReadTopicFile(WriteTestTopicFile({})).empty());
    EXPECT_TRUE(ReadTopicFile("").empty());

    // A topic without a footnote paragraph has empty values but keeps its text.
    const std::vector<TopicFileEntry> plain = ReadTopicFile("{\\rtf1 Only text\\par}");
    // No page end is needed after the last topic; the end of the file closes it.
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].ContextString, "");
    EXPECT_EQ(Texts(plain[0].Scrolling), (std::vector<std::string>{"Only text"}));

    // Truncated and malformed files give what could be read.
    const std::string truncated = handWritten.substr(0, handWritten.find("Text with"));
    const std::vector<TopicFileEntry> cut = ReadTopicFile(truncated);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].ContextString, "first");
    // Surplus closing braces, a footnote that is never closed and a hex escape without hex digits:
    // the only demand is that nothing is thrown.
    EXPECT_NO_THROW(ReadTopicFile("}}{\\rtf1 #{\\footnote # x\\'zz"));
}

}  // namespace
