// The ordering instructions page: the rich-text box loads plain text and
// RTF, keeps formatting across Back and Next, and leaves OrderInstructions as
// an RTF document.
#include "app/WizardRecord.h"
#include "support/ModalWindows.h"
#include "app/PageRules.h"
#include "pages/RichTextBox.h"
#include "rtf/RtfReader.h"
#include "StepPageFixture.h"

#include <QClipboard>
#include <QFontInfo>
#include <QTextLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// Drives the instructions page with clicks and key presses and checks both sides of it: the
// QTextDocument in the box and the string left in Settings().OrderInstructions. A test that needs
// its own starting text puts it into Settings() before open(), since the page takes its text from
// there. Leaving by Next or Back writes the box back as RTF, which RtfLines and RunsWith parse
// again to compare lines and formats. m_page ties the steps together: box(), select() and
// formatOf() work on the page it points to, so leaveAndReturn() renews it after a round trip.
const char* const kExplanation =
    "You can enter the order instructions that will appear when your catalog player runs. Some sample "
    "instructions are given below. Edit the sample to fit your needs.";

// The paragraphs of an RTF document as text lines.
QStringList RtfLines(const std::string& rtf)
{
    QStringList lines;
    for (const RtfParagraph& p : ReadRtf(rtf).Paragraphs)
        lines << QString::fromStdString(ParagraphText(p));
    return lines;
}

// The sample separates its lines with CR LF, while the box joins its blocks with a bare '\n'.
// Splitting here gives a form that both the box text and RtfLines can be compared with.
QStringList SampleLines() { return QString::fromStdString(SampleOrderInstructions()).split("\r\n"); }

// A run of a document read: its text and its format.
struct FoundRun {
    // Holds the whole run and not just the part searched for, so a test can see whether a format
    // spread to neighbouring characters.
    std::string Text;
    RtfCharFormat Format;
};

// The runs of the RTF document that hold this text, with their format.
std::vector<FoundRun> RunsWith(const std::string& rtf, const std::string& text)
{
    std::vector<FoundRun> found;
    // The text has to lie within a single run. A phrase whose format changes halfway is split over
    // two runs and is not found, so one hit also shows that the phrase has one format throughout.
    // Text and format are copied because the parsed document is a temporary that ends with this
    // loop.
    for (const RtfParagraph& p : ReadRtf(rtf).Paragraphs)
        for (const RtfRun& r : p.Runs)
            if (p.TextOf(r).find(text) != std::string::npos)
                found.push_back(FoundRun{std::string(p.TextOf(r)), p.FormatOf(r)});
    return found;
}

}  // namespace

class InstructionsPageTest : public QObject {
    Q_OBJECT
    StepPageFixture m_f;
    // QPointer turns null by itself when the page is deleted, so a page that has gone is not
    // reached through a stale address.
    QPointer<QWidget> m_page;

