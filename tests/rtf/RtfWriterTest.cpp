// The writer: its header, escapes, footnotes, and reading back what it wrote.
#include "rtf/PlainText.h"
#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"
#include "rtf/RtfWriter.h"

#include <gtest/gtest.h>

namespace {

// Checks the writer from two sides: the emitted text is searched for exact control sequences, and
// it is read back with ReadRtf and compared with the document it came from. The search pins the
// spelling, the comparison shows that nothing was lost on the way. Documents are built in memory,
// here with a single run in a single paragraph, except for the fixtures, which are read first so
// that the parsed result serves as the reference.
RtfDocument OneParagraph(const std::string& text, RtfCharFormat format = {})
{
    RtfDocument doc;
    doc.DefaultFontFamily = "Arial";
    RtfParagraph p;
    p.AddRun(text, format);
    doc.Paragraphs.push_back(p);
    return doc;
}

// The cast matters where char is signed: there the byte 0xE9 is negative and would pass a plain
// comparison with 0x80.
bool IsSevenBit(const std::string& s)
{
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

TEST(RtfWriter, HeaderFontAndColourTables)
{
    RtfCharFormat red;
    red.Color = RtfColor{255, 0, 0};
    red.FontFamily = "Courier New";
    RtfDocument doc = OneParagraph("x", red);
    doc.DefaultFontFamily = "Times New Roman";
    const std::string rtf = WriteRtf(doc);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0")) << rtf;
    // The match runs up to the brace that closes the table, so it also shows that Arial, set first
    // by OneParagraph, left no entry behind.
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}{\\f1\\fnil\\fcharset0 Courier New;}}"),
              std::string::npos) << rtf;
    // The bare semicolon is entry 0, the automatic colour, which makes red entry 1 and its control
    // word \cf1.
    EXPECT_NE(rtf.find("{\\colortbl ;\\red255\\green0\\blue0;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\f1"), std::string::npos);
    EXPECT_NE(rtf.find("\\cf1"), std::string::npos);
    EXPECT_TRUE(rtf.ends_with("}"));

    const std::string empty = WriteRtf(RtfDocument{});
    EXPECT_NE(empty.find("{\\f0\\fnil\\fcharset0 Arial;}"), std::string::npos) << "a document needs a font 0";
    EXPECT_NE(empty.find("{\\colortbl ;}"), std::string::npos) << empty;
    // No paragraphs must come back as none, not as one empty paragraph.
    EXPECT_EQ(ReadRtf(empty).Paragraphs.size(), 0u);
}

