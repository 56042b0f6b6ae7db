// The document model: runs read through their paragraph, formats kept once
// per paragraph, and equality by what the runs hold.
#include "rtf/RtfDocument.h"
#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks how a paragraph stores its text and formats. The text is one string, runs refer to
// stretches of it, and each run holds a number that FormatOf looks up in the paragraph's own
// table. Because that number means something only together with its table, runs have to be read
// through their paragraph. Paragraphs are built here with AddRun, AddText and AddAnchor, or by the
// reader.
RtfCharFormat Bold()
{
    RtfCharFormat f;
    f.Bold = true;
    return f;
}

RtfCharFormat Sized(int halfPoints)
{
    RtfCharFormat f;
    f.HalfPoints = halfPoints;
    return f;
}

TEST(RtfDocument, EqualityLooksAtTextsAndFormatsNotTheTableOrder)
{
    RtfCharFormat italic;
    italic.Italic = true;
    RtfParagraph a;
    a.AddRun("one", Bold());
    a.AddRun("two", italic);
    RtfParagraph b;
    b.FormatNumber(italic);   // the same formats, kept in the other order
    b.FormatNumber(Bold());
    b.AddRun("one", Bold());
    b.AddRun("two", italic);
    // The premise of the test: one table holds bold before italic, the other italic before bold,
    // so equal runs carry different numbers.
    ASSERT_NE(a.Formats, b.Formats);
    EXPECT_EQ(a, b);

    RtfParagraph otherFormat = b;
    // FormatNumber enters the format in this paragraph's table and returns its number; text and
    // run borders stay the same, so only the format can make the difference.
    otherFormat.Runs[1].Format = otherFormat.FormatNumber(Sized(30));
    EXPECT_NE(a, otherFormat);
    RtfParagraph otherSplit;
    otherSplit.AddRun("on", Bold());
    otherSplit.AddRun("e", Bold());
    otherSplit.AddRun("two", italic);
    EXPECT_EQ(ParagraphText(otherSplit), ParagraphText(a));
    EXPECT_NE(a, otherSplit) << "the runs are part of the structure";
    RtfDocument one{{a}, {}, "Arial"};
    RtfDocument two{{b}, {}, "Arial"};
    EXPECT_EQ(one, two);
    two.DefaultFontFamily = "Times";
    EXPECT_NE(one, two);
}

TEST(RtfDocument, TextJoinsTheLastRunOfItsFormat)
{
    RtfParagraph p;
    p.AddText("plain ");
    p.AddText("still plain");
    p.AddText("");
    p.AddText("bold", Bold());
    p.AddAnchor(0, Bold());
    p.AddText(" after", Bold());
    // The runs are "plain still plain", "bold", the anchor and " after". The empty text adds none,
    // and " after" cannot join "bold" across the anchor although both are bold.
    ASSERT_EQ(p.Runs.size(), 4u) << "an anchor ends the run before it";
    EXPECT_EQ(p.Text, "plain still plainbold after");
    EXPECT_EQ(p.TextOf(p.Runs[0]), "plain still plain");
    EXPECT_EQ(p.TextOf(p.Runs[1]), "bold");
    EXPECT_EQ(p.Runs[2].Footnote, 0);
    EXPECT_EQ(p.TextOf(p.Runs[2]), "");
    EXPECT_TRUE(p.FormatOf(p.Runs[2]).Bold);
    EXPECT_EQ(p.TextOf(p.Runs[3]), " after");
    EXPECT_EQ(p.Formats.size(), 1u) << "plain text takes no room in the table, bold once";
    RtfRun stray{0, 1, 99, -1};
    EXPECT_EQ(p.FormatOf(stray), RtfCharFormat{}) << "a number past the table is the plain format";
}

TEST(RtfDocument, ManyFormatsInOneParagraphKeepTheirOwn)
{
    RtfParagraph p;
    // 300 formats are more than one byte can number, and the second round has to find those of the
    // first again.
    for (int round = 0; round < 2; ++round)
        for (int k = 1; k <= 300; ++k)
            p.AddRun("x", Sized(k));
    ASSERT_EQ(p.Runs.size(), 600u);
    // Runs 0 and 300 both have size 1, runs 299 and 599 size 300.
    for (std::size_t i = 0; i < p.Runs.size(); ++i)
        ASSERT_EQ(p.FormatOf(p.Runs[i]).HalfPoints, static_cast<int>(i % 300) + 1) << i;
}

TEST(RtfDocument, ReaderKeepsAParagraphsTextTogetherAndEachFormatOnce)
{
    const RtfDocument doc = ReadRtf("{\\rtf1 a {\\b b} c {\\b d} e {\\i f}\\par}");
    ASSERT_EQ(doc.Paragraphs.size(), 1u);
    const RtfParagraph& p = doc.Paragraphs[0];
    EXPECT_EQ(p.Text, "a b c d e f");
    // The runs are "a ", "b", " c ", "d", " e " and "f"; the blanks around a group belong to the
    // plain runs.
    ASSERT_EQ(p.Runs.size(), 6u) << DumpDocument(doc);
    EXPECT_EQ(p.Formats.size(), 2u) << "bold and italic, each once";
    // Both bold runs share one entry of the table, so their numbers are equal.
    EXPECT_EQ(p.Runs[1].Format, p.Runs[3].Format);
    EXPECT_EQ(p.TextOf(p.Runs[3]), "d");
    EXPECT_TRUE(p.FormatOf(p.Runs[3]).Bold);
    EXPECT_TRUE(p.FormatOf(p.Runs[5]).Italic);
}

} // namespace
