// The player on the sample title as the wizard makes it: the player
// generated from the shipped template and compiled by the player compiler,
// the project written, built by the title build and compiled by the staged
// title compiler.
#include "SampleTitle.h"

#include "tools/player/PlayerWindow.h"
#include "tools/player/TitlePlayer.h"

#include "engine/Database.h"
#include "rtf/RtfTextDocument.h"
#include "project/ProjectDatabase.h"
#include "platform/ui/ScriptedUi.h"
#include "settings/WizardSettings.h"
#include "support/ModalWindows.h"
#include "support/TestDrives.h"
#include "platform/ui/Twips.h"

#include <QAbstractButton>
#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <set>

namespace {

// The sample instructions with "By Phone:" made bold, as step 4's box gives them.
std::string InstructionsWithBold()
{
    // The text goes through a QTextDocument and back to RTF, so the bold run is written by the
    // project's own converter rather than spelled out in RTF here.
    QTextDocument doc;
    LoadRtfIntoDocument(SampleOrderInstructions(), doc);
    QTextCursor phone = doc.find("By Phone:");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // Merging changes only the weight, so the font and size of the found words stay as loaded. If
    // the phrase were not found, the cursor would be null and nothing would turn bold, which the
    // order form test would show.
    phone.mergeCharFormat(bold);
    return DocumentToRtf(doc);
}

// What a reader can click on the page shown: the links of its text panes
// (scrolled into view) and the hot spots of its pictures, with the point to click.
std::vector<std::pair<QWidget*, QPoint>> Clickable(CatPX* w)
{
    // Points are in the coordinates of the widget they are paired with, the form QTest::mouseClick
    // expects. Links of the text panes come before the picture hot spots.
    std::vector<std::pair<QWidget*, QPoint>> found;
    QWidget* page = w->findChild<QWidget*>("picPage");
    for (QTextBrowser* b : page->findChildren<QTextBrowser*>()) {
        if (!b->isVisible())
            continue;
        for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                // A fragment is a run of text in one character format, so a link whose formatting
                // changes midway gives one entry for each run.
                if (!it.fragment().charFormat().isAnchor())
                    continue;
                QTextCursor inside(b->document());
                // The middle of the run keeps the click away from the link's edges: a fragment at
                // position 10 with length 20 is clicked at position 20.
                inside.setPosition(it.fragment().position() + it.fragment().length() / 2);
                QRect at = b->cursorRect(inside);
                // cursorRect is relative to the viewport, so the link's offset is added to the
                // scroll value, less half the height to centre it. With scroll 0, link at y 500
                // and height 200, the bar goes to 400 and the link to y 100. The rectangle is then
                // taken again, because scrolling moved it.
                if (!b->viewport()->rect().contains(at.center())) {
                    b->verticalScrollBar()->setValue(b->verticalScrollBar()->value() + at.center().y() - b->viewport()->height() / 2);
                    at = b->cursorRect(inside);
                }
                found.push_back({b->viewport(), at.center()});
            }
    }
    for (QAbstractButton* spot : page->findChildren<QAbstractButton*>())
        if (spot->isVisible())
            found.push_back({spot, spot->rect().center()});
    return found;
}

QString Text(QWidget* w, const char* name)
{
    // A missing pane gives text such as "(no pane1Text)", so a comparison fails with the pane's
    // name instead of dereferencing null.
    auto* b = w->findChild<QTextBrowser*>(name);
    return b ? b->toPlainText() : QString("(no %1)").arg(name);
}

}  // namespace

// The costly build runs once in initTestCase, and the tests share its layout and the title on the
// test drives. Each test starts its own player, so page history and orders do not pass from one
// test to the next. m_player is declared after m_drives and is therefore destroyed before it.
class WizardTitleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDrives> m_drives;
    // Not owned; it refers to the scripted UI that InstallScriptedUi returns, and serves to check
    // that the build raised no messages.
    ScriptedUi* m_ui = nullptr;
    std::string m_layout;
    QString m_pdf;
    std::unique_ptr<TitlePlayer> m_player;

    // Gives null when the player's start status is not 0, so callers verify the pointer first. The
    // window belongs to m_player and must not be used after cleanup or another Start.
    CatPX* Start()
    {
        PlayerServices services;
        services.splashMilliseconds = 0;
        // Stands in for the print dialog: it accepts at once and sends the output to a PDF. m_pdf
        // is read when printing happens, through the captured this.
        services.printDialog = [this](QPrinter& printer, QWidget*, bool) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            return true;
        };
        services.openDocument = [](const std::string&, std::function<void()>) { return true; };
        m_player = std::make_unique<TitlePlayer>(services);
        return m_player->Start(m_layout, "D:\\Titles\\Shop") == 0 ? m_player->Window() : nullptr;
    }
    // Finds words with Find Text and goes to the result whose page is given.
    bool Find(CatPX* w, const QString& words, const std::string& page)
    {
        // The watch must exist before btnFind is clicked, since its callback drives the dialog
        // which that click opens. No row is picked in the results: cmdGo takes whatever the dialog
        // has current after Return, and the page argument is only compared with where the player
        // ended up.
        ModalWatch watch("frmFind", [&](QWidget* d) {
            auto* text = d->findChild<QLineEdit*>("txtFind");
            QTest::keyClicks(text, words);
            QTest::keyClick(text, Qt::Key_Return);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
        });
        QTest::mouseClick(w->findChild<QPushButton*>("btnFind"), Qt::LeftButton);
        return watch.fired() && w->CurrentPage() == page;
    }

