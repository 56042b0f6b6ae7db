// The reader on small documents, one line of what a reader must survive each.
#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the reader on short RTF strings, a rule or two at a time. Cases where only the text
// matters are rows of kTextCases and run through one parameterised test; the tests after it look
// at formats, paragraphs, footnotes, code pages and the damage report. Doc supplies an ordinary
// header, so a row shows just the part that matters, while cases about the header or unbalanced
// braces spell out the whole string. The last tests feed in extreme sizes and check that reading
// ends with the text intact.
struct TextCase {
    // Used as the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* Name;
    std::string Rtf;
    std::string Text;   // DocumentText: paragraphs joined with "\n"
};

// Wraps the body in a document of code page 1252 with Arial as default font and closes the outer
// group. Runs without a font of their own therefore have an empty family.
std::string Doc(const std::string& body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}" + body + "}";
}

class ReaderText : public testing::TestWithParam<TextCase> {};

TEST_P(ReaderText, RecoversText)
{
    const TextCase& c = GetParam();
    const RtfDocument doc = ReadRtf(c.Rtf);
    EXPECT_EQ(DocumentText(doc), c.Text) << DumpDocument(doc);
}

const TextCase kTextCases[] = {
    {"OneSpaceBelongsToTheWord", Doc("\\b  bold\\b0   x"), " bold  x"},
    {"ControlSymbolsTakeNoSpace", Doc("a\\'e9 b\\~c\\-d\\_e\\{\\}\\\\ f"), "a\xC3\xA9 b\xC2\xA0" "cd\xE2\x80\x91" "e{}\\ f"},
    {"HugeNumbersClamp", Doc("\\insrsid4870992 x\\fs99999999999999999999999 y\\li-99999999999999999999 z"), "xyz"},
    {"RawLineBreaksAreNoText", Doc("a\r\nb\nc\rd"), "abcd"},
    {"BackslashNewlineIsParagraph", Doc("a\\\r\nb\\\nc\\\rd"), "a\nb\nc\nd"},
    {"UnknownStarredGroupSkipped", Doc("a{\\*\\unknownword text {\\b more} }b"), "ab"},
    {"NamedDestinationsSkipped",
     Doc("{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}{\\pict\\wmetafile8 0102}"
         "{\\object{\\objdata 01}{\\result R}}{\\header H\\par}{\\footer F\\par}{\\headerl L}{\\footerf G}body"),
     "body"},
    {"FieldKeepsItsResult", Doc("see {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} and "
                                "{\\field{\\fldinst PAGE}{\\fldrslt 3}}"),
     "see link and 3"},
    {"BlankBeforeDestinationWord", Doc("{ \\colortbl;\\red1\\green2\\blue3;}{  \\*\\generator Gen 1.0;}text"), "text"},
    {"UnicodeWithDefaultSkip", Doc("caf\\u233?s \\u8364?"), "caf\xC3\xA9s \xE2\x82\xAC"},
    {"NegativeUnicodeAndSurrogates", Doc("\\u-4064?\\u-10179?\\u-8704?!"), "\xEF\x80\xA0\xF0\x9F\x98\x80!"},
    {"UcTwoSkipsTwo", Doc("\\uc2\\u233 XYz"), "\xC3\xA9z"},
    {"UcZeroSkipsNothing", Doc("\\uc0\\u8220 x"), "\xE2\x80\x9Cx"},
    {"SkipCountsHexEscapeAsOne", Doc("\\u233\\'e9x"), "\xC3\xA9x"},
    {"SkipCountsControlWordAsOne", Doc("\\u233\\tab x"), "\xC3\xA9x"},
    {"SkipCountsBinAsOne", Doc("\\u233\\bin2 {}x"), "\xC3\xA9x"},
    {"BracesEndTheSkip", Doc("\\uc3\\u233{}xy"), "\xC3\xA9xy"},
    {"UcIsScopedToItsGroup", Doc("{\\uc3 }\\u233 ab"), "\xC3\xA9" "b"},
    {"BinBytesMayHoldBraces", Doc("a\\bin4 {\\}}b\\bin0 c"), "abc"},
    {"FontTableWithoutEntryBraces", "{\\rtf1{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;\\f1 Courier;}\\f1 x}", "x"},
    {"StrayBraceAtDepthZero", "}}{\\rtf1 ok}", "ok"},
    {"TextAfterTheLastBrace", "{\\rtf1 ok}trailing {\\b text}", "ok"},
    {"UnbalancedAtEnd", "{\\rtf1 {\\b a\\par {\\i b", "a\nb"},
    {"HexEscapeWithoutDigits", Doc("a\\'zzb\\'"), "azzb"},
    {"TwoStarredGroupsInARow", Doc("a{\\*\\x one}{\\*\\y two}b"), "ab"},
    {"ParInsideSkippedDestinationDoesNothing", Doc("a{\\*\\x b\\par c}d\\par e"), "ad\ne"},
    {"BackslashAtEndOfFile", "{\\rtf1 abc\\", "abc"},
    {"TextBeforeTheDocumentIsIgnored", "junk{\\rtf1 ok}", "ok"},
    {"SpecialCharacterWords", Doc("\\lquote a\\rquote \\ldblquote b\\rdblquote \\emdash\\endash\\bullet"),
     "\xE2\x80\x98" "a\xE2\x80\x99\xE2\x80\x9C" "b\xE2\x80\x9D\xE2\x80\x94\xE2\x80\x93\xE2\x80\xA2"},
    {"LineTabAndPage", Doc("a\\line b\\tab c\\par\\page d\\sect e"), "a\nb\tc\nd\ne"},
    {"UprReadsOnlyItsUnicodePart", Doc("{\\upr{ansi text}{\\*\\ud{unicode text}}}"), "unicode text"},
    {"ListTextKept", Doc("{\\listtext\\pard\\plain \\'b7\\tab}item"), "\xC2\xB7\titem"},
    {"EscapedControlBytesDropped", Doc("a\\'00\\'01b\\'09c"), "ab\tc"},
};

