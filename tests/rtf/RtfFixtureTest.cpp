// The reader on documents as word processors write them. The LibreOffice
// fixtures were converted from the .fodt files beside them with
// "soffice --headless --convert-to rtf"; the others imitate other writers.
#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reads whole RTF fixture files with ReadRtf and checks the resulting document against text and
// formatting written out by hand. A test loads its file through ReadFixtureDocument, compares the
// paragraph texts as one list, then looks up single runs by their text, or by position where the
// text is not unique, to check their formats. Expected strings are UTF-8 whatever code page a
// fixture uses. Tests share no state, and the document dump attached to many checks shows what the
// reader made of the file.
std::vector<std::string> Texts(const RtfDocument& doc)
{
    std::vector<std::string> texts;
    for (const RtfParagraph& p : doc.Paragraphs)
        texts.push_back(ParagraphText(p));
    return texts;
}

RtfCharFormat FormatOf(const RtfDocument& doc, const std::string& text)
{
    const RtfCharFormat none;
    const std::optional<FoundRun> run = FindRun(doc, text);
    EXPECT_TRUE(run) << "no run holds \"" << text << "\"\n" << DumpDocument(doc);
    return run ? run->Format : none;
}

// Reads with default options. The report is an output the caller owns; tests that check neither
// damage nor pictures leave it out.
RtfDocument ReadFixtureDocument(const std::string& name, RtfReadReport* report = nullptr)
{
    return ReadRtf(ReadFixture(name), {}, report);
}

TEST(RtfFixtures, LibreOfficeFormatting)
{
    RtfReadReport report;
    const RtfDocument doc = ReadFixtureDocument("libreoffice_formatting.rtf", &report);
    EXPECT_FALSE(report.Malformed);
    // A hex escape in a C++ literal takes every hex digit that follows, so literals are split
    // where the next letter is one: "\xA9" "e" is a byte and an e, while "\xA9e" would be one
    // number too large for a char. The same holds for the euro sign before the 5.
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{
                              "Spring Catalog",
                              "Plain, bold, italic and underlined words.",
                              "Red text and blue text.",
                              "Large and small sizes.",
                              "Sans font and mono font.",
                              "Right aligned",
                              "Justified paragraph",
                              "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e \xE2\x80\x93 \xE2\x82\xAC" "5 \xE2\x80\x9Cquoted\xE2\x80\x9D",
                              "First line\nsecond line",
                              "   Three leading blanks",
                              "Before tab\tafter tab",
                          }))
        << DumpDocument(doc);
    EXPECT_EQ(doc.DefaultFontFamily, "Liberation Serif");

    const RtfParagraph& title = doc.Paragraphs.at(0);
    EXPECT_EQ(title.Format.Alignment, RtfAlignment::Center);
    EXPECT_TRUE(title.Format.KeepNext);
    EXPECT_TRUE(FormatOf(doc, "Spring Catalog").Bold);
    // Sizes are in half-points, so 32 is a title of 16 points.
    EXPECT_EQ(FormatOf(doc, "Spring Catalog").HalfPoints, 32);
    EXPECT_EQ(NonScrollingParagraphCount(doc), 1);

    EXPECT_TRUE(FormatOf(doc, "bold").Bold);
    EXPECT_FALSE(FormatOf(doc, "Plain, ").Bold);
    EXPECT_TRUE(FormatOf(doc, "italic").Italic);
    EXPECT_EQ(FormatOf(doc, "underlined").Underline, RtfUnderline::Single);
    EXPECT_EQ(FormatOf(doc, "Red text").Color, (RtfColor{255, 0, 0}));
    EXPECT_EQ(FormatOf(doc, "blue text").Color, (RtfColor{0, 0, 255}));
    // The run is taken by position because " and " also stands in other paragraphs, where a search
    // by text could find it first. Run 0 is the red text, run 1 the words between the colours.
    EXPECT_EQ(RunsOf(doc.Paragraphs.at(2)).at(1).Text, " and ");
    // Color is optional: no value means the automatic colour, which is not the same as an explicit
    // black.
    EXPECT_FALSE(RunsOf(doc.Paragraphs.at(2)).at(1).Format.Color);
    EXPECT_EQ(FormatOf(doc, "Large").HalfPoints, 36);
    EXPECT_EQ(FormatOf(doc, "small").HalfPoints, 16);
    // After 36 and 16 half-points the text is back at 24, or 12 points, so neither size leaked
    // into what follows.
    EXPECT_EQ(FormatOf(doc, " sizes.").HalfPoints, 24);
    EXPECT_EQ(FormatOf(doc, "Sans font").FontFamily, "Liberation Sans");
    EXPECT_EQ(FormatOf(doc, "mono font").FontFamily, "Liberation Mono");
    EXPECT_EQ(RunsOf(doc.Paragraphs.at(4)).at(1).Text, " and ");
    // An empty family stands for the document's default font, here Liberation Serif. Between the
    // sans and mono words the run has to return to it and not keep the font before it.
    EXPECT_EQ(RunsOf(doc.Paragraphs.at(4)).at(1).Format.FontFamily, "");
    EXPECT_EQ(doc.Paragraphs.at(5).Format.Alignment, RtfAlignment::Right);
    EXPECT_EQ(doc.Paragraphs.at(6).Format.Alignment, RtfAlignment::Justify);
    // The paragraph after the justified one is left aligned again, so alignment does not run on
    // from paragraph 6.
    EXPECT_EQ(doc.Paragraphs.at(7).Format.Alignment, RtfAlignment::Left);
}