    RichTextBox* box() const { return Child<RichTextBox>(m_page, "rtfOI"); }
    void open()
    {
        // Changes to Settings() that the page should load have to be made before this call.
        m_page = ShowPage(PageId::Wiz4);
        QVERIFY(m_page);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        QVERIFY(box());
    }
    // Leaves by the button and comes back by the other one.
    void leaveAndReturn(const char* leaveBy, const char* target, const char* returnBy)
    {
        Click(m_page, leaveBy);
        QTRY_VERIFY(VisiblePage(target));
        QWidget* other = VisiblePage(target);
        QVERIFY(QTest::qWaitForWindowExposed(other));
        Click(other, returnBy);
        QTRY_VERIFY(VisiblePage("frmWiz4"));
        // The page is looked up again because coming back may show another widget than the one
        // that was left. box() then searches the window that is on screen now.
        m_page = VisiblePage("frmWiz4");
        QVERIFY(m_page);
    }
    // Selects the first occurrence of text in the box.
    void select(const QString& text)
    {
        // QTextDocument::find ignores case by default and gives a null cursor when nothing
        // matches. Setting the found cursor makes the match the selection, which is what the
        // shortcuts and copy() act on.
        QTextCursor found = box()->document()->find(text);
        QVERIFY2(!found.isNull(), qPrintable(text));
        box()->setTextCursor(found);
    }
    QTextCharFormat formatOf(const QString& text) const
    {
        QTextCursor found = box()->document()->find(text);
        QTextCursor inside(box()->document());
        // charFormat() describes the character before the cursor. At the start of the match it
        // would report the character in front of it, so the cursor goes one further: for a match
        // starting at 40, position 41 reads character 40. Only the first character of the match is
        // examined.
        inside.setPosition(found.selectionStart() + 1);
        return inside.charFormat();
    }
    bool boldAt(const QString& text) const { return formatOf(text).fontWeight() >= QFont::DemiBold; }

private slots:
    // Qt Test calls init() and cleanup() around each data row too, so every row starts from a
    // fresh fixture.
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }

    // An unattended run stores what the page stores when left without an edit.
    void theSharedRuleStoresWhatThePageStores_data()
    {
        QTest::addColumn<QString>("instructions");
        QTest::newRow("sample") << QString::fromStdString(SampleOrderInstructions());
        // Covers a bold word inside a line and a second paragraph that is centred and italic, so
        // character and paragraph formats both pass through the comparison.
        QTest::newRow("rtf") << QString("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 Call \\b now\\b0 .\\par "
                                        "\\qc\\i centred\\par}");
        QTest::newRow("empty") << QString();
    }
    void theSharedRuleStoresWhatThePageStores()
    {
        QFETCH(QString, instructions);
        Settings().OrderInstructions = instructions.toStdString();
        open();
        Click(m_page, "btnNext");
        QTRY_VERIFY(VisiblePage("frmWiz5"));
        const std::string stored = Settings().OrderInstructions;
        // Whole RTF strings are compared, not just their text, so the shared rule has to write the
        // same fonts, formats and control words as the page does.
        QCOMPARE(QString::fromStdString(InstructionsAfterPage(instructions.toStdString())), QString::fromStdString(stored));
        // Left again, the page keeps it as it is.
        QCOMPARE(QString::fromStdString(InstructionsAfterPage(stored)), QString::fromStdString(stored));
    }

    void theBoxTakesItsPlaceUnderTheExplanation()
    {
        open();
        auto* explanation = Child<QLabel>(m_page, "lblExplanation");
        QVERIFY(explanation);
        QCOMPARE(explanation->text(), QString(kExplanation));
        // The expected size goes through the same PixelsX and PixelsY conversion as the layout, so
        // the check does not depend on one fixed pixel size.
        QCOMPARE(box()->size(), QSize(PixelsX(7515), PixelsY(2475)));
        QVERIFY(box()->y() >= explanation->geometry().bottom());
        QCOMPARE(box()->lineWrapMode(), QTextEdit::WidgetWidth);
        QCOMPARE(box()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(!box()->isReadOnly());
    }

    void theSampleShowsAsPlainTextAndLeavesAsRtf_data()
    {
        QTest::addColumn<QString>("leaveBy");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("returnBy");
        // Each row names the way out, the page it leads to and the opposite button that leads back
        // from there.
        QTest::newRow("Next") << "btnNext" << "frmWiz5" << "btnBack";
        QTest::newRow("Back") << "btnBack" << "frmWiz3" << "btnNext";
    }
    void theSampleShowsAsPlainTextAndLeavesAsRtf()
    {
        QFETCH(QString, leaveBy);
        QFETCH(QString, target);
        QFETCH(QString, returnBy);
        open();
        QCOMPARE(box()->toPlainText(), SampleLines().join('\n'));
        QCOMPARE(box()->document()->blockCount(), 10);
        // The sixth line starts with spaces. They have to survive loading, because the sample uses
        // them to indent.
        QCOMPARE(box()->document()->findBlockByNumber(5).text(), QString("       GOTTA HAVE IT"));

        Click(m_page, qPrintable(leaveBy));
        QTRY_VERIFY(VisiblePage(qPrintable(target)));
        // A copy is taken here because the settings can be written again while the test goes on to
        // the other page and back.
        const std::string stored = Settings().OrderInstructions;
        QVERIFY2(LooksLikeRtf(stored), stored.c_str());
        QVERIFY(stored.starts_with("{\\rtf1"));
        QCOMPARE(RtfLines(stored), SampleLines());

        // And back into the box as the same text.
        Click(VisiblePage(qPrintable(target)), qPrintable(returnBy));
        QTRY_VERIFY(VisiblePage("frmWiz4"));
        m_page = VisiblePage("frmWiz4");
        QCOMPARE(box()->toPlainText(), SampleLines().join('\n'));
    }

    void boldTextStaysBoldAfterBackAndNext()
    {
        open();
        // The selection leaves out the spaces in front of the phrase, which matters for the run
        // that is checked at the end.
        select("GOTTA HAVE IT");
        QTest::keyClick(box(), Qt::Key_B, Qt::ControlModifier);
        QVERIFY(boldAt("GOTTA HAVE IT"));
        QVERIFY(!boldAt("123 Main St."));

        leaveAndReturn("btnNext", "frmWiz5", "btnBack");
        QVERIFY(boldAt("GOTTA HAVE IT"));
        QVERIFY(!boldAt("123 Main St."));
        QVERIFY(!boldAt("Thanks"));
        QCOMPARE(box()->toPlainText(), SampleLines().join('\n'));

        // The second trip starts from text that was itself loaded from RTF, so bold has to survive
        // reading and writing more than once, and through the other button as well.
        leaveAndReturn("btnBack", "frmWiz3", "btnNext");
        QVERIFY(boldAt("GOTTA HAVE IT"));
        QVERIFY(!boldAt("Mytown"));
        Click(m_page, "btnNext");
        QTRY_VERIFY(VisiblePage("frmWiz5"));
        const std::vector<FoundRun> runs = RunsWith(Settings().OrderInstructions, "GOTTA HAVE IT");
        QCOMPARE(runs.size(), size_t(1));
        // The run is exactly the phrase. Had bold spread to the leading spaces, they would be part
        // of this run and the comparison would fail.
        QCOMPARE(runs[0].Text, std::string("GOTTA HAVE IT"));
        QVERIFY(runs[0].Format.Bold);
        QCOMPARE(RtfLines(Settings().OrderInstructions), SampleLines());
    }

    void shortcutsToggleBoldItalicAndUnderline()
    {
        open();
        select("By Fax");
        QTest::keyClick(box(), Qt::Key_I, Qt::ControlModifier);
        QTest::keyClick(box(), Qt::Key_U, Qt::ControlModifier);
        QVERIFY(formatOf("By Fax").fontItalic());
        QVERIFY(formatOf("By Fax").fontUnderline());
        // Toggling underline a second time has to take away underline alone. The selection is
        // still in place after a shortcut, so all three key presses act on the same words.
        QTest::keyClick(box(), Qt::Key_U, Qt::ControlModifier);
        QVERIFY(!formatOf("By Fax").fontUnderline());
        QVERIFY(formatOf("By Fax").fontItalic());

        // Without a selection the format applies to what is typed next.
        QTextCursor end(box()->document());
        end.movePosition(QTextCursor::End);
        box()->setTextCursor(end);
        QTest::keyClick(box(), Qt::Key_B, Qt::ControlModifier);
        // The space is typed after Ctrl+B and so belongs to the bold run. The space before "again"
        // follows the second Ctrl+B and belongs to the plain one, which is why both searches below
        // include it.
        QTest::keyClicks(box(), " Thank you");
        QTest::keyClick(box(), Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(box(), " again");
        QVERIFY(boldAt("Thank you"));
        QVERIFY(!boldAt("again"));

        Click(m_page, "btnNext");
        QTRY_VERIFY(VisiblePage("frmWiz5"));
        const std::string rtf = Settings().OrderInstructions;
        const std::vector<FoundRun> fax = RunsWith(rtf, "By Fax");
        QCOMPARE(fax.size(), size_t(1));
        QVERIFY(fax[0].Format.Italic);
        QCOMPARE(int(fax[0].Format.Underline), int(RtfUnderline::None));
        QVERIFY(!fax[0].Format.Bold);
        QCOMPARE(RtfLines(rtf).last(), QString("WA residents add 8.1% Sales Tax. Thank you again"));
        // at(0) throws when no run holds the text, so a missing run ends the test rather than
        // reading past an empty vector.
        QVERIFY(RunsWith(rtf, " Thank you").at(0).Format.Bold);
        QVERIFY(!RunsWith(rtf, " again").at(0).Format.Bold);
    }

    void storedRtfLoadsWithItsFormatting()
    {
        Settings().IsNewTitle = false;
        // The details are chosen for their edge cases. The colour table starts with an empty
        // entry, so \cf1 is the dark red. \fs28 counts half points and gives 14 points. One space
        // after a control word only ends that word, so three spaces after \pard leave two in the
        // text. \'e9 is an e with acute accent in code page 1252.
        Settings().OrderInstructions =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
            "{\\colortbl ;\\red128\\green0\\blue0;}\r\n"
            "\\pard\\qc\\b Order by phone\\b0\\par\r\n"
            "\\pard\\f1\\fs28 \\i Call\\i0  \\ul us\\ulnone  at \\cf1 1-800\\cf0 .\\par\r\n"
            "\\pard   Caf\\'e9 open\\line daily\\par}";
        open();
        QTextDocument* doc = box()->document();
        // The closing \par ends the third paragraph and does not open an empty fourth one.
        QCOMPARE(doc->blockCount(), 3);
        QCOMPARE(doc->findBlockByNumber(0).text(), QString("Order by phone"));
        QVERIFY(doc->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHCenter);
        QVERIFY(boldAt("Order"));
        QVERIFY(formatOf("Call").fontItalic());
        QVERIFY(formatOf(" us").fontUnderline() || formatOf("us").fontUnderline());
        QCOMPARE(formatOf("1-800").foreground().color(), QColor(128, 0, 0));
        QCOMPARE(formatOf("Call").fontPointSize(), 14.0);
        QVERIFY(formatOf("Call").fontFamilies().toStringList().contains("Times New Roman"));
        // \line breaks the line without ending the paragraph, so it shows as a line separator
        // character inside the block.
        QCOMPARE(doc->findBlockByNumber(2).text(), QString("  Caf\u00e9 open") + QChar(QChar::LineSeparator) + "daily");

        // Leaving without edits keeps what was there.
        Click(m_page, "btnBack");
        QTRY_VERIFY(VisiblePage("frmWiz3"));
        const RtfDocument back = ReadRtf(Settings().OrderInstructions);
        QCOMPARE(back.Paragraphs.size(), size_t(3));
        QCOMPARE(back.Paragraphs[0].Format.Alignment, RtfAlignment::Center);
        // On the RTF side the same break reads as '\n' and the accented letter as its two UTF-8
        // bytes, C3 A9.
        QCOMPARE(ParagraphText(back.Paragraphs[2]), std::string("  Caf\xC3\xA9 open\ndaily"));
        QVERIFY(RunsWith(Settings().OrderInstructions, "Order by phone").at(0).Format.Bold);
        QVERIFY(RunsWith(Settings().OrderInstructions, "Call").at(0).Format.Italic);
        // The parentheses around RtfColor keep the commas in its braces from being taken as
        // further macro arguments.
        QCOMPARE(RunsWith(Settings().OrderInstructions, "1-800").at(0).Format.Color, (RtfColor{128, 0, 0}));
    }

    // The lines of the box as laid out, and the family the text is drawn in.
    int layoutLines() const
    {
        int lines = 0;
        // Counts lines after wrapping, so a long paragraph adds more than one. A different font or
        // box width would change the sum even when the text is the same.
        for (QTextBlock b = box()->document()->begin(); b.isValid(); b = b.next())
            lines += b.layout()->lineCount();
        return lines;
    }
    QString shownFamily(const QString& text) const
    {
        // Plain text may carry no font of its own, so resolve() fills what the format leaves unset
        // from the document's default font. QFontInfo then gives the family really used, which can
        // differ from the one asked for.
        return QFontInfo(formatOf(text).font().resolve(box()->document()->defaultFont())).family();
    }

    // The sample shows in the same font, wrapped the same way, when first
    // shown and after Back and Next (as RTF naming "MS Sans Serif"), and the
    // box opens at its top each time.
    void theSampleKeepsItsFontAndOpensAtTheTop()
    {
        open();
        const QString family = shownFamily("Thanks");
        // Family and line count are taken before leaving, as the values to compare with after the
        // round trip.
        const int lines = layoutLines();
        QCOMPARE(family, QString("Liberation Sans"));
        QCOMPARE(box()->verticalScrollBar()->value(), 0);
        leaveAndReturn("btnNext", "frmWiz5", "btnBack");
        QCOMPARE(shownFamily("Thanks"), family);
        QCOMPARE(layoutLines(), lines);
        QCOMPARE(box()->verticalScrollBar()->value(), 0);
        QCOMPARE(box()->textCursor().position(), 0);
    }

    // Text stored under the Windows font names shows in their stand-ins,
    // and leaves under the same names.
    void windowsFontNamesShowInTheirStandIns_data()
    {
        QTest::addColumn<QString>("windowsFamily");
        QTest::addColumn<QString>("shown");
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Liberation Sans";
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
        QTest::newRow("Courier New") << "Courier New" << "Liberation Mono";
    }
    void windowsFontNamesShowInTheirStandIns()
    {
        QFETCH(QString, windowsFamily);
        QFETCH(QString, shown);
        // The tested family is font 1 and the default is font 0, so the text has to follow its own
        // \f1. In the Arial row both entries name the same family.
        Settings().OrderInstructions = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil " +
                                       windowsFamily.toStdString() + ";}}\\pard\\f1\\fs20 Shipping costs\\par}";
        open();
        QCOMPARE(shownFamily("Shipping"), shown);
        Click(m_page, "btnNext");
        // The settings are read straight after the click, so this relies on Next storing the text
        // before Click returns.
        const std::vector<FoundRun> runs = RunsWith(Settings().OrderInstructions, "Shipping");
        QVERIFY(!runs.empty());
        // A run in the document's default font names none of its own.
        const std::string family = runs.front().Format.FontFamily.empty()
                                       ? ReadRtf(Settings().OrderInstructions).DefaultFontFamily
                                       : runs.front().Format.FontFamily;
        QCOMPARE(QString::fromStdString(family), windowsFamily);
    }

    void emptyInstructionsShowAnEmptyBox()
    {
        Settings().IsNewTitle = false;
        Settings().OrderInstructions.clear();
        open();
        QVERIFY(box()->document()->isEmpty());
        Click(m_page, "btnNext");
        QTRY_VERIFY(VisiblePage("frmWiz5"));
        // An empty box still leaves an RTF document behind, not an empty string. Only the text
        // inside that document is empty.
        QVERIFY(LooksLikeRtf(Settings().OrderInstructions));
        QCOMPARE(DocumentText(ReadRtf(Settings().OrderInstructions)), std::string());
    }

    void pastedRtfKeepsItsFormatting()
    {
        open();
        box()->clear();
        // The clipboard takes ownership of the object in setMimeData, so it is not deleted here.
        auto* mime = new QMimeData;
        mime->setData("text/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain \\b strong\\b0  end}");
        // The same words are offered as plain text too. If the box took that form, the text would
        // match but "strong" would not be bold.
        mime->setText("plain strong end");
        QGuiApplication::clipboard()->setMimeData(mime);
        box()->paste();
        QCOMPARE(box()->toPlainText(), QString("plain strong end"));
        QVERIFY(boldAt("strong"));
        QVERIFY(!boldAt("plain"));
        QVERIFY(!boldAt("end"));
    }

    void copiedTextCarriesRtf()
    {
        open();
        select("GOTTA HAVE IT");
        QTest::keyClick(box(), Qt::Key_B, Qt::ControlModifier);
        box()->copy();
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied);
        QVERIFY2(copied->hasFormat("text/rtf"), qPrintable(copied->formats().join(",")));
        const std::string rtf = copied->data("text/rtf").toStdString();
        // Only the selected phrase is copied, without the indent in front of it and without the
        // other lines.
        QCOMPARE(RtfLines(rtf), QStringList{"GOTTA HAVE IT"});
        QVERIFY(RunsWith(rtf, "GOTTA").at(0).Format.Bold);
    }

    void cancelThenContinueKeepsEditsInTheBoxOnly()
    {
        open();
        QTextCursor end(box()->document());
        end.movePosition(QTextCursor::End);
        box()->setTextCursor(end);
        QTest::keyClicks(box(), " Closed on Sundays.");
        // The watch is set up before the click because the confirmation is modal: its button has
        // to be pressed while the click is still being handled.
        ModalWatch watch("frmExit", [](QWidget* confirmation) {
            QTest::mouseClick(confirmation->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        });
        Click(m_page, "btnCancel");
        QVERIFY(watch.fired());
        QVERIFY(box()->toPlainText().endsWith("Sales Tax. Closed on Sundays."));
        // The typed sentence is in the box but not in the settings, since Cancel followed by
        // Command2 stores nothing. The edit would be written when the page is left by Back or
        // Next.
        QCOMPARE(Settings().OrderInstructions, SampleOrderInstructions());
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included below it
// for the test slots to be found and linked.
QTEST_MAIN(InstructionsPageTest)
#include "InstructionsPageTest.moc"