// Takes the test names from the rows, so that a failing case can be found and run by its name.
INSTANTIATE_TEST_SUITE_P(Rtf, ReaderText, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& row) { return std::string(row.param.Name); });

TEST(RtfReader, CharacterFormattingOnAndOff)
{
    const RtfDocument doc = ReadRtf(
        Doc("{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
            "\\b bold\\b0  \\i italic\\i0  \\ul under\\ulnone  \\ul0 \\uldb double\\ul0  \\strike gone\\strike0  "
            "\\fs36 big\\fs24  \\cf1 red\\cf0  \\cf2 blue\\cf0  {\\b\\i group}after \\b\\cf1\\fs40 x\\plain plain"
            " \\super raised\\nosupersub  \\sub sunk\\sub0  \\v hidden\\v0 end"));
    // Reports a missing run with the dump and goes on with a default format, so one miss does not
    // hide the results of the other checks.
    auto format = [&](const char* text) {
        const std::optional<FoundRun> r = FindRun(doc, text);
        EXPECT_TRUE(r) << text << "\n" << DumpDocument(doc);
        return r ? r->Format : RtfCharFormat{};
    };
    EXPECT_TRUE(format("bold").Bold);
    EXPECT_FALSE(format("bold").Italic);
    EXPECT_TRUE(format("italic").Italic);
    EXPECT_EQ(format("under").Underline, RtfUnderline::Single);
    EXPECT_EQ(format("double").Underline, RtfUnderline::Double);
    EXPECT_TRUE(format("gone").Strike);
    EXPECT_EQ(format("big").HalfPoints, 36);
    EXPECT_EQ(format("red").Color, (RtfColor{255, 0, 0}));
    EXPECT_EQ(format("blue").Color, (RtfColor{0, 0, 255}));
    EXPECT_TRUE(format("group").Bold && format("group").Italic);
    EXPECT_EQ(format("after"), RtfCharFormat{}) << "a group's formatting ends with the group";
    // Size, bold and colour are set together on "x", so the \plain that follows has something to
    // reset.
    EXPECT_EQ(format("x").HalfPoints, 40);
    EXPECT_EQ(format("plain"), RtfCharFormat{}) << "\\plain resets bold, colour and size";
    EXPECT_EQ(format("raised").VerticalAlign, RtfVerticalAlign::Super);
    EXPECT_EQ(format("sunk").VerticalAlign, RtfVerticalAlign::Sub);
    // The hidden run stays in the document, where FindRun reaches it; only DocumentText leaves it
    // out.
    EXPECT_TRUE(format("hidden").Hidden);
    EXPECT_FALSE(format("end").Hidden);
    EXPECT_EQ(DocumentText(doc).find("hidden"), std::string::npos) << "hidden text is not visible text";
}

