// The bridge between RTF and QTextDocument, as the rich-text box uses it.
#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"
#include "rtf/RtfTextDocument.h"
#include "rtf/RtfWriter.h"
#include "rtf/TopicFile.h"
#include "settings/WizardSettings.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// QTextDocument measures fonts, which needs a GUI application.
class GuiEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these must outlast SetUp.
        static int argc = 1;
        static char name[] = "platform_rtf_textdocument_test";
        static char* argv[] = {name, nullptr};
        m_app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Destroys the application when the test run ends, rather than during the destruction of
    // static objects.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_app;
};

// The variable exists for its initializer, which registers the environment before main runs the
// tests. gtest takes ownership of the object and deletes it.
const testing::Environment* const kGui = testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Splits the sample at each CR LF. A break at the very end would yield a last, empty line, just as
// it yields an empty block in the box, so the two lists can be compared directly.
std::vector<std::string> SampleLines()
{
    std::vector<std::string> lines;
    const std::string sample = SampleOrderInstructions();
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = sample.find("\r\n", start);
        lines.push_back(sample.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 2;
    }
}

// One entry per block. A line break inside a paragraph is no block boundary: it stays in the text
// as U+2028.
std::vector<std::string> BlockTexts(const QTextDocument& doc)
{
    std::vector<std::string> texts;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        texts.push_back(b.text().toStdString());
    return texts;
}

// The character format at the first character of text in the document.
QTextCharFormat FormatAt(QTextDocument& doc, const QString& text)
{
    // QTextDocument::find ignores case unless told otherwise and gives the first match, so the
    // text passed must not occur earlier in another case.
    const QTextCursor found = doc.find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor c(&doc);
    // charFormat() describes the character before the cursor, hence one position past the start of
    // the match.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

// Gives the format of the block that holds the first match. An empty paragraph cannot be found
// this way and has to be fetched by its number.
QTextBlockFormat BlockFormatOf(QTextDocument& doc, const QString& text)
{
    return doc.find(text).block().blockFormat();
}

TEST(RtfTextDocument, SampleOrderInstructionsLoadAsPlainTextAndComeBackAsRtf)
{
    const std::vector<std::string> lines = SampleLines();
    ASSERT_EQ(lines.size(), 10u);
    QTextDocument doc;
    // False means that the input was not RTF and was loaded as plain text; it is not a failure.
    EXPECT_FALSE(LoadRtfIntoDocument(SampleOrderInstructions(), doc));
    EXPECT_EQ(BlockTexts(doc), lines);
    EXPECT_EQ(doc.begin().next().next().text(), QStringLiteral("  By Phone:  Call 1-800-BUY-THIS and ask for operator 8."));

    const std::string rtf = DocumentToRtf(doc);
    EXPECT_TRUE(LooksLikeRtf(rtf)) << rtf;
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0")) << rtf;
    const RtfDocument back = ReadRtf(rtf);
    ASSERT_EQ(back.Paragraphs.size(), lines.size()) << rtf;
    // Compared line by line, so that a failure names the line whose blanks or characters changed
    // on the way through RTF.
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(ParagraphText(back.Paragraphs[i]), lines[i]) << i;

    // And into a box again: the same ten lines.
    QTextDocument again;
    EXPECT_TRUE(LoadRtfIntoDocument(rtf, again));
    EXPECT_EQ(BlockTexts(again), lines);
    EXPECT_EQ(DocumentToRtf(again), rtf) << "a second pass changes nothing";
}

TEST(RtfTextDocument, PlainTextKeepsLineBreaksOfEveryKind)
{
    QTextDocument doc;
    EXPECT_FALSE(LoadRtfIntoDocument("a\r\n   b\nc\rd\r\n", doc));
    // CR LF counts as one break, while a lone LF or CR counts as one each. The final CR LF leaves
    // an empty fifth block.
    EXPECT_EQ(BlockTexts(doc), (std::vector<std::string>{"a", "   b", "c", "d", ""}));
    EXPECT_FALSE(LoadRtfIntoDocument("caf\xC3\xA9", doc));
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("caf\xC3\xA9"));
    // The document still holds the text of the previous load, so this also checks that loading
    // replaces the content.
    EXPECT_FALSE(LoadRtfIntoDocument("", doc));
    EXPECT_TRUE(doc.isEmpty());
    // A QTextDocument has one block even when empty, so the writer must not turn that block into a
    // paragraph.
    EXPECT_EQ(ReadRtf(DocumentToRtf(doc)).Paragraphs.size(), 0u) << "an empty box gives an empty document";
}