TEST(RtfFixtures, LibreOfficeUnicodeAndFootnote)
{
    const RtfDocument doc = ReadFixtureDocument("libreoffice_unicode.rtf");
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{
                              "Cyrillic: \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                              "Greek: \xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",
                              "Japanese: \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
                              "Symbols: \xE2\x9C\x93 \xF0\x9F\x98\x80 end",
                              "Footnote here and after.",
                          }))
        << DumpDocument(doc);
    // ASSERT rather than EXPECT, because the next lines index the footnote and must not run when
    // the list is empty. The same goes for the paragraph count below.
    ASSERT_EQ(doc.Footnotes.size(), 1u);
    EXPECT_TRUE(doc.Footnotes[0].Automatic);
    ASSERT_EQ(doc.Footnotes[0].Paragraphs.size(), 1u);
    // The note's own number and the blank after it are not part of its text.
    EXPECT_EQ(ParagraphText(doc.Footnotes[0].Paragraphs[0]), "The note text.");
    // This text occurs only in the note, so the lookup has to search footnotes as well as body
    // paragraphs. 20 half-points are 10 points.
    EXPECT_EQ(FormatOf(doc, "The note text.").HalfPoints, 20);
    // The anchor splits the paragraph in three: text before it, the anchor, text after it. The
    // anchor adds nothing to ParagraphText, which is why the list above shows the sentence without
    // a gap or a number.
    const std::vector<FoundRun> runs = RunsOf(doc.Paragraphs.at(4));
    ASSERT_EQ(runs.size(), 3u) << DumpDocument(doc);
    // An anchor's Footnote is an index into doc.Footnotes, so 0 is the first note.
    EXPECT_EQ(runs[1].Footnote, 0);
    EXPECT_EQ(runs[1].Format.VerticalAlign, RtfVerticalAlign::Super);
}