TEST(RtfReader, ColourTableEntryZeroIsAutomaticAndTablesMayBeMissing)
{
    // Each ";" closes an entry. The first closes an empty one, entry 0, so red is entry 1 and
    // index 7 points past the end.
    const RtfDocument withTable = ReadRtf(Doc("{\\colortbl;\\red255\\green0\\blue0;}\\cf0 a\\cf1 b\\cf7 c"));
    EXPECT_FALSE(FindRun(withTable, "a")->Format.Color);
    EXPECT_EQ(FindRun(withTable, "b")->Format.Color, (RtfColor{255, 0, 0}));
    EXPECT_FALSE(FindRun(withTable, "c")->Format.Color) << "an index past the table is automatic";

    // \cf1 and \f3 refer to tables the document does not have. The text has to survive and both
    // formats fall back to their defaults.
    const RtfDocument withoutTable = ReadRtf("{\\rtf1\\cf1 x\\f3 y}");
    EXPECT_EQ(DocumentText(withoutTable), "xy");
    EXPECT_FALSE(FindRun(withoutTable, "x")->Format.Color);
    EXPECT_EQ(withoutTable.DefaultFontFamily, "");

    // "{ \colortbl": a blank before the destination word.
    const RtfDocument spaced = ReadRtf(Doc("{ \\colortbl;\\red1\\green2\\blue3;}\\cf1 x"));
    // If the blank made the reader take the group for text, the table would be lost and the colour
    // check below would fail too.
    EXPECT_EQ(DocumentText(spaced), "x");
    EXPECT_EQ(FindRun(spaced, "x")->Format.Color, (RtfColor{1, 2, 3}));

    // A table without the leading ";" has no automatic entry.
    const RtfDocument noAuto = ReadRtf(Doc("{\\colortbl\\red0\\green128\\blue0;}\\cf0 g"));
    EXPECT_EQ(FindRun(noAuto, "g")->Format.Color, (RtfColor{0, 128, 0}));
}

TEST(RtfReader, FontsResolveToFamiliesAndDefaultFontIsEmpty)
{
    // The \panose and \falt groups stand inside the entry for font 1. Their contents must stay out
    // of the name, which is "Arial" and neither starts with the digits nor ends in "Helv".
    const RtfDocument doc = ReadRtf(
        "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss{\\*\\panose 020b}Arial"
        "{\\*\\falt Helv};}{\\f2\\fswiss Arial;}}\\f0 serif \\f1 default \\f2 same name \\plain plain}");
    EXPECT_EQ(doc.DefaultFontFamily, "Arial");
    EXPECT_EQ(FindRun(doc, "serif")->Format.FontFamily, "Times New Roman");
    // Font 1 is the one \deff names, so choosing it explicitly gives the same empty family as
    // choosing no font.
    EXPECT_EQ(FindRun(doc, "default")->Format.FontFamily, "");
    EXPECT_EQ(FindRun(doc, "same name")->Format.FontFamily, "") << "a font named as the default font is the default";
    EXPECT_EQ(FindRun(doc, "plain")->Format.FontFamily, "") << "\\plain goes back to \\deff";
}

TEST(RtfReader, ParagraphFormattingLastsUntilPard)
{
    const RtfDocument doc = ReadRtf(Doc("\\qc\\keepn title\\par sub\\par\\pard body\\par\\qr right\\par\\qj just\\par "
                                        "\\ql left"));
    ASSERT_EQ(doc.Paragraphs.size(), 6u) << DumpDocument(doc);
    // The second member is KeepNext, set here by \keepn.
    EXPECT_EQ(doc.Paragraphs[0].Format, (RtfParagraphFormat{RtfAlignment::Center, true}));
    // \par ends a paragraph without resetting its format, so "sub" has the same alignment and keep
    // flag as the title.
    EXPECT_EQ(doc.Paragraphs[1].Format, (RtfParagraphFormat{RtfAlignment::Center, true}));
    // \pard drops alignment and the keep flag together.
    EXPECT_EQ(doc.Paragraphs[2].Format, RtfParagraphFormat{});
    // From here on there is no \pard; each alignment word simply replaces the one before it.
    EXPECT_EQ(doc.Paragraphs[3].Format.Alignment, RtfAlignment::Right);
    EXPECT_EQ(doc.Paragraphs[4].Format.Alignment, RtfAlignment::Justify);
    EXPECT_EQ(doc.Paragraphs[5].Format.Alignment, RtfAlignment::Left);
    // "title" and "sub" are the two paragraphs counted; the count relies on \keepn carrying over
    // to the second.
    EXPECT_EQ(NonScrollingParagraphCount(doc), 2);
}