private slots:
    // Qt Test runs this once before the tests and skips them if it fails, so they can rely on
    // m_layout being filled.
    void initTestCase()
    {
        m_drives = std::make_unique<TestDrives>("ED");
        m_ui = &InstallScriptedUi();
        std::string why;
        // The author gives the kettle's details a jump to the blanket, as the Title Manager would.
        m_layout = BuildWizardSampleTitle(*m_drives, InstructionsWithBold(), &why, [](ProjectDatabase& p) {
            // This runs after the project is written and before it is built, so the changed topic
            // text reaches the compiled title.
            Database& db = *p.Db;
            Recordset t2 = db.OpenRecordset("SELECT * FROM [Topics] WHERE [Context String] = ?", dbOpenSnapshot, 0, {"T2"});
            std::string text = t2.Fields("Text").AsString();
            // The last closing brace ends the RTF document group, so the new paragraph has to go
            // in front of it to be part of the text. The double-underlined words are the visible
            // link, and the hidden text right after them names its target, Item2.
            text.insert(text.rfind('}'), "\\pard\\plain See also the {\\uldb Meadow Wool Blanket}{\\v Item2}.\\par\r\n");
            t2.Close();
            // Bound parameters carry the RTF as it is, so its quotes and backslashes need no
            // escaping in the SQL.
            db.Execute("UPDATE [Topics] SET [Text] = ? WHERE [Context String] = ?", {text, "T2"});
        });
        QVERIFY2(!m_layout.empty(), why.c_str());
        // The message argument may be evaluated even when the check passes, so the conditional
        // keeps it from indexing an empty list.
        QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages()[0].text.c_str());
        m_pdf = QString::fromStdString(m_drives->host('D') + "/page.pdf");
    }
    // Runs after each test, a failed one too, and takes the player's window down before the next
    // Start.
    void cleanup() { m_player.reset(); }

    void theHomePageShowsTheCatalogPicture()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        QCOMPARE(w->findChild<QWidget*>("pane1")->property("pictureName").toString(), QString("CATALOG.SHG"));
        QCOMPARE(w->statusBar()->currentMessage(), QString());
        // The wizard's sample pages stand in no browse sequence: Previous and Next could never
        // work, so they are not shown, and Order and View Order close the gap.
        QVERIFY(!w->findChild<QPushButton*>("btnNext")->isVisible());
        QVERIFY(!w->findChild<QPushButton*>("btnPrev")->isVisible());
        // The expected position is given in twips, 1440 to the inch, and converted to pixels: 4425
        // is 295 pixels at 96 dots per inch.
        QCOMPARE(w->findChild<QPushButton*>("btnOrder")->x(), PixelsX(4425));
        QVERIFY(w->findChild<QPushButton*>("btnViewOrder")->isVisible());
        // Its window is captioned by the title, and so are its dialogs, through the desktop.
        QCOMPARE(w->windowTitle(), QString("Shop"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QString("Shop"));
    }

    void everyPageIsReachedFromTheHomePageByClicks()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        // Pinning the project's own page list first means the walk below is measured against a
        // known set, not against whatever the build produced.
        std::set<std::string> pages;  // the project's pages
        for (const QString& page :
             Query(QString::fromStdString(m_drives->host('D') + "/Titles/Shop.PXA"), "SELECT [Context String] FROM [Page Instances]")
                 .split('\n'))
            pages.insert(page.toStdString());
        QCOMPARE(pages, (std::set<std::string>{"homepage", "Item1", "Item2"}));

        // From each page reached, every link and hot spot is clicked; Back returns for the next one.
        std::set<std::string> reached{w->CurrentPage()};
        // A depth-first walk. Each level keeps its own page in here and returns to it with Back,
        // so a nested call leaves the player where it found it. For example, the kettle's hot spot
        // opens Item1, whose jump opens Item2; when the cover's blanket hot spot opens Item2
        // later, it is already known and is only left again.
        std::function<void()> explore = [&] {
            const std::string here = w->CurrentPage();
            for (int i = 0;; ++i) {
                // The list is gathered again for each click, because going to another page and
                // back can change the widgets and scroll positions. The index i therefore relies
                // on a page giving its links in the same order each time.
                const std::vector<std::pair<QWidget*, QPoint>> clicks = Clickable(w);
                if (i >= static_cast<int>(clicks.size()))
                    return;
                QTest::mouseClick(clicks[static_cast<std::size_t>(i)].first, Qt::LeftButton, {},
                                  clicks[static_cast<std::size_t>(i)].second);
                // The check polls, as the page may change only after the click has returned. A
                // link to its own page also counts as going nowhere. A failure here leaves only
                // the lambda, not the test function.
                QTRY_VERIFY2(w->CurrentPage() != here, "a link or hot spot that goes nowhere");
                // insert reports true only for a page not seen before, which ends the recursion
                // even though pages link to each other.
                if (reached.insert(w->CurrentPage()).second)
                    explore();
                QTest::mouseClick(w->findChild<QPushButton*>("btnBack"), Qt::LeftButton);
                QCOMPARE(w->CurrentPage(), here);
            }
        };
        explore();
        // Equality works both ways: an unreachable page fails the test, and so does a page the
        // project does not list.
        QCOMPARE(reached, pages);
        QCOMPARE(w->statusBar()->currentMessage(), QString());

        // The cover's hot spots are named by the pages they open, and the keyboard reaches them.
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        QStringList names;
        for (QAbstractButton* spot : w->findChild<QWidget*>("pane1")->findChildren<QAbstractButton*>())
            names << spot->accessibleName() + "|" + spot->toolTip();
        QCOMPARE(names, QStringList({"Tidewater Tea Kettle|Tidewater Tea Kettle", "Meadow Wool Blanket|Meadow Wool Blanket"}));
        auto* kettle = w->findChild<QAbstractButton*>("pane1Spot1");
        kettle->setFocus(Qt::TabFocusReason);
        QTest::keyClick(kettle, Qt::Key_Return);
        QTRY_COMPARE(w->CurrentPage(), std::string("Item1"));
    }

    void theItemsShowTheirTopicsAndPicturesAndBackReturns()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(Find(w, "kettle", "Item1"));
        QCOMPARE(Text(w, "pane1Nsr"), QString("Tidewater Tea Kettle\nKitchen \u2022 Order number TK-2150"));
        QVERIFY(Text(w, "pane1Text").startsWith("Our enamelled steel kettle"));
        QVERIFY(Text(w, "pane2Nsr").startsWith("Kettle Details"));
        QVERIFY(Text(w, "pane2Text").contains("Price:\t$39.95"));
        QCOMPARE(w->findChild<QWidget*>("pane3")->property("pictureName").toString(), QString("ITEM1.BMP"));
        QVERIFY(Find(w, "lambswool blanket", "Item2"));
        QVERIFY(Text(w, "pane1Nsr").startsWith("Meadow Wool Blanket"));
        QVERIFY(Text(w, "pane2Text").contains("Price:\t$89.00"));
        QCOMPARE(w->findChild<QWidget*>("pane3")->property("pictureName").toString(), QString("ITEM2.BMP"));
        QCOMPARE(w->statusBar()->currentMessage(), QString());
        // Going to a search result enters the history as a link does, so it now holds homepage and
        // Item1 behind Item2, and two Backs unwind it in that order.
        QTest::mouseClick(w->findChild<QPushButton*>("btnBack"), Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
        QTest::mouseClick(w->findChild<QPushButton*>("btnBack"), Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
    }

    void aJumpInTheTextGoesToItsPage()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(Find(w, "kettle", "Item1"));
        auto* details = w->findChild<QTextBrowser*>("pane2Text");
        const QTextCursor hot = details->document()->find("Meadow Wool Blanket");
        QVERIFY(!hot.isNull());
        QTextCursor inside(details->document());
        // charFormat describes the character before the cursor. At the start of the match that
        // would be the plain text in front of the link, so the cursor moves two characters in.
        inside.setPosition(hot.selectionStart() + 2);
        QVERIFY(inside.charFormat().isAnchor());
        QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, details->cursorRect(inside).center());
        QTRY_COMPARE(w->CurrentPage(), std::string("Item2"));
    }

    void searchFindsTheSampleTopicsAndTheIndexHasNoKeywords()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QStringList found, keywords;
        ModalWatch find("frmFind", [&](QWidget* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>("txtFind"), "delivered");
            QTest::keyClick(d->findChild<QLineEdit*>("txtFind"), Qt::Key_Return);
            auto* list = d->findChild<QListWidget*>("lstResults");
            for (int i = 0; i < list->count(); ++i)
                found << list->item(i)->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // Opens the dialog from the menu, while the Find helper uses the toolbar button, so both
        // ways in are exercised.
        w->findChild<QAction*>("mnuTextSearch")->trigger();
        QVERIFY(find.fired());
        // Sorted so that the comparison does not depend on the order in which the search ranks its
        // results.
        found.sort();
        QCOMPARE(found, QStringList({"Meadow Wool Blanket", "Tidewater Tea Kettle"}));  // the two details topics, one entry a page
        // The wizard gives the sample pages no keywords: the index opens empty.
        ModalWatch index("frmIndex", [&](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstKeywords");
            for (int i = 0; i < list->count(); ++i)
                keywords << list->item(i)->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(w->findChild<QPushButton*>("btnIndex"), Qt::LeftButton);
        QVERIFY(index.fired());
        QCOMPARE(keywords, QStringList());
        // It says so, and offers nothing to press but Close.
        QString said;
        QStringList buttons;
        ModalWatch empty("frmIndex", [&](QWidget* d) {
            said = d->findChild<QLabel*>("lblEmpty")->text();
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->isVisible())
                    buttons << b->text();
            // A visible keyword list or entry box adds its name to the button texts, so one
            // comparison with "Close" proves both that no other button shows and that these two
            // are hidden.
            for (const char* name : {"lstKeywords", "txtKeyword"})
                if (d->findChild<QWidget*>(name)->isVisible())
                    buttons << name;
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(w->findChild<QPushButton*>("btnIndex"), Qt::LeftButton);
        QVERIFY(empty.fired());
        QVERIFY2(said.startsWith("This title's index has no keywords yet"), qPrintable(said));
        QCOMPARE(buttons, QStringList({"Close"}));
    }

    void theOrderFormShowsTheInstructionsWithTheirBoldTextAndTheItem()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(Find(w, "kettle", "Item1"));
        QTest::mouseClick(w->findChild<QPushButton*>("btnOrder"), Qt::LeftButton);
        QString instructions;
        QStringList items;
        // The callback only records what it sees and the checks follow after the dialog has
        // closed, since a failing QVERIFY inside the lambda would return from the lambda alone and
        // leave the dialog open.
        bool phoneBold = false, restPlain = false;
        ModalWatch form("frmOrder", [&](QWidget* d) {
            auto* text = d->findChild<QTextBrowser*>("lblInstructions");
            instructions = text->toPlainText();
            const QTextCursor phone = text->document()->find("By Phone:");
            QTextCursor at(text->document());
            at.setPosition(phone.selectionStart() + 1);
            phoneBold = at.charFormat().fontWeight() == QFont::Bold;
            // The fax line checks that the bold stayed on its own words and did not spread over
            // the rest on the way through RTF, template and player.
            at.setPosition(text->document()->find("By Fax:").selectionStart() + 1);
            restPlain = at.charFormat().fontWeight() != QFont::Bold;
            auto* list = d->findChild<QListWidget*>("lstOrder");
            for (int i = 0; i < list->count(); ++i)
                items << list->item(i)->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(w->findChild<QPushButton*>("btnViewOrder"), Qt::LeftButton);
        QVERIFY(form.fired());
        QVERIFY(instructions.startsWith("Thanks for having a look at our catalog."));
        QVERIFY(instructions.contains("  By Phone:  Call 1-800-BUY-THIS"));
        QVERIFY(phoneBold);
        QVERIFY(restPlain);
        QCOMPARE(items, QStringList({"Tidewater Tea Kettle"}));
    }

    void aPrintedPageHoldsItsText()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(Find(w, "blanket", "Item2"));
        // Removes an earlier PDF, so the text read below can only come from this print.
        QFile::remove(m_pdf);
        w->findChild<QAction*>("mnuPrintCurrent")->trigger();
        QProcess text;
        // Needs the pdftotext tool on the path; "-" makes it write the text to standard output. If
        // it cannot be started, the wait below fails.
        text.start("pdftotext", {m_pdf, "-"});
        QVERIFY(text.waitForFinished(20000));
        // Line breaks and runs of spaces become single spaces, so the heading and the line beneath
        // it match as "Meadow Wool Blanket Living room" however the page was laid out.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(printed.contains("Meadow Wool Blanket Living room"), qPrintable(printed));
        QVERIFY2(printed.contains("Woven from soft lambswool"), qPrintable(printed));
        QVERIFY2(printed.contains("Blanket Details"), qPrintable(printed));
    }
};

// Supplies main with an application object for the widgets. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(WizardTitleTest)
#include "WizardTitleTest.moc"