TEST(RtfFixtures, WordPad)
{
    const RtfDocument doc = ReadFixtureDocument("wordpad.rtf");
    // The third paragraph mixes Cyrillic and Greek, so the code page has to follow the font within
    // a single paragraph.
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{
                              "Order Form",
                              "Copyright \xC2\xA9 2024 \xC2\xA9 and red and blue italic text.",
                              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xCE\x91\xCE\xB5\xCE\xB9\xCE\xB1",
                              "Underlined then struck",
                          }))
        << DumpDocument(doc);
    EXPECT_EQ(doc.DefaultFontFamily, "Calibri");
    EXPECT_EQ(doc.Paragraphs[0].Format.Alignment, RtfAlignment::Center);
    EXPECT_TRUE(FormatOf(doc, "Order Form").Bold);
    EXPECT_EQ(FormatOf(doc, "Order Form").HalfPoints, 22);
    EXPECT_EQ(doc.Paragraphs[1].Format.Alignment, RtfAlignment::Left);
    EXPECT_FALSE(FormatOf(doc, "Copyright").Bold);
    EXPECT_EQ(FormatOf(doc, "red").Color, (RtfColor{255, 0, 0}));
    // The colour is no pure primary, so all three components have to be read and kept in order.
    EXPECT_EQ(FormatOf(doc, "blue italic").Color, (RtfColor{0, 77, 187}));
    EXPECT_TRUE(FormatOf(doc, "blue italic").Italic);
    EXPECT_FALSE(FormatOf(doc, " text.").Italic);
    // The two bytes are the first Cyrillic letter alone. A part of a run's text is enough to find
    // the run, and a piece may be cut anywhere as long as its bytes occur in it.
    EXPECT_EQ(FormatOf(doc, "\xD0\x9F").FontFamily, "Arial");
    EXPECT_EQ(FormatOf(doc, "Underlined").Underline, RtfUnderline::Single);
    // The words between the two formats carry neither: underlining has to end before the strike
    // begins.
    EXPECT_EQ(FormatOf(doc, " then ").Underline, RtfUnderline::None);
    EXPECT_TRUE(FormatOf(doc, "struck").Strike);
}

TEST(RtfFixtures, TextEdit)
{
    const RtfDocument doc = ReadFixtureDocument("textedit.rtf");
    // The empty string is a blank paragraph. It keeps its place in the list, and the indices used
    // below count it.
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{
                              "Hello \xE2\x80\x9CWorld\xE2\x80\x9D",
                              "",
                              "Bold then blue after",
                              "centred caf\xC3\xA9 na\xC3\xAFve",
                              "    four blanks in Courier 10",
                          }))
        << DumpDocument(doc);
    EXPECT_EQ(doc.DefaultFontFamily, "Helvetica");
    EXPECT_TRUE(FormatOf(doc, "Bold").Bold);
    // "Helvetica-Bold" differs from the default "Helvetica", so the run keeps the name as its own
    // family, and the Bold flag is set besides.
    EXPECT_EQ(FormatOf(doc, "Bold").FontFamily, "Helvetica-Bold");
    EXPECT_EQ(FormatOf(doc, "blue").Color, (RtfColor{0, 0, 255}));
    EXPECT_FALSE(FormatOf(doc, "Hello").Color) << "\\cf0 is automatic: the table starts with \";\"";
    EXPECT_EQ(doc.Paragraphs[3].Format.Alignment, RtfAlignment::Center);
    EXPECT_EQ(doc.Paragraphs[4].Format.Alignment, RtfAlignment::Left);
    EXPECT_EQ(FormatOf(doc, "four blanks").FontFamily, "Courier");
    EXPECT_EQ(FormatOf(doc, "four blanks").HalfPoints, 20);
}

