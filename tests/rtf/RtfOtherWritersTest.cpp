// The reader on what other programs write and readers have got wrong: code
// pages of fonts and documents, groups nested past the reader's own depth,
// table fallbacks, fields, broken destinations and control characters; the
// writer's paragraph ends and its cost with many fonts.
#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"
#include "rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds short RTF strings to the reader and compares the recovered text, then checks formatting
// and the writer in separate tests. The rows of kCases all go through one parameterised test that
// compares DocumentText; Nested supplies groups deeper than the reader keeps full track of. The
// tests below the table look at single runs, because text alone does not show whether a state
// leaked from one group into another. The last test sends documents through WriteRtf and back, so
// it depends on reader and writer agreeing.
struct Case {
    // Becomes the end of the test's name, so it has to be unique within the table and made of
    // letters, digits and underscores, as GoogleTest demands.
    const char* Name;
    std::string Rtf;
    std::string Text;   // DocumentText
};

// Puts inner at the bottom of depth groups: Nested(2, "x") gives "{{x}}". Where inner holds a
// group followed by text, as in "{\\b deep}plain", the text shows whether the state is restored at
// that depth. The depth must not be negative, since it is cast to an unsigned size.
std::string Nested(int depth, const std::string& inner)
{
    return std::string(static_cast<std::size_t>(depth), '{') + inner + std::string(static_cast<std::size_t>(depth), '}');
}

class OtherWriters : public testing::TestWithParam<Case> {};

TEST_P(OtherWriters, ReadsTheTextTheirProgramsShow)
{
    const Case& c = GetParam();
    const RtfDocument doc = ReadRtf(c.Rtf);
    EXPECT_EQ(DocumentText(doc), c.Text) << DumpDocument(doc);
}

// The same byte can mean different things within one row: in the first, \'93 is an opening quote
// in the font of charset 0, but in the font of charset 128 it leads the pair \'93\'fa, one kanji.
// In the rows with 2100 groups the text after the inner group must appear, so skipping has to stop
// at that group's own brace. In the row on broken UTF-8 the stray bytes c3 and a9 each give a
// replacement character, while the unfinished e2 82 at the end gives nothing.
const Case kCases[] = {
    // Charset 0 is Windows-1252 in a document of any code page.
    {"Charset0In932Document",
     "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset128 Gothic;}}"
     "\\f0 J\\'e4rvi \\'93quoted\\'94 \\f1\\'93\\'fa}",
     "J\xC3\xA4rvi \xE2\x80\x9Cquoted\xE2\x80\x9D \xE6\x97\xA5"},
    {"Charset0In936Document", "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 J\\'e4rvi}", "J\xC3\xA4rvi"},
    {"Charset0In949Document", "{\\rtf1\\ansi\\ansicpg949{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 J\\'e4rvi}", "J\xC3\xA4rvi"},
    {"Charset0In950Document", "{\\rtf1\\ansi\\ansicpg950{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 J\\'e4rvi}", "J\xC3\xA4rvi"},
    {"Charset0In1251Document",
     "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}\\f0 caf\\'e9 \\f1\\'e4\\'e0}",
     "caf\xC3\xA9 \xD0\xB4\xD0\xB0"},
    {"DefaultFontWithoutCharsetFollowsTheDocument", "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 Gothic;}}\\f0\\'93\\'fa}",
     "\xE6\x97\xA5"},
    // Groups past the reader's depth limit each have their own state.
    {"SkippedDestinationPastTheLimitEndsWithItsGroup",
     "{\\rtf1 a" + Nested(2100, "{\\*\\unknown hidden}b") + " c\\par d}", "ab c\nd"},
    {"FontTablePastTheLimit", "{\\rtf1 a" + Nested(2100, "{\\fonttbl{\\f0 Arial;}}b") + "c}", "abc"},
    {"FootnotePastTheLimit", "{\\rtf1 a" + Nested(2100, "{\\footnote note}b") + "c}", "abc"},
    // Macintosh code pages.
    {"MacDocument", "{\\rtf1\\mac \\'8e\\'d2\\'d3\\'db}", "\xC3\xA9\xE2\x80\x9C\xE2\x80\x9D\xE2\x82\xAC"},
    {"MacRomanByAnsiCpg", "{\\rtf1\\ansi\\ansicpg10000 caf\\'8e}", "caf\xC3\xA9"},
    {"MacCharset0KeepsTheMacCodePage", "{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset0 Geneva;}}\\f0 caf\\'8e}", "caf\xC3\xA9"},
    {"MacRomanByCharset77", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset77 Geneva;}}\\f0 caf\\'8e}", "caf\xC3\xA9"},
    {"MacJapaneseByAnsiCpg", "{\\rtf1\\ansi\\ansicpg10001 \\'82\\'a0\\'fd}", "\xE3\x81\x82\xC2\xA9"},
    {"MacJapaneseByCharset78", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset78 Osaka;}}\\f0\\'93\\'fa}", "\xE6\x97\xA5"},
    {"MacCyrillic", "{\\rtf1\\ansi\\ansicpg10007 \\'80\\'df}", "\xD0\x90\xD1\x8F"},
    {"MacCyrillicByCharset89", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset89 Cyr;}}\\f0\\'80\\'df}", "\xD0\x90\xD1\x8F"},
    {"MacCentralEuropean", "{\\rtf1\\ansi\\ansicpg10029 \\'81\\'84}", "\xC4\x80\xC4\x84"},
    {"MacGreekByCharset85", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset85 Gr;}}\\f0\\'c1\\'e1}", "\xCE\x9D\xCE\xB1"},
    // UTF-8.
    {"AnsiCpg65001", "{\\rtf1\\ansi\\ansicpg65001 caf\\'c3\\'a9 \\'e2\\'82\\'ac}", "caf\xC3\xA9 \xE2\x82\xAC"},
    {"FontCpg65001", "{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg65001 U;}}\\f0 \\'f0\\'9f\\'98\\'80 raw \xC3\xA9}",
     "\xF0\x9F\x98\x80 raw \xC3\xA9"},
    {"BrokenUtf8GivesReplacementCharacters", "{\\rtf1\\ansi\\ansicpg65001 a\\'c3 b\\'a9c\\'e2\\'82}", "a\xEF\xBF\xBD b\xEF\xBF\xBD" "c"},
    // Tables.
    {"NoNestTablesFallbackSkipped", "{\\rtf1 a{\\nonesttables stray\\par}b}", "ab"},
    {"NestTablePropsTextKept", "{\\rtf1 x\\nestcell{\\*\\nesttableprops\\trowd\\cellx100 kept\\nestrow}y}", "x\tkept\ny"},
    // Fields.
    // Byte 183 of the Symbol font draws a bullet.
    {"SymbolFieldWithEmptyResult", "{\\rtf1 a{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 10}{\\fldrslt }}b}",
     "a\xE2\x80\xA2" "b"},
    {"SymbolFieldUnicode", "{\\rtf1 {\\field{\\*\\fldinst { SYMBOL 8364 \\\\u }}{\\fldrslt }}}", "\xE2\x82\xAC"},
    {"SymbolFieldHexWithoutResult", "{\\rtf1 {\\field{\\*\\fldinst SYMBOL 0x41}}}", "A"},
    {"SymbolFieldKeepsItsResult", "{\\rtf1 {\\field{\\*\\fldinst SYMBOL 65}{\\fldrslt B}}}", "B"},
    {"OtherFieldsWithoutResultGiveNothing", "{\\rtf1 a{\\field{\\*\\fldinst PAGE}{\\fldrslt }}b}", "ab"},
    // Broken destinations.
    {"StarWithoutBackslash", "{\\rtf1{*\\generator Riched20 10.0.19041}\\viewkind4 text}", "text"},
    // Control characters.
    {"ControlCharactersAreNoText", "{\\rtf1 a\\u0?b\\u7?c\\u31?d\\'7fe\x7F" "f\\u127?g}", "abcdefg"},
    {"BytesTheCodePageLeavesUndefinedAreNoControlCharacters", "{\\rtf1\\ansi\\ansicpg932 a\\'80b\\'a0c}",
     "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c"},
    {"TabAndLineBreakCharactersAreKept", "{\\rtf1 a\\u9?b\\u10?c\\u11?d}", "a\tb\nc\nd"},
};