TEST(RtfTextDocument, LibreOfficeDocumentShowsItsFormatting)
{
    QTextDocument doc;
    ASSERT_TRUE(LoadRtfIntoDocument(ReadFixture("libreoffice_formatting.rtf"), doc));
    const std::vector<std::string> texts = BlockTexts(doc);
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts[8], "First line\xE2\x80\xA8second line") << "a line break stays inside its paragraph";
    EXPECT_EQ(texts[9], "   Three leading blanks");
    EXPECT_EQ(texts[10], "Before tab\tafter tab");

    EXPECT_EQ(FormatAt(doc, "bold").fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(doc, "Plain").fontWeight(), QFont::Normal);
    EXPECT_TRUE(FormatAt(doc, "italic").fontItalic());
    EXPECT_TRUE(FormatAt(doc, "underlined").fontUnderline());
    EXPECT_EQ(FormatAt(doc, "Red text").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(FormatAt(doc, "blue text").foreground().color(), QColor(0, 0, 255));
    // The box measures in points and the RTF model in half-points: 18.0 here is 36 there.
    EXPECT_EQ(FormatAt(doc, "Large").fontPointSize(), 18.0);
    EXPECT_EQ(FormatAt(doc, "small").fontPointSize(), 8.0);
    EXPECT_EQ(FormatAt(doc, "Sans font").fontFamilies().toStringList(), QStringList{"Liberation Sans"});
    EXPECT_EQ(FormatAt(doc, "Plain").fontFamilies().toStringList(), QStringList{"Liberation Serif"});
    // The mask drops the vertical alignment bits, which do not matter here.
    EXPECT_EQ(BlockFormatOf(doc, "Spring Catalog").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Keep-with-next travels through the box as a property of the block, because the text that is
    // shown cannot carry it.
    EXPECT_TRUE(BlockFormatOf(doc, "Spring Catalog").property(kKeepNextBlockProperty).toBool());
    EXPECT_EQ(BlockFormatOf(doc, "Right aligned").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(BlockFormatOf(doc, "Justified").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_EQ(BlockFormatOf(doc, "Caf").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    // Out of the box and in again, the document model is unchanged.
    const RtfDocument once = ReadRtf(DocumentToRtf(doc));
    QTextDocument second;
    LoadRtfIntoDocument(DocumentToRtf(doc), second);
    // Compares the parsed models rather than the RTF text, so every paragraph, run and format
    // takes part, not just the ones checked by name above.
    EXPECT_EQ(ReadRtf(DocumentToRtf(second)), once);
    const std::optional<FoundRun> red = FindRun(once, "Red text");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->Format.Color, (RtfColor{255, 0, 0}));
}

TEST(RtfTextDocument, EditedFormattingRoundTrips)
{
    QTextDocument doc;
    // Text inserted without a format of its own takes this font, and the writer has to record it.
    // Otherwise the text would change its look in a box with another default.
    doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("  leading blanks "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("bold"), bold);
    QTextCharFormat mixed;
    mixed.setFontItalic(true);
    mixed.setFontUnderline(true);
    mixed.setFontFamilies({QStringLiteral("Liberation Mono")});
    mixed.setFontPointSize(14);
    mixed.setForeground(QColor(0, 128, 0));
    c.insertText(QStringLiteral(" mixed"), mixed);
    // The empty format ends the italic, underline, font and colour of the text before; without it
    // the cursor would go on typing with them. The euro sign exists in Windows-1252 but the
    // Cyrillic letter does not, so both kinds of character are covered.
    c.insertText(QString(QChar(QChar::LineSeparator)) + QString::fromUtf8("next line \xE2\x82\xAC \xD0\x96"), QTextCharFormat());
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    c.insertText(QStringLiteral("centred"));
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    // This block stays empty: its alignment must survive although no run is there to carry any
    // format.
    c.insertBlock(right);
    // A fresh block format is passed, since a plain insertBlock() would copy the right alignment
    // to the next paragraph.
    c.insertBlock(QTextBlockFormat());
    c.insertText(QStringLiteral("after an empty paragraph"));

    const std::string rtf = DocumentToRtf(doc);
    QTextDocument back;
    // Deliberately unlike the writing box in family and size, so that a default taken from the
    // reading box would show in the checks below.
    back.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 7));
    ASSERT_TRUE(LoadRtfIntoDocument(rtf, back));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText()) << rtf;
    // The text with its line separator is one block; the centred, the empty and the last paragraph
    // make four.
    EXPECT_EQ(back.blockCount(), 4);
    EXPECT_EQ(FormatAt(back, "bold").fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(back, "leading").fontWeight(), QFont::Normal);
    EXPECT_EQ(FormatAt(back, "leading").fontFamilies().toStringList(), QStringList{"Liberation Sans"})
        << "the default font of the box that wrote it";
    EXPECT_EQ(FormatAt(back, "leading").fontPointSize(), 10.0);
    const QTextCharFormat m = FormatAt(back, "mixed");
    EXPECT_TRUE(m.fontItalic());
    EXPECT_TRUE(m.fontUnderline());
    EXPECT_EQ(m.fontFamilies().toStringList(), QStringList{"Liberation Mono"});
    EXPECT_EQ(m.fontPointSize(), 14.0);
    EXPECT_EQ(m.foreground().color(), QColor(0, 128, 0));
    EXPECT_FALSE(FormatAt(back, "next line").fontItalic());
    EXPECT_EQ(BlockFormatOf(back, "centred").alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Numbers start at 0, so this is the third block, the empty right-aligned one, which has no
    // text to search for.
    EXPECT_EQ(back.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(RtfTextDocument, BoldMadeInTheBoxStaysBold)
{
    QTextDocument doc;
    LoadRtfIntoDocument(SampleOrderInstructions(), doc);
    // The cursor returned has the match selected, so the merge below affects exactly these words
    // and not the blanks before them.
    QTextCursor c = doc.find(QStringLiteral("GOTTA HAVE IT"));
    ASSERT_FALSE(c.isNull());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Merging changes the weight alone and leaves the other properties of the text as they are.
    c.mergeCharFormat(bold);   // what Ctrl+B does to a selection

    const std::string first = DocumentToRtf(doc);
    QTextDocument reloaded;
    LoadRtfIntoDocument(first, reloaded);
    EXPECT_EQ(FormatAt(reloaded, "GOTTA HAVE IT").fontWeight(), QFont::Bold);
    EXPECT_EQ(FormatAt(reloaded, "123 Main").fontWeight(), QFont::Normal);
    EXPECT_EQ(reloaded.findBlockByNumber(5).text(), QStringLiteral("       GOTTA HAVE IT"));

    // Leaving the page again (Back, then Next) keeps it.
    QTextDocument third;
    LoadRtfIntoDocument(DocumentToRtf(reloaded), third);
    EXPECT_EQ(FormatAt(third, "GOTTA HAVE IT").fontWeight(), QFont::Bold);
    const RtfDocument written = ReadRtf(DocumentToRtf(third));
    const std::optional<FoundRun> run = FindRun(written, "GOTTA");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->Format.Bold);
    // FindRun returns the whole run around the match. The equality therefore shows that the bold
    // run neither took in the leading blanks nor broke into pieces after three loads.
    EXPECT_EQ(run->Text, "GOTTA HAVE IT");
}

TEST(RtfTextDocument, RtfInAUtf8StringAndHiddenTextAndFootnotes)
{
    QTextDocument doc;
    ASSERT_TRUE(LoadRtfIntoDocument("{\\rtf1\\ansi raw caf\xC3\xA9 {\\v hidden}#{\\footnote # note} end}", doc));
    // The two blanks are the one before the hidden text and the one before "end". The "#" in front
    // of the footnote is its mark and is not shown.
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("raw caf\xC3\xA9  end"));
    // The single byte E9 before "}" is no valid UTF-8 sequence, which makes the loader fall back
    // to the code page.
    ASSERT_TRUE(LoadRtfIntoDocument("{\\rtf1\\ansi byte \xE9}", doc));
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("byte \xC3\xA9")) << "not UTF-8: Windows-1252";
}

