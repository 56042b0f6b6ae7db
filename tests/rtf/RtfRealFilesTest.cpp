// RTF as other programs write it, where the reader or the writer once got it
// wrong: symbol fonts, \* after other words, list tables' groups elsewhere,
// unpaired surrogates, MACROBUTTON fields, raw double-byte text, raised and
// lowered text, colour tables without an automatic entry, Asian text and
// documents without a default font.
#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"
#include "rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* Name;
    std::string Rtf;
    std::string Text;   // DocumentText
};

class RealFiles : public testing::TestWithParam<Case> {};

TEST_P(RealFiles, ReadTheTextTheirProgramsShow)
{
    const Case& c = GetParam();
    const RtfDocument doc = ReadRtf(c.Rtf);
    EXPECT_EQ(DocumentText(doc), c.Text) << DumpDocument(doc);
}

// A bullet list as RichEdit-based editors write it, in a document of code page cp.
std::string BulletList(const std::string& cp)
{
    return "{\\rtf1\\ansi\\ansicpg" + cp + "\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
           "\\viewkind4\\uc1\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\f0 Tea\\par}";
}

const std::string kBullet = "\xE2\x80\xA2";
const std::string kReplacement = "\xEF\xBF\xBD";

const Case kCases[] = {
    // Symbol fonts: the bytes are the pictures of the font, in any code page.
    {"BulletIn1252", BulletList("1252"), kBullet + "\tTea"},
    {"BulletIn932", BulletList("932"), kBullet + "\tTea"},
    {"BulletIn936", BulletList("936"), kBullet + "\tTea"},
    {"BulletIn949", BulletList("949"), kBullet + "\tTea"},
    {"BulletIn950", BulletList("950"), kBullet + "\tTea"},
    {"SymbolLettersAreGreek", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}a {\\f1 a+p\\'b9\\'a5}}",
     "a \xCE\xB1+\xCF\x80\xE2\x89\xA0\xE2\x88\x9E"},
    {"WingdingsPictures", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Wingdings;}}{\\f1\\'fcJ\\'9f\\'a7}}",
     "\xE2\x9C\x94\xE2\x98\xBA\xE2\x80\xA2\xE2\x96\xAA"},
    {"SymbolFieldInTheGroupsSymbolFont",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}{\\f1{\\field{\\*\\fldinst SYMBOL 112}{\\fldrslt }}}}", "\xCF\x80"},
    // A font of a symbol font's name draws its pictures whatever its charset
    // (the writer writes it as a symbol font).
    {"SymbolByNameWithoutCharset", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset0 Symbol;}}{\\f1 a\\'b7}}",
     "\xCE\xB1" + kBullet},
    // A tab is no part of a font's name: this font is Symbol.
    {"TabInAFontName", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset0 \tSymbol;}}{\\f1 a}}", "\xCE\xB1"},
    // A symbol font without a table of ours: its bytes are never pairs.
    {"OtherSymbolFontIn932", "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 Gothic;}{\\f1\\fcharset2 Webdings;}}"
                             "\\f1 \\'b7\\'82\\f0 \\'93\\'fa}",
     "\xC2\xB7\xE2\x80\x9A\xE6\x97\xA5"},
    // \* opens a destination only where it opens its group.
    {"StarAfterOtherWords", "{\\rtf1 a {\\i0\\*\\cs7 The quick brown fox} b{\\*\\cs8 gone}.}", "a The quick brown fox b."},
    // A list table's groups outside it.
    {"ListGroupsOutsideTheTable",
     "{\\rtf1{\\*\\listtable{\\list{\\listlevel{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}{\\listname List1;}}}"
     "{\\list\\listtemplateid7{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}{\\listname List1;}}"
     "{\\listoverride\\listid7\\ls1{\\lfolevel\\listoverridestartat}}Body}",
     "Body"},
    // Surrogates: a pair is a high half, its fallback, its low half; any other half is U+FFFD.
    {"SurrogatePair", "{\\rtf1 \\u-10240?\\u-9216?}", "\xF0\x90\x80\x80"},
    {"HighThenTextThenLow", "{\\rtf1\\uc0 \\u-10240 B\\u-9216 }", kReplacement + "B" + kReplacement},
    {"HighAtGroupEnd", "{\\rtf1 {\\u-10240?}\\u-9216?}", kReplacement + kReplacement},
    {"HighThenParagraph", "{\\rtf1 \\u-10240?\\par x}", kReplacement + "\nx"},
    {"HighThenOtherCharacter", "{\\rtf1 \\u-10240?\\u65?}", kReplacement + "A"},
    {"TwoHighsThenLow", "{\\rtf1 \\u-10240?\\u-10240?\\u-9216?}", kReplacement + "\xF0\x90\x80\x80"},
    {"HighAtTheEnd", "{\\rtf1 x\\u-10240?}", "x" + kReplacement},
    // MACROBUTTON: the display text when the result is empty.
    {"MacroButtonShowsItsText", "{\\rtf1 Eq {\\field{\\*\\fldinst MACROBUTTON NoMacro (1.1)}{\\fldrslt }} end}",
     "Eq (1.1) end"},
    {"MacroButtonWithoutResultGroup", "{\\rtf1 {\\field{\\*\\fldinst { MACROBUTTON  Go  Press  here }}}}", "Press  here"},
    {"MacroButtonKeepsItsResult", "{\\rtf1 {\\field{\\*\\fldinst MACROBUTTON Go (2)}{\\fldrslt shown}}}", "shown"},
    {"MacroButtonWithoutText", "{\\rtf1 a{\\field{\\*\\fldinst MACROBUTTON Go }{\\fldrslt }}b}", "ab"},
    // Raw double-byte text whose trail bytes are \, { or }.
    {"RawShiftJis", "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 Gothic;}}\\f0 "
                    "\x83\x5C\x83\x74\x83\x67 \x95\x5C\x8E\xA6 \x83\x7B\x83\x7D}",
     "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88 \xE8\xA1\xA8\xE7\xA4\xBA \xE3\x83\x9C\xE3\x83\x9E"},
    {"RawGbk", "{\\rtf1\\ansi\\ansicpg936 \x81\x5C\x81\x7B}", "\xE4\xB9\x97\xE4\xBA\x84"},
    {"RawBig5", "{\\rtf1\\ansi\\ansicpg950 \xA5\x5C\xB3\x5C}", "\xE5\x8A\x9F\xE8\xA8\xB1"},
    // In code page 949 a backslash is no trail byte: the control word stands.
    {"Raw949LeadBeforeAControlWord", "{\\rtf1\\ansi\\ansicpg949 a\xB0\\par b}", "a\nb"},
};