// Names each instance after its row, as in
// Rtf/OtherWriters.ReadsTheTextTheirProgramsShow/MacDocument, so a failure points at the case and
// not at an index.
INSTANTIATE_TEST_SUITE_P(Rtf, OtherWriters, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.Name); });

// Deep groups are checked for two things: formatting set inside one takes effect, and it is gone
// once the group closes.
TEST(RtfReader, GroupsPastTheDepthLimitKeepTheirOwnFormatting)
{
    const RtfDocument doc = ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}{\\colortbl;\\red255\\green0\\blue0;}a"
                                    + Nested(3000, "{\\b\\i\\ul\\super\\fs40\\f1\\cf1\\qc\\uc3 deep}plain") + " top}");
    const std::optional<FoundRun> deep = FindRun(doc, "deep");
    // The run is dereferenced from here on, so the test has to stop if it was not found.
    ASSERT_TRUE(deep) << DumpDocument(doc);
    EXPECT_TRUE(deep->Format.Bold && deep->Format.Italic);
    EXPECT_EQ(deep->Format.Underline, RtfUnderline::Single);
    EXPECT_EQ(deep->Format.VerticalAlign, RtfVerticalAlign::Super);
    EXPECT_EQ(deep->Format.HalfPoints, 40);
    EXPECT_EQ(deep->Format.FontFamily, "Courier");
    EXPECT_EQ(deep->Format.Color, (RtfColor{255, 0, 0}));
    // "plain" stands right after the formatted group at the same depth, " top" after all 3000
    // groups have closed. Both must equal the default format, so nothing may leak at either end.
    for (const char* after : {"plain", " top"}) {
        const std::optional<FoundRun> run = FindRun(doc, after);
        ASSERT_TRUE(run) << after << DumpDocument(doc);
        EXPECT_EQ(run->Format, RtfCharFormat{}) << after;
    }
    EXPECT_EQ(doc.Paragraphs.at(0).Format.Alignment, RtfAlignment::Left) << "\\qc ends with its group";
    EXPECT_EQ(DocumentText(ReadRtf("{\\rtf1" + Nested(3000, "{\\uc3 \\u233 xyz}\\u233 ab") + "}")), "\xC3\xA9\xC3\xA9" "b")
        << "\\uc ends with its group";

    // Alternating states deep down: each group goes back to its own.
    std::string alternating = "{\\rtf1 ";
    // Even levels turn bold on and odd ones off. The innermost level is 2999, an odd one, so the
    // "x" is plain.
    for (int i = 0; i < 3000; ++i)
        alternating += i % 2 ? "{\\b0 " : "{\\b ";
    alternating += "x";
    // Writes each letter just before the brace of its own level, after the deeper group has
    // closed: "o" for odd levels, "B" for even ones. A letter has the right weight only if closing
    // the deeper group restored this level's state.
    for (int i = 2999; i >= 0; --i)
        alternating += i % 2 ? "o}" : "B}";
    alternating += "}";
    const RtfDocument alt = ReadRtf(alternating);
    ASSERT_EQ(alt.Paragraphs.size(), 1u);
    std::string bold;
    std::string plain;
    // Sorts the text by weight and not by run, so the result does not depend on how the runs are
    // divided. Of 3000 levels 1500 are bold and 1500 plain.
    for (const FoundRun& r : RunsOf(alt.Paragraphs[0]))
        (r.Format.Bold ? bold : plain) += r.Text;
    EXPECT_EQ(bold, std::string(1500, 'B')) << "x is inside a \\b0 group";
    EXPECT_EQ(plain, "x" + std::string(1500, 'o'));
}