TEST(RtfTextDocument, KeepNextSurvivesTheBox)
{
    QTextDocument doc;
    LoadRtfIntoDocument(ReadFixture("help_topic.rtf"), doc);
    const RtfDocument back = ReadRtf(DocumentToRtf(doc));
    // Counted after a full round, so the flag must have been both loaded into the box and written
    // out again.
    EXPECT_EQ(NonScrollingParagraphCount(back), 2);
    EXPECT_EQ(ParagraphText(back.Paragraphs.at(0)), "Garden Chair");
}

} // namespace

namespace {

// A document of about 300 KB in runs that switch among `fonts` fonts.
RtfDocument ManyFonts(int fonts)
{
    RtfDocument doc;
    doc.DefaultFontFamily = "Liberation Serif";
    std::size_t size = 0;
    for (int k = 0; size < 300000;) {
        RtfParagraph p;
        for (int r = 0; r < 20; ++r, ++k) {
            const std::string text = "word" + std::to_string(k) + " ";
            RtfCharFormat format;
            format.FontFamily = "Font " + std::to_string(k % fonts);
            format.Bold = k % 3 == 0;
            size += text.size();
            p.AddRun(text, format);
        }
        doc.Paragraphs.push_back(p);
    }
    return doc;
}

// Seconds for the round through the box: RTF in, RTF out; the best of three.
double RoundThroughTheBox(const std::string& rtf, std::string& back)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        QTextDocument box;
        LoadRtfIntoDocument(rtf, box);
        back = DocumentToRtf(box);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

TEST(RtfTextDocument, ManyFontsCostNoMoreThanTwo)
{
    // Each font costs once, not once for every change of format: with 2,000
    // fonts the round took some forty times as long as with 2.
    const RtfDocument few = ManyFonts(2);
    const RtfDocument many = ManyFonts(2000);
    std::string backFew;
    std::string backMany;
    // WriteRtf runs while the arguments are evaluated, before the clock starts, so only the box is
    // timed.
    const double fewSeconds = RoundThroughTheBox(WriteRtf(few), backFew);
    const double manySeconds = RoundThroughTheBox(WriteRtf(many), backMany);
    // The factor allows for uneven timing and the constant for very short rounds: 0.1 s with two
    // fonts permits less than 0.45 s with 2,000.
    EXPECT_LT(manySeconds, 4 * fewSeconds + 0.05) << manySeconds << " s against " << fewSeconds << " s";
    const RtfDocument read = ReadRtf(backMany);
    EXPECT_EQ(DocumentText(read), DocumentText(many));
    ASSERT_FALSE(read.Paragraphs.empty());
    EXPECT_EQ(RunsOf(read.Paragraphs[0]), RunsOf(many.Paragraphs[0])) << "every run keeps its own font";
}

namespace {

// A document's paragraphs with hidden text in brackets: "plain[hidden] text".
std::vector<std::string> Marked(const RtfDocument& doc)
{
    std::vector<std::string> out;
    for (const RtfParagraph& p : doc.Paragraphs) {
        std::string text;
        bool inHidden = false;
        for (const RtfRun& r : p.Runs) {
            // Anchors and empty runs must not open or close a bracket, as they would split one
            // stretch of hidden text in two.
            if (r.Footnote >= 0 || r.Length == 0)
                continue;
            const bool hidden = p.FormatOf(r).Hidden;
            // A bracket is written only where the state changes, so neighbouring hidden runs join:
            // {\v x}{\v y} gives "[xy]".
            if (hidden != inHidden)
                text += hidden ? "[" : "]";
            inHidden = hidden;
            text += p.TextOf(r);
        }
        // Hidden text that reaches the end of the paragraph still needs its closing bracket, as in
        // "[only]".
        if (inHidden)
            text += "]";
        out.push_back(text);
    }
    return out;
}

// Reads the jumps with the topic file reader and not from the box, so a test sees what became of
// them in the written RTF. Jumps of all topics go into one list in reading order.
std::vector<std::pair<std::string, std::string>> JumpsOf(const std::string& rtf)
{
    std::vector<std::pair<std::string, std::string>> jumps;
    for (const TopicFileEntry& topic : ReadTopicFile(rtf))
        for (const TopicJump& jump : topic.Jumps)
            jumps.emplace_back(jump.HotText, jump.ContextString);
    return jumps;
}

// The caller passes the document in, so that it can inspect what the box shows after the round as
// well as the RTF returned.
std::string Through(const std::string& rtf, bool jumpsAsLinks, QTextDocument& doc)
{
    LoadRtfIntoDocument(rtf, doc, RtfBridgeOptions{jumpsAsLinks});
    return DocumentToRtf(doc);
}

} // namespace

TEST(RtfTextDocument, HiddenTextComesBackWhereItWasAndIsNotShown)
{
    // Among the cases are a paragraph with nothing but hidden text, which must still show as an
    // empty line, and a surrogate pair: -10179 and -8694 are D83D and DE0A, together U+1F60A. That
    // character takes two positions in the box, and the hidden text has to come after both.
    const struct {
        const char* Rtf;
        std::vector<std::string> Marked;  // also what a reader of the source finds
        const char* Shown;
    } cases[] = {
        {"{\\rtf1\\ansi plain{\\v secret} after\\par}", {"plain[secret] after"}, "plain after"},
        {"{\\rtf1\\ansi {\\v lead}text\\par}", {"[lead]text"}, "text"},
        {"{\\rtf1\\ansi one\\par {\\v only}\\par two\\par}", {"one", "[only]", "two"}, "one\n\ntwo"},
        {"{\\rtf1\\ansi a{\\v x}{\\v y}b\\par}", {"a[xy]b"}, "ab"},
        {"{\\rtf1\\ansi a{\\v x\\line y}b\\par}", {"a[x\ny]b"}, "ab"},
        {"{\\rtf1\\ansi caf\\'e9{\\v \\u8364?\\'e9}\\par}", {"caf\xC3\xA9[\xE2\x82\xAC\xC3\xA9]"}, "caf\xC3\xA9"},
        {"{\\rtf1\\ansi \\u-10179?\\u-8694?{\\v h}\\par}", {"\xF0\x9F\x98\x8A[h]"}, "\xF0\x9F\x98\x8A"},
        // A jump: with jumps shown as links and without, it comes back the same.
        {"{\\rtf1\\ansi See {\\uldb Wool}{\\v %Item2}.\\par}", {"See Wool[%Item2]."}, "See Wool."},
    };
    for (const auto& c : cases) {
        // Checks the reader on the source first, so a failure here is told apart from one in the
        // round through the box.
        EXPECT_EQ(Marked(ReadRtf(c.Rtf)), c.Marked) << c.Rtf;
        // Hidden text has to survive whether or not jumps become links, so each case runs both
        // ways.
        for (const bool links : {false, true}) {
            QTextDocument doc;
            const std::string back = Through(c.Rtf, links, doc);
            EXPECT_EQ(doc.toPlainText(), QString::fromUtf8(c.Shown)) << c.Rtf;
            EXPECT_EQ(Marked(ReadRtf(back)), c.Marked) << c.Rtf << " links " << links << "\n" << back;
            QTextDocument again;
            EXPECT_EQ(Through(back, links, again), back) << "a second pass changes nothing";
        }
    }
}

TEST(RtfTextDocument, JumpsAreLinksAndComeBackAsTheCompilerReadsThem)
{
    // The targets expected are without the "%" or "*" that stands before them in the RTF, while a
    // window name after ">" stays part of them.
    const struct {
        const char* Rtf;
        std::vector<std::pair<std::string, std::string>> Jumps;
        std::vector<std::pair<std::string, std::string>> Links;  // hot text shown, href
    } cases[] = {
        {"{\\rtf1\\ansi See {\\uldb Wool}{\\v Item2} and {\\ul Home}{\\v %homepage}.\\par}",
         {{"Wool", "Item2"}, {"Home", "homepage"}},
         {{"Wool", "Item2"}, {"Home", "homepage"}}},
        // Side by side, to the same target: still two jumps.
        {"{\\rtf1\\ansi {\\ul A}{\\v X}{\\ul B}{\\v X}\\par}", {{"A", "X"}, {"B", "X"}}, {{"A", "X"}, {"B", "X"}}},
        // Hot text in two formats, a secondary window, the "*" prefix, a second paragraph.
        {"{\\rtf1\\ansi {\\ul a }{\\ul\\b b}{\\v T>win}\\par next {\\ul c}{\\v *U}\\par}",
         {{"a b", "T>win"}, {"c", "U"}},
         {{"a b", "T>win"}, {"c", "U"}}},
        // Underlined text without hidden text after it is no jump; hidden text without hot text neither.
        {"{\\rtf1\\ansi {\\ul plain} text{\\v X}\\par}", {}, {}},
    };
    for (const auto& c : cases) {
        // An assertion rather than an expectation: if the source does not read as expected,
        // comparing the result of the round would say nothing.
        ASSERT_EQ(JumpsOf(c.Rtf), c.Jumps) << c.Rtf;
        QTextDocument doc;
        const std::string back = Through(c.Rtf, true, doc);
        EXPECT_EQ(JumpsOf(back), c.Jumps) << back;
        // The jumps alone would not reveal lost or doubled text around them, so the whole text is
        // compared too.
        EXPECT_EQ(DocumentText(ReadRtf(back)), DocumentText(ReadRtf(c.Rtf)));
        std::vector<std::pair<std::string, std::string>> links;
        // 0 stands for no jump: intProperty() gives 0 for a missing property, so the fragments of
        // a link must carry another number.
        int lastJump = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                if (!f.isAnchor()) {
                    lastJump = 0;
                    continue;
                }
                EXPECT_EQ(JumpTargetOf(f), f.anchorHref());
                // Fragments with the same number are one jump: "a " and the bold "b" join to "a
                // b". The address could not decide this, since "A" and "B" side by side both lead
                // to "X" and are still two links.
                if (f.intProperty(kJumpProperty) == lastJump)
                    links.back().first += it.fragment().text().toStdString();
                else
                    links.emplace_back(it.fragment().text().toStdString(), f.anchorHref().toStdString());
                lastJump = f.intProperty(kJumpProperty);
            }
        EXPECT_EQ(links, c.Links) << c.Rtf;
    }
}