TEST(RtfReader, ParagraphsEndAtParAndEmptyOnesCount)
{
    // The final \par ends "b" and nothing follows it, so no third, empty paragraph is made.
    EXPECT_EQ(ReadRtf("{\\rtf1 a\\par b\\par }").Paragraphs.size(), 2u);
    // Text left open at the end still makes a paragraph, so the count is the same without the
    // final \par.
    EXPECT_EQ(ReadRtf("{\\rtf1 a\\par b}").Paragraphs.size(), 2u);
    // The four are "a", an empty one, "b" and another empty one: a \par with no text before it
    // counts.
    EXPECT_EQ(ReadRtf("{\\rtf1 a\\par\\par b\\par\\par}").Paragraphs.size(), 4u);
    EXPECT_EQ(ReadRtf("{\\rtf1 }").Paragraphs.size(), 0u);
    // A \page straight after \par marks the paragraph that has just ended and adds no empty one.
    // After "b" the \page ends the paragraph itself. That makes three paragraphs, not four.
    const RtfDocument paged = ReadRtf("{\\rtf1 a\\par\\page b\\page c}");
    ASSERT_EQ(paged.Paragraphs.size(), 3u);
    EXPECT_TRUE(paged.Paragraphs[0].EndsPage);
    EXPECT_TRUE(paged.Paragraphs[1].EndsPage);
    EXPECT_FALSE(paged.Paragraphs[2].EndsPage);
}

TEST(RtfReader, FootnotesWithCustomAndAutomaticMarks)
{
    // A custom mark stands twice, in the body before the note and at the start of the note, as
    // with "#" here. An automatic mark is a \chftn in both places. The last note has neither.
    const RtfDocument doc = ReadRtf(Doc("#{\\footnote # CONTEXT_ONE}K{\\footnote K key;words}Text"
                                        "{\\super\\chftn}{\\footnote\\pard\\plain {\\super\\chftn} Numbered note\\par"
                                        " second paragraph} more{\\footnote no mark} end\\par"));
    ASSERT_EQ(doc.Footnotes.size(), 4u) << DumpDocument(doc);
    EXPECT_EQ(doc.Footnotes[0].Mark, "#");
    // The mark and the blank after it are taken off the note's text.
    EXPECT_EQ(ParagraphText(doc.Footnotes[0].Paragraphs.at(0)), "CONTEXT_ONE");
    EXPECT_EQ(doc.Footnotes[1].Mark, "K");
    EXPECT_EQ(ParagraphText(doc.Footnotes[1].Paragraphs.at(0)), "key;words");
    // \chftn makes the note automatic and leaves Mark empty, as the number is not fixed in the
    // file.
    EXPECT_TRUE(doc.Footnotes[2].Automatic);
    EXPECT_EQ(doc.Footnotes[2].Mark, "");
    ASSERT_EQ(doc.Footnotes[2].Paragraphs.size(), 2u);
    EXPECT_EQ(ParagraphText(doc.Footnotes[2].Paragraphs[0]), "Numbered note");
    EXPECT_EQ(ParagraphText(doc.Footnotes[2].Paragraphs[1]), "second paragraph") << "the blank after \\par is its delimiter";
    // Without a mark the note is not turned into an automatic one. It is kept with both fields at
    // their defaults and its text whole.
    EXPECT_FALSE(doc.Footnotes[3].Automatic);
    EXPECT_EQ(doc.Footnotes[3].Mark, "");
    EXPECT_EQ(ParagraphText(doc.Footnotes[3].Paragraphs.at(0)), "no mark");
    EXPECT_EQ(DocumentText(doc), "Text more end") << "marks and notes are not body text";
    ASSERT_EQ(doc.Paragraphs.size(), 1u);
    const std::vector<FoundRun> runs = RunsOf(doc.Paragraphs[0]);
    // Only the first four runs are indexed below. How the rest of the line is divided is left
    // open.
    ASSERT_GE(runs.size(), 4u);
    // The anchors have taken the place of "#" and "K" in the body, so the paragraph starts with
    // two anchors before its first text.
    EXPECT_EQ(runs[0].Footnote, 0);
    EXPECT_EQ(runs[1].Footnote, 1);
    EXPECT_EQ(runs[2].Text, "Text");
    EXPECT_EQ(runs[3].Footnote, 2);
    EXPECT_EQ(runs[3].Format.VerticalAlign, RtfVerticalAlign::Super) << "the anchor keeps the \\chftn format";
}