INSTANTIATE_TEST_SUITE_P(Rtf, RealFiles, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.Name); });

}  // namespace

TEST(RtfRealFiles, SymbolFontTextKeepsItsFont)
{
    const RtfDocument doc = ReadRtf(BulletList("932"));
    const std::optional<FoundRun> bullet = FindRun(doc, kBullet);
    ASSERT_TRUE(bullet) << DumpDocument(doc);
    EXPECT_EQ(bullet->Format.FontFamily, "Symbol");
}

TEST(RtfRealFiles, RaisedAndLoweredTextAndTheAutomaticColour)
{
    const RtfDocument doc = ReadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"
                                    "auto {\\up6 up}{\\dn4 down}{\\up6\\up0 level} \\cf1 red\\cf0 zero\\plain plain}");
    struct Expect {
        const char* Text;
        RtfVerticalAlign Align;
        std::optional<RtfColor> Color;
    };
    const Expect expected[] = {
        {"auto", RtfVerticalAlign::Baseline, std::nullopt},  {"up", RtfVerticalAlign::Super, std::nullopt},
        {"down", RtfVerticalAlign::Sub, std::nullopt},       {"level", RtfVerticalAlign::Baseline, std::nullopt},
        {"red", RtfVerticalAlign::Baseline, RtfColor{255, 0, 0}}, {"zero", RtfVerticalAlign::Baseline, RtfColor{0, 0, 0}},
        {"plain", RtfVerticalAlign::Baseline, std::nullopt},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.Text);
        const std::optional<FoundRun> run = FindRun(doc, e.Text);
        ASSERT_TRUE(run) << DumpDocument(doc);
        EXPECT_EQ(run->Format.VerticalAlign, e.Align);
        EXPECT_EQ(run->Format.Color, e.Color);
    }
}

namespace {

RtfParagraph Paragraph(std::initializer_list<std::pair<std::string, std::string>> runs)
{
    RtfParagraph p;
    for (const auto& [text, font] : runs) {
        RtfCharFormat f;
        f.FontFamily = font;
        p.AddRun(text, f);
    }
    return p;
}

}  // namespace