TEST(RtfTextDocument, EditsAroundHiddenTextAndJumpsLoseNothing)
{
    // The edits go from the back to the front, at 25, 21, 15 and 0, so the positions counted in
    // the unedited text stay right for each. Hidden text takes no positions of its own.
    QTextDocument doc;
    LoadRtfIntoDocument("{\\rtf1\\ansi {\\v lead}Buy the {\\uldb copper kettle}{\\v Item2} now{\\v note}.\\par}", doc,
                        RtfBridgeOptions{true});
    ASSERT_EQ(doc.toPlainText(), QStringLiteral("Buy the copper kettle now."));
    // Typing with the format of the character before, as a text cursor does:
    // after the hidden text's character it rides along, but is written once.
    QTextCursor c(&doc);
    c.setPosition(QStringLiteral("Buy the copper kettle now").size());
    // The "w" before the cursor carries the hidden "note", and the typed text inherits it. The
    // note is expected once, after " please", not after both pieces.
    c.insertText(QStringLiteral(" please"));
    // At the end of the hot text, with the format an editor types with there.
    c.setPosition(QStringLiteral("Buy the copper kettle").size());
    // The format at the cursor is still that of the hot text. TypingFormat takes the jump out of
    // it, so " today" lands behind the target instead of lengthening the link.
    c.insertText(QStringLiteral(" today"), TypingFormat(c.charFormat(), true));
    // Inside the hot text: part of the jump.
    c.setPosition(QStringLiteral("Buy the copper ").size());
    // Inserted with the format of the blank before it, which belongs to the link, so the hot text
    // becomes "copper big kettle".
    c.insertText(QStringLiteral("big "));
    // Enter at the start: the leading hidden text is written once.
    c.setPosition(0);
    // The new first paragraph has no visible text, yet it is where "[lead]" is expected; the
    // sentence moves to the second.
    c.insertBlock();
    const std::string rtf = DocumentToRtf(doc);
    EXPECT_EQ(Marked(ReadRtf(rtf)),
              (std::vector<std::string>{"[lead]", "Buy the copper big kettle[Item2] today now please[note]."}))
        << rtf;
    EXPECT_EQ(JumpsOf(rtf), (std::vector<std::pair<std::string, std::string>>{{"copper big kettle", "Item2"}}));
}