TEST(RtfReader, FootnoteInsideFootnoteIsDropped)
{
    // The text on both sides of the inner note belongs to the outer one, so leaving the inner
    // group must resume the outer note and not the body.
    const RtfDocument doc = ReadRtf(Doc("a{\\footnote outer{\\footnote inner} note}b"));
    ASSERT_EQ(doc.Footnotes.size(), 1u);
    EXPECT_EQ(ParagraphText(doc.Footnotes[0].Paragraphs.at(0)), "outer note");
    EXPECT_EQ(DocumentText(doc), "ab");
}

TEST(RtfReader, CodePagesOfDocumentAndFonts)
{
    // \ansicpg1251 applies to fonts without a charset; charset 0 is Windows-1252 and charset 161
    // Greek whatever the document says; \cpg comes before the charset.
    const RtfDocument doc = ReadRtf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset161 B;}"
                                    "{\\f2\\fcharset238\\cpg1252 C;}{\\f3 D;}}\\f0\\'c4\\'e0 \\f1\\'c4\\'e0 \\f2\\'e9 \\f3\\'c4\\'e0}");
    // The same two bytes, c4 and e0, come out as Latin, Greek and Cyrillic letters under fonts 0,
    // 1 and 3. Only the font changes between them.
    EXPECT_EQ(DocumentText(doc), "\xC3\x84\xC3\xA0 \xCE\x94\xCE\xB0 \xC3\xA9 \xD0\x94\xD0\xB0");
    RtfReadReport report;
    ReadRtf("{\\rtf1\\mac \\'8e}", {}, &report);
    // 10000 is the number of the Mac Roman code page, so a plain \mac is reported as if that page
    // had been named.
    EXPECT_EQ(report.CodePage, 10000);
    EXPECT_EQ(DocumentText(ReadRtf("{\\rtf1\\mac \\'8e}")), "\xC3\xA9");
    EXPECT_EQ(DocumentText(ReadRtf("{\\rtf1\\ansi \\'80\\'9f}")), "\xE2\x82\xAC\xC5\xB8") << "1252 without \\ansicpg";
}

// In Shift JIS the second byte of a pair may be an ASCII value, and 83 5c is one katakana. The
// escaped backslash after \'83 therefore has to be taken as that second byte, not as a character
// of its own.
TEST(RtfReader, DoubleByteCodePagesPairALeadByteWithTheNext)
{
    // Shift JIS: a pair of escapes, an escape with a raw trail, a trail that is a backslash.
    EXPECT_EQ(DocumentText(ReadRtf("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'83e\\'83\\\\}")),
              "\xE3\x81\x82\xE3\x83\x86\xE3\x82\xBD");
    // The document says 1252, where c4 and e3 would be two Latin letters. Charset 134 makes them
    // one Chinese character.
    EXPECT_EQ(DocumentText(ReadRtf("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f1\\fcharset134 SimSun;}}\\f1\\'c4\\'e3}")),
              "\xE4\xBD\xA0") << "GBK through the font's charset";
    // A lead byte whose next byte cannot follow it is no character: the next
    // byte is read on its own, and no control character reaches the text.
    const char* broken[] = {"{\\rtf1\\ansi\\ansicpg932 a\\'81 b\\'81;c}",
                            "{\\rtf1\\ansi\\ansicpg936 a\\'81 b\\'81;c}",
                            "{\\rtf1\\ansi\\ansicpg950 a\\'81 b\\'81;c}"};
    // In all three code pages second bytes start at 40 hex. The blank is 20 and the semicolon 3b,
    // so neither can complete the pair, and both have to remain after the replacement character.
    for (const char* rtf : broken)
        EXPECT_EQ(DocumentText(ReadRtf(rtf)), "a\xEF\xBF\xBD b\xEF\xBF\xBD;c") << rtf;
}