TEST(RtfFixtures, WordStyleHeaderFieldsListsPicturesAndFootnote)
{
    RtfReadReport report;
    const RtfDocument doc = ReadFixtureDocument("word_style.rtf", &report);
    EXPECT_FALSE(report.Malformed);
    // Pictures leave nothing in the text, but the report counts them.
    EXPECT_EQ(report.Pictures, 2);
    // The list item's bullet and tab come through as ordinary text in front of "Price".
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{
                              "Garden Chair",
                              "A folding chair of solid oak, see our chairs.",
                              "\xC2\xB7\tPrice: \xE2\x82\xAC" "40",
                          }))
        << DumpDocument(doc);
    EXPECT_EQ(doc.DefaultFontFamily, "Times New Roman");
    EXPECT_TRUE(doc.Paragraphs[0].Format.KeepNext);
    EXPECT_EQ(doc.Paragraphs[0].Format.Alignment, RtfAlignment::Center);
    EXPECT_EQ(FormatOf(doc, "Garden Chair").FontFamily, "Arial");
    EXPECT_EQ(FormatOf(doc, "Garden Chair").HalfPoints, 32);
    EXPECT_TRUE(FormatOf(doc, "Garden Chair").Bold);
    EXPECT_FALSE(doc.Paragraphs[1].Format.KeepNext);
    EXPECT_TRUE(FormatOf(doc, "solid oak").Italic);
    // The link text keeps its underline and colour although the field instruction is dropped;
    // "HYPERLINK" is among the absent words below.
    EXPECT_EQ(FormatOf(doc, "our chairs").Underline, RtfUnderline::Single);
    EXPECT_EQ(FormatOf(doc, "our chairs").Color, (RtfColor{0, 0, 255}));
    ASSERT_EQ(doc.Footnotes.size(), 1u);
    EXPECT_TRUE(doc.Footnotes[0].Automatic);
    EXPECT_EQ(ParagraphText(doc.Footnotes[0].Paragraphs.at(0)), "Oak from managed forests.");
    // One search of the dump covers everything the reader kept, so a leak shows up wherever it
    // landed.
    const std::string all = DumpDocument(doc);
    // The search is case-sensitive: "price" must be absent while "Price" is in the last paragraph.
    // The hex strings would appear if picture or embedded data were taken for text.
    for (const char* absent : {"Header text", "Footer text", "Catalog Item", "Normal", "HYPERLINK", "Old Name",
                               "504b03", "89504e47", "price"})
        EXPECT_EQ(all.find(absent), std::string::npos) << absent;
}

TEST(RtfFixtures, PicturesAndBinaryDataAreSkipped)
{
    RtfReadReport report;
    const RtfDocument doc = ReadFixtureDocument("pict_and_bin.rtf", &report);
    EXPECT_FALSE(report.Malformed);
    EXPECT_EQ(report.Pictures, 3);
    // The paragraph after the binary data is the important one: its text is right only if the
    // reader resumed at the exact byte where the data ends.
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{"Before the picture.", "Between pictures.", "After the binary."}))
        << DumpDocument(doc);
}

TEST(RtfFixtures, DeepNesting)
{
    RtfReadReport report;
    const RtfDocument doc = ReadFixtureDocument("deep_nesting.rtf", &report);
    EXPECT_FALSE(report.Malformed);
    // Builds "L0 L1 ... L599 deepest back at the top", one label for each of 600 levels. There is
    // no line break in it, so the whole nest has to stay in one paragraph.
    std::string expected;
    for (int i = 0; i < 600; ++i)
        expected += "L" + std::to_string(i) + " ";
    expected += "deepest back at the top";
    EXPECT_EQ(DocumentText(doc), expected);
    // Neighbouring levels differ in bold, so a level that took over its parent's state would fail
    // one of these two checks.
    EXPECT_TRUE(FormatOf(doc, "L598 ").Bold);
    EXPECT_FALSE(FormatOf(doc, "L599 ").Bold);
    EXPECT_FALSE(FormatOf(doc, "deepest").Bold);
    EXPECT_FALSE(FormatOf(doc, "back at the top").Bold);
}

TEST(RtfFixtures, TruncatedFileKeepsWhatCameBefore)
{
    RtfReadReport report;
    const RtfDocument doc = ReadFixtureDocument("truncated.rtf", &report);
    EXPECT_TRUE(report.Malformed);
    const std::vector<std::string> texts = Texts(doc);
    // Guards the two indices below. The fifth paragraph is the one the file breaks off in.
    ASSERT_EQ(texts.size(), 5u) << DumpDocument(doc);
    EXPECT_EQ(texts[3], "Large and small sizes.");
    // The text of the open paragraph is kept as far as it goes, and with it the font that was in
    // force there.
    EXPECT_EQ(texts[4], "Sans");
    EXPECT_EQ(FormatOf(doc, "Sans").FontFamily, "Liberation Sans");
}