TEST(RtfReader, SymbolFieldIsShownInItsFont)
{
    // The field's result is empty, so the character has to come from the instruction: number 183
    // in the font named after \f.
    const RtfDocument doc = ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\b a{\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" "
                                    "\\\\s 10}{\\fldrslt }}b}");
    const std::optional<FoundRun> symbol = FindRun(doc, "\xE2\x80\xA2");   // the bullet byte 183 draws
    ASSERT_TRUE(symbol) << DumpDocument(doc);
    EXPECT_EQ(symbol->Format.FontFamily, "Symbol");
    // Only the font comes from the instruction; bold is taken over from the text around the field.
    EXPECT_TRUE(symbol->Format.Bold);
    // The font ends with the field, and the text after it is back in the default.
    EXPECT_EQ(FindRun(doc, "b")->Format.FontFamily, "");
}

TEST(RtfWriter, WhatTheReaderDropsTheWriterNeverWrites)
{
    // Control characters read from one document do not come back when it is written and read again.
    const RtfDocument first = ReadRtf("{\\rtf1 a\\u1?b\\'7f c\\u9?d\\u11?e\\u-1?f}");
    const RtfDocument again = ReadRtf(WriteRtf(first));
    EXPECT_EQ(DocumentText(again), DocumentText(first));
    EXPECT_EQ(DocumentText(first), "ab c\td\ne\xEF\xBF\xBF" "f");

    RtfDocument doc;
    doc.DefaultFontFamily = "Arial";
    doc.Paragraphs.push_back(RtfParagraph{});
    // The fields are the mark, the automatic flag and the note's paragraphs. The two paragraphs
    // are empty here and get their text below.
    doc.Footnotes.push_back(RtfFootnote{"#", false, {RtfParagraph{}, RtfParagraph{}}});
    RtfCharFormat raised;
    raised.VerticalAlign = RtfVerticalAlign::Super;
    RtfCharFormat lowered;
    lowered.VerticalAlign = RtfVerticalAlign::Sub;
    doc.Paragraphs[0].AddRun("E=mc");
    doc.Paragraphs[0].AddRun("2", raised);
    doc.Paragraphs.push_back(RtfParagraph{});
    doc.Paragraphs[1].AddRun("H");
    doc.Paragraphs[1].AddRun("2", lowered);
    // Refers to the note by its index in doc.Footnotes, so the note has to stand at 0 in that
    // list.
    doc.Paragraphs[1].AddAnchor(0);
    doc.Footnotes[0].Paragraphs[0].AddRun("note", raised);
    doc.Footnotes[0].Paragraphs[1].AddRun("more");
    const std::string rtf = WriteRtf(doc);
    // Each paragraph ends on the baseline: LibreOffice drops raised text at a paragraph end.
    EXPECT_NE(rtf.find("\\super 2\\nosupersub\\par"), std::string::npos) << rtf;
    // The same rule holds for paragraphs within a footnote.
    EXPECT_NE(rtf.find("\\super note\\nosupersub\\par"), std::string::npos) << rtf;
    // Compares the whole document and not just its text: the added \nosupersub must leave no trace
    // when read back, and mark, anchor and both note paragraphs have to return unchanged.
    EXPECT_EQ(ReadRtf(rtf), doc) << rtf;
}

} // namespace