TEST(RtfReader, RawBytesAreCodePageOrUtf8AsAsked)
{
    // Holds c3 a9, which is a valid UTF-8 sequence, and a lone e9, which is not.
    const std::string rtf = "{\\rtf1\\ansi caf\xC3\xA9 \xE9}";
    // By default raw bytes belong to the code page, so c3 a9 comes out as two characters of 1252
    // and e9 as one.
    EXPECT_EQ(DocumentText(ReadRtf(rtf)), "caf\xC3\x83\xC2\xA9 \xC3\xA9");
    RtfReadOptions utf8;
    utf8.RawTextIsUtf8 = true;
    EXPECT_EQ(DocumentText(ReadRtf(rtf, utf8)), "caf\xC3\xA9 \xC3\xA9") << "bytes that are no UTF-8 stay code page bytes";
    EXPECT_EQ(DocumentText(ReadRtf("{\\rtf1\\u233\xC3\xA9x}", utf8)), "\xC3\xA9x") << "a UTF-8 fallback is one character";
}

// The flag is raised for a group still open at the end, a closing brace before the document, text
// after it, a \bin count larger than the rest of the input, and an escape without hex digits. Line
// ends after the last brace are normal and do not count.
TEST(RtfReader, MalformedInputIsReported)
{
    auto malformed = [](const std::string& rtf) {
        RtfReadReport report;
        ReadRtf(rtf, {}, &report);
        return report.Malformed;
    };
    EXPECT_FALSE(malformed("{\\rtf1 fine\\par}\r\n"));
    EXPECT_TRUE(malformed("{\\rtf1 {\\b open"));
    EXPECT_TRUE(malformed("}{\\rtf1 x}"));
    EXPECT_TRUE(malformed("{\\rtf1 x} after"));
    EXPECT_TRUE(malformed("{\\rtf1 x\\bin99 ab}"));
    EXPECT_TRUE(malformed("{\\rtf1 x\\'g0}"));
}

TEST(RtfReader, HostileInputEndsAndKeepsText)
{
    // Far deeper than any document: the reader must neither recurse nor grow without bound.
    std::string deep = "{\\rtf1 start";
    // The text at the bottom and the text after all the closing braces are both expected, so depth
    // has to be counted correctly even where state is no longer kept for each group.
    deep += std::string(200000, '{') + "middle" + std::string(200000, '}') + " end}";
    EXPECT_EQ(DocumentText(ReadRtf(deep)), "startmiddle end");

    // None of the 100000 groups is closed, so the reader has to finish at the end of the input by
    // itself.
    std::string opens = "{\\rtf1 x" + std::string(100000, '{');
    EXPECT_EQ(DocumentText(ReadRtf(opens)), "x");

    std::string words = "{\\rtf1 ";
    for (int i = 0; i < 20000; ++i)
        words += "\\uc2147483647\\u65 ";
    words += "}tail";
    EXPECT_EQ(DocumentText(ReadRtf(words)), "A");

    // The length has to be limited to what is left of the input, here nothing.
    EXPECT_EQ(DocumentText(ReadRtf("{\\rtf1 a\\bin2147483647")), "a");
    // A negative length skips no bytes, so the "b" after the delimiting blank is still text.
    EXPECT_EQ(DocumentText(ReadRtf("{\\rtf1 a\\bin-5 b}")), "ab");
    // The length is passed because the string holds a zero byte, at which a plain literal would
    // end: 11 counts everything from the opening to the closing brace. The zero byte itself gives
    // no text.
    EXPECT_EQ(DocumentText(ReadRtf(std::string("{\\rtf1 a\0b}", 11))), "ab");
    // A name of 52 letters has to be consumed whole together with its number, or parts of it would
    // show up before the "z".
    EXPECT_EQ(DocumentText(ReadRtf("{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz123 z}")), "z");
}

// White space or a UTF-8 byte order mark may come before the opening brace. The word must be
// complete, so "{\rt" is not enough, and empty input is simply no RTF.
TEST(RtfReader, LooksLikeRtf)
{
    EXPECT_TRUE(LooksLikeRtf("{\\rtf1\\ansi}"));
    EXPECT_TRUE(LooksLikeRtf("\r\n  {\\rtf1}"));
    EXPECT_TRUE(LooksLikeRtf("\xEF\xBB\xBF{\\rtf1}"));
    EXPECT_FALSE(LooksLikeRtf("Thanks for having a look"));
    EXPECT_FALSE(LooksLikeRtf("{\\rt"));
    EXPECT_FALSE(LooksLikeRtf(""));
}

} // namespace