// Follows one document through refused calls, a new jump, a changed target and a jump over a whole
// paragraph. The steps build on each other, so their order matters.
TEST(RtfTextDocument, MakeJumpTurnsTheSelectionIntoHotText)
{
    QTextDocument doc;
    LoadRtfIntoDocument("{\\rtf1\\ansi A cop{\\v H}per kettle.\\par Second\\par}", doc, RtfBridgeOptions{true});
    QTextCursor c(&doc);
    // Refused: no selection, an empty target, across paragraphs.
    EXPECT_FALSE(MakeJump(c, QStringLiteral("Copper_Kettle")));
    c.setPosition(2);
    c.setPosition(8, QTextCursor::KeepAnchor);
    // "copper" is now selected, from 2 to 8, so only the empty target can be the reason for
    // refusing.
    EXPECT_FALSE(MakeJump(c, QString()));
    QTextCursor across(&doc);
    across.setPosition(9);
    // The line break in the plain text counts as one position, as the block boundary does for the
    // cursor, so the index can be used directly.
    across.setPosition(doc.toPlainText().indexOf("Second") + 2, QTextCursor::KeepAnchor);
    EXPECT_FALSE(MakeJump(across, QStringLiteral("X")));
    // Taken after the three refusals, to show that none of them changed text, hidden text or
    // jumps.
    const std::string before = DocumentToRtf(doc);
    EXPECT_EQ(Marked(ReadRtf(before)), (std::vector<std::string>{"A cop[H]per kettle.", "Second"}));

    // "copper": the hidden text its "p" carried goes before it.
    ASSERT_EQ(doc.toPlainText().mid(2, 6), QStringLiteral("copper"));
    // Left inside the selection, "H" would follow underlined text and so read as the target of
    // "cop". It has to move out before the words become hot.
    ASSERT_TRUE(MakeJump(c, QStringLiteral("Copper_Kettle")));
    const std::string rtf = DocumentToRtf(doc);
    EXPECT_EQ(Marked(ReadRtf(rtf)), (std::vector<std::string>{"A [H]copper[Copper_Kettle] kettle.", "Second"})) << rtf;
    EXPECT_EQ(JumpsOf(rtf), (std::vector<std::pair<std::string, std::string>>{{"copper", "Copper_Kettle"}}));
    QTextCursor at(&doc);
    // Position 4 looks at the "o" of "copper", well inside the link.
    at.setPosition(4);
    EXPECT_EQ(JumpTargetOf(at.charFormat()), QStringLiteral("Copper_Kettle"));
    EXPECT_TRUE(at.charFormat().fontUnderline());
    // At the start of a paragraph, over a whole word again: retargeted.
    QTextCursor word(&doc);
    // The positions still fit, because neither the moved "H" nor the new target takes up room in
    // the shown text.
    word.setPosition(2);
    word.setPosition(8, QTextCursor::KeepAnchor);
    ASSERT_TRUE(MakeJump(word, QStringLiteral("Item1")));
    QTextCursor second(&doc);
    second.setPosition(doc.toPlainText().indexOf("Second"));
    // Selects up to the end of the paragraph but not beyond it, since a selection across the
    // boundary would be refused.
    second.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    ASSERT_TRUE(MakeJump(second, QStringLiteral("homepage")));
    // Exactly two jumps: the new target has replaced "Copper_Kettle" and was not added beside it.
    EXPECT_EQ(JumpsOf(DocumentToRtf(doc)),
              (std::vector<std::pair<std::string, std::string>>{{"copper", "Item1"}, {"Second", "homepage"}}));
}