TEST(RtfWriter, EscapesAndCharacters)
{
    struct Case {
        std::string Text;
        std::string Written;
    };
    const Case cases[] = {
        {"a\\b{c}", "a\\\\b\\{c\\}"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xC3\xBF", "caf\\'e9 \\'80 \\'ff"},
        {"\xD0\x96", "\\u1046?"},
        {"\xEF\x80\xA0", "\\u-4064?"},
        {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},
        {"tab\there", "tab\\tab here"},
        {"line\nbreak", "line\\line break"},
        {"  two blanks", "  two blanks"},
        {"\xC2\x81", "\\u129?"},
    };
    for (const Case& c : cases) {
        const std::string rtf = WriteRtf(OneParagraph(c.Text));
        EXPECT_NE(rtf.find(c.Written), std::string::npos) << c.Text << "\n" << rtf;
        EXPECT_TRUE(IsSevenBit(rtf)) << rtf;
        EXPECT_NE(rtf.find("\\uc1"), std::string::npos);
        EXPECT_EQ(DocumentText(ReadRtf(rtf)), c.Text) << rtf;
    }
}

// One blank after a control word only ends that word and is swallowed by the reader. Each run here
// starts with a character that could be lost that way: blanks of its own, or a hyphen that could
// pass for the sign of a numeric parameter.
TEST(RtfWriter, LeadingBlanksAfterControlWordsSurvive)
{
    RtfCharFormat bold;
    bold.Bold = true;
    RtfDocument doc = OneParagraph("   three", bold);
    doc.Paragraphs[0].AddRun(" 1 2", RtfCharFormat{});
    doc.Paragraphs[0].AddRun("-x", bold);
    const RtfDocument back = ReadRtf(WriteRtf(doc));
    EXPECT_EQ(back, doc) << WriteRtf(doc);
}

TEST(RtfWriter, FootnotesWithMarksAndNumbers)
{
    RtfDocument doc;
    doc.DefaultFontFamily = "Arial";
    RtfParagraph p;
    // The number is an index into doc.Footnotes, which is filled further down, so the order of
    // that list must match the anchors.
    p.AddAnchor(0, RtfCharFormat{});
    RtfCharFormat super;
    super.VerticalAlign = RtfVerticalAlign::Super;
    p.AddRun("Body", RtfCharFormat{});
    p.AddAnchor(1, super);
    doc.Paragraphs.push_back(p);
    RtfFootnote custom;
    custom.Mark = "#";
    custom.Paragraphs.push_back(TextParagraph("CONTEXT"));
    RtfFootnote numbered;
    numbered.Automatic = true;
    numbered.Paragraphs.push_back(TextParagraph("First"));
    numbered.Paragraphs.push_back(TextParagraph("Second"));
    doc.Footnotes = {custom, numbered};

    const std::string rtf = WriteRtf(doc);
    EXPECT_NE(rtf.find("#{\\footnote\\pard\\plain # CONTEXT}"), std::string::npos) << rtf;
    // The first blank after \chftn ends the control word, the second separates mark and text. \par
    // stands only between the two paragraphs, as the brace ends the last one. The reader has to
    // drop mark and separator again for the documents to compare equal.
    EXPECT_NE(rtf.find("\\super\\chftn{\\footnote\\pard\\plain\\chftn  First\\par\\pard\\plain Second}"),
              std::string::npos) << rtf;
    EXPECT_EQ(ReadRtf(rtf), doc) << rtf;
}

TEST(RtfWriter, ParagraphFormatsAndPageEnds)
{
    RtfDocument doc = OneParagraph("Title");
    doc.Paragraphs[0].Format = RtfParagraphFormat{RtfAlignment::Center, true};
    doc.Paragraphs.push_back(TextParagraph("Right"));
    doc.Paragraphs.back().Format = {RtfAlignment::Right, false};
    doc.Paragraphs.push_back(TextParagraph("Just"));
    doc.Paragraphs.back().Format = {RtfAlignment::Justify, false};
    doc.Paragraphs.back().EndsPage = true;
    doc.Paragraphs.push_back(RtfParagraph{});
    // Receives one offset per paragraph, just past its \par and line break, so that cutting the
    // output there leaves a prefix ending with that paragraph.
    std::vector<std::size_t> ends;
    const std::string rtf = WriteRtf(doc, &ends);
    EXPECT_NE(rtf.find("\\pard\\plain\\qc\\keepn Title\\par\r\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\qr Right\\par\r\n"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\qj Just\\par\\page\r\n"), std::string::npos) << rtf;
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_TRUE(rtf.substr(0, ends[0]).ends_with("Title\\par\r\n"));
    EXPECT_TRUE(rtf.substr(0, ends[1]).ends_with("Right\\par\r\n"));
    EXPECT_EQ(ends[3], rtf.size() - 1) << "the last paragraph ends just before the closing brace";
    EXPECT_EQ(ReadRtf(rtf), doc) << rtf;
}

TEST(RtfWriter, EveryFormatReadsBack)
{
    RtfDocument doc;
    doc.DefaultFontFamily = "Liberation Serif";
    RtfParagraph p;
    // The runs share one paragraph and neighbours differ in format, so each change must also
    // switch off what the run before had set.
    auto add = [&](const std::string& text, auto change) {
        RtfCharFormat f;
        change(f);
        p.AddRun(text, f);
    };
    add("bold", [](RtfCharFormat& f) { f.Bold = true; });
    add("italic", [](RtfCharFormat& f) { f.Italic = true; });
    add("under", [](RtfCharFormat& f) { f.Underline = RtfUnderline::Single; });
    add("double", [](RtfCharFormat& f) { f.Underline = RtfUnderline::Double; });
    add("dotted", [](RtfCharFormat& f) { f.Underline = RtfUnderline::Dotted; });
    add("words", [](RtfCharFormat& f) { f.Underline = RtfUnderline::Word; });
    add("strike", [](RtfCharFormat& f) { f.Strike = true; });
    add("hidden", [](RtfCharFormat& f) { f.Hidden = true; });
    add("super", [](RtfCharFormat& f) { f.VerticalAlign = RtfVerticalAlign::Super; });
    add("sub", [](RtfCharFormat& f) { f.VerticalAlign = RtfVerticalAlign::Sub; });
    add("mono", [](RtfCharFormat& f) { f.FontFamily = "Liberation Mono"; });
    // A semicolon ends a font table entry and braces delimit groups, so this name survives only if
    // the writer escapes it and the reader undoes that.
    add("odd;name", [](RtfCharFormat& f) { f.FontFamily = "Caf\xC3\xA9; {Sans}"; });
    add("big", [](RtfCharFormat& f) { f.HalfPoints = 48; });
    add("green", [](RtfCharFormat& f) { f.Color = RtfColor{0, 128, 0}; });
    add("black", [](RtfCharFormat& f) { f.Color = RtfColor{0, 0, 0}; });
    add("all", [](RtfCharFormat& f) {
        f.Bold = f.Italic = f.Strike = true;
        f.Underline = RtfUnderline::Single;
        f.FontFamily = "Liberation Sans";
        // Sizes count half points: 15 is 7.5 points, a value that whole points could not hold.
        f.HalfPoints = 15;
        f.Color = RtfColor{1, 2, 3};
    });
    add("plain", [](RtfCharFormat&) {});
    doc.Paragraphs.push_back(p);
    const std::string rtf = WriteRtf(doc);
    EXPECT_EQ(ReadRtf(rtf), doc) << rtf;
}

// What the writer emits reads back to the same document, for every fixture.
class WriterRoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(WriterRoundTrip, FixtureReadsBackTheSame)
{
    const RtfDocument original = ReadRtf(ReadFixture(GetParam()));
    const std::string written = WriteRtf(original);
    EXPECT_TRUE(IsSevenBit(written));
    RtfReadReport report;
    const RtfDocument back = ReadRtf(written, {}, &report);
    // The damaged fixtures must pass as well: whatever was recovered from them is written as
    // well-formed RTF.
    EXPECT_FALSE(report.Malformed);
    EXPECT_EQ(back, original) << written;
    EXPECT_EQ(WriteRtf(back), written) << "writing is stable";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, WriterRoundTrip,
                         testing::Values("libreoffice_formatting.rtf", "libreoffice_unicode.rtf", "wordpad.rtf",
                                         "textedit.rtf", "word_style.rtf", "pict_and_bin.rtf", "deep_nesting.rtf",
                                         "truncated.rtf", "malformed.rtf", "double_byte.rtf", "help_topic.rtf"),
                         [](const testing::TestParamInfo<const char*>& row) {
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the first dot: wordpad.rtf gives wordpad. Two
                             // fixtures that differ only after that dot would clash.
                             std::string name = row.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(RtfWriter, PlainTextLinesBecomeParagraphs)
{
    const RtfDocument doc = DocumentFromPlainText("one\r\n  two\n\nthree\rfour\r\n");
    // CR LF, a lone LF and a lone CR each end a line. The six are "one", "  two", an empty one,
    // "three", "four" and an empty one after the final line end.
    ASSERT_EQ(doc.Paragraphs.size(), 6u);
    EXPECT_EQ(DocumentText(doc), "one\n  two\n\nthree\nfour\n");
    EXPECT_EQ(DocumentText(ReadRtf(WriteRtf(doc))), DocumentText(doc));
    EXPECT_TRUE(DocumentFromPlainText("").Paragraphs.empty());
    EXPECT_EQ(RunsOf(DocumentFromPlainText("\t x ").Paragraphs.at(0)).at(0).Text, "\t x ");
}

} // namespace