TEST(RtfFixtures, MalformedDocument)
{
    RtfReadReport report;
    const RtfDocument doc = ReadFixtureDocument("malformed.rtf", &report);
    EXPECT_TRUE(report.Malformed);
    // Damage costs only the damaged piece: the letters "zz" stay as text, skipped groups vanish,
    // and the paragraphs after them are read as usual.
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{
                              "Huge size",
                              "Bad zz escape and  one digit",
                              "Two skipped groups",
                              "colour out of range",
                              "unclosed bold",
                              "never closed",
                          }))
        << DumpDocument(doc);
    // The size is limited to 3276 half-points, that is 1638 points.
    EXPECT_EQ(FormatOf(doc, "Huge size").HalfPoints, 3276);
    EXPECT_FALSE(FormatOf(doc, "colour out of range").Color);
    EXPECT_TRUE(FormatOf(doc, "unclosed bold").Bold);
    // Bold is still in force in the last paragraph, with italic added to it, because formatting
    // lasts as long as its group stays open.
    EXPECT_TRUE(FormatOf(doc, "never closed").Bold);
    EXPECT_TRUE(FormatOf(doc, "never closed").Italic);
}

TEST(RtfFixtures, DoubleByteAndOtherCodePages)
{
    const RtfDocument doc = ReadFixtureDocument("double_byte.rtf");
    // In Shift JIS a kanji takes two bytes and a halfwidth katakana one, so the first paragraph
    // checks that pairing does not swallow single bytes. "lead then control " expects nothing
    // after its blank, neither a replacement character nor a control character.
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{
                              "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xEF\xBD\xB1\xEF\xBD\xB2",
                              "\xE4\xB8\xAD\xE6\x96\x87",
                              "\xE4\xB8\xAD\xE6\x96\x87",
                              "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",
                              "ansi \xE2\x80\x9C\xC3\xBA",   // charset 0 is Windows-1252, not \ansicpg932
                              "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
                              "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC",
                              "lead then control ",
                              "\xE6\x97\xA5\xE6\x9C\xAC",
                          }))
        << DumpDocument(doc);
    // Font names are text in a code page too. This one is double-byte and has to be converted to
    // UTF-8 like the body.
    EXPECT_EQ(doc.DefaultFontFamily, "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF");
}

TEST(RtfFixtures, HelpTopicFootnotesHiddenTextAndPageEnd)
{
    const RtfDocument doc = ReadFixtureDocument("help_topic.rtf");
    ASSERT_EQ(doc.Footnotes.size(), 5u) << DumpDocument(doc);
    // In Windows Help sources the mark tells what a footnote holds: # the topic's context string,
    // $ its title, K its keywords, + its browse sequence and ! a macro. The notes are expected in
    // this order, without the mark or the blank after it.
    const std::pair<const char*, const char*> notes[] = {
        {"#", "ITEM_CHAIR"}, {"$", "Garden Chair"}, {"K", "chairs;garden;furniture"},
        {"+", "browse:00010"}, {"!", "CloseWindow(\"sec\")"}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(doc.Footnotes[i].Mark, notes[i].first);
        EXPECT_EQ(ParagraphText(doc.Footnotes[i].Paragraphs.at(0)), notes[i].second);
    }
    // The third paragraph reads "see table and green cushions" because ParagraphText leaves hidden
    // text out.
    EXPECT_EQ(Texts(doc), (std::vector<std::string>{
                              "Garden Chair",
                              "Item 1 of the spring catalog",
                              "A chair for the garden, see table and green cushions.",
                              "Second body paragraph.",
                          }))
        << DumpDocument(doc);
    EXPECT_EQ(NonScrollingParagraphCount(doc), 2);
    // In help sources a doubly underlined word is a jump and the hidden text after it names the
    // target. Both have to survive for the link to be recognised.
    EXPECT_EQ(FormatOf(doc, "table").Underline, RtfUnderline::Double);
    // Hidden text is missing from the paragraph texts above but is still a run of the document, so
    // it can be found here.
    EXPECT_TRUE(FormatOf(doc, "TABLE_TOPIC").Hidden);
    EXPECT_EQ(FormatOf(doc, "green").Color, (RtfColor{0, 128, 0}));
    EXPECT_EQ(FormatOf(doc, "A chair").FontFamily, "Times New Roman");
    // A hard page break ends a help topic, so the last paragraph has to carry that mark.
    EXPECT_TRUE(doc.Paragraphs.back().EndsPage);
}

} // namespace