TEST(RtfRealFiles, TheWriterKeepsSymbolFontsAndGivesAsianTextItsFontAndSize)
{
    RtfDocument doc;
    doc.DefaultFontFamily = "Arial";
    doc.Paragraphs.push_back(Paragraph({{kBullet + "\t", "Symbol"}, {"Tea ", ""}, {"\xE2\x9C\x94\xC3\xBC", "Wingdings"}}));
    // Symbol draws no Latin "a": it goes as a character, not as the byte that draws alpha.
    doc.Paragraphs.push_back(Paragraph({{"\xCE\xB1 a{", "Symbol"}, {"\xE6\x97\xA5\xE6\x9C\xAC Go", "MS Gothic"}}));
    const std::string rtf = WriteRtf(doc);
    for (const char* expected : {"{\\f1\\fnil\\fcharset2 Symbol;}", "{\\f2\\fnil\\fcharset2 Wingdings;}",
                                 "{\\f3\\fnil\\fcharset0 MS Gothic;}", "\\f1\\'b7\\tab", "\\f2\\'fc\\u252?", "a \\u97?\\'7b",
                                 "\\f3{\\dbch\\af3\\fs24\\u26085?\\u26412?} Go"})
        EXPECT_NE(rtf.find(expected), std::string::npos) << expected << "\n" << rtf;
    EXPECT_EQ(ReadRtf(rtf).Paragraphs, doc.Paragraphs) << rtf;
}

TEST(RtfRealFiles, ADocumentWithoutDefaultFontNamesNone)
{
    RtfDocument doc;
    doc.Paragraphs.push_back(Paragraph({{"plain ", ""}, {"mono", "Courier New"}, {" again", ""}}));
    const std::string rtf = WriteRtf(doc);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\uc1{\\fonttbl")) << rtf;
    EXPECT_EQ(rtf.find("\\deff"), std::string::npos) << rtf;
    // Back to no font by \plain: font 0 is only there for readers that want one.
    EXPECT_EQ(rtf.find("\\f0", rtf.find("\\pard")), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("mono\\plain  again"), std::string::npos) << rtf;
    EXPECT_EQ(ReadRtf(rtf).Paragraphs, doc.Paragraphs) << rtf;

    doc.DefaultFontFamily = "Times New Roman";
    EXPECT_TRUE(WriteRtf(doc).starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}"));
}

TEST(RtfRealFiles, ParagraphsShareTheDocumentsFormatsAndStayTheirOwn)
{
    // A format change every few words: the paragraphs read share one table.
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier;}}";
    for (int p = 0; p < 50; ++p)
        rtf += "a \\b b \\i c \\b0 d \\f1 e \\i0 f \\f0 g\\par ";
    rtf += "}";
    RtfDocument doc = ReadRtf(rtf);
    ASSERT_EQ(doc.Paragraphs.size(), 50u);
    EXPECT_LE(doc.Paragraphs.back().Formats.size(), 8u) << "the formats of one paragraph, not of fifty";
    for (const RtfParagraph& p : doc.Paragraphs)
        ASSERT_EQ(RunsOf(p), RunsOf(doc.Paragraphs.front()));

    // A paragraph given a format of its own changes no other paragraph, and
    // what the others give out stays valid.
    RtfParagraph copy = doc.Paragraphs[3];
    const RtfCharFormat& before = doc.Paragraphs[0].FormatOf(doc.Paragraphs[0].Runs[1]);
    const RtfCharFormat kept = before;
    RtfCharFormat underlined;
    underlined.Underline = RtfUnderline::Double;
    for (int i = 0; i < 200; ++i) {
        underlined.HalfPoints = 10 + i;
        copy.AddRun("u", underlined);
        doc.Paragraphs.back().AddRun("v", underlined);
    }
    EXPECT_EQ(before, kept);
    EXPECT_EQ(RunsOf(doc.Paragraphs[3]), RunsOf(doc.Paragraphs.front()));
    EXPECT_EQ(copy.FormatOf(copy.Runs.back()).HalfPoints, 209);
    EXPECT_EQ(doc.Paragraphs.back().FormatOf(doc.Paragraphs.back().Runs.back()).HalfPoints, 209);
    EXPECT_EQ(ReadRtf(WriteRtf(doc)).Paragraphs, doc.Paragraphs);
}
