// The title player on the sample catalog: pages composed from their panes,
// every menu item and button of the layout, the order form, printing, and
// the messages for titles it cannot show.
#include "SampleTitle.h"

#include "tools/player/PlayerDialogs.h"
#include "tools/player/PlayerWindow.h"
#include "tools/player/TitlePlayer.h"
#include "pagelayout/EntryMacros.h"
#include "tools/player/HotSpots.h"
#include "tools/player/TopicView.h"
#include "pagelayout/EmbeddedWindow.h"

#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Twips.h"
#include "support/ModalWindows.h"
#include "support/TestDrives.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplashScreen>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

namespace {

// Test data and the player's interfaces use std::string, Qt's widgets use QString, and QCOMPARE
// wants one type on both sides, so values pass through here. The bytes are read as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Searches the whole tree below parent by object name, so a caller need not know which bar or pane
// holds the widget. On a miss it logs the name and returns null; many tests use the pointer at
// once, so that log line tells which name the layout lacks.
template <class T>
T* Find(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(name);
    if (!found)
        qWarning("no %s", name);
    return found;
}

// Runs the text extractor on the file and returns what it prints; the argument "-" sends the text
// to standard output instead of a file. If the process does not start or takes longer than 20
// seconds, the result is a readable phrase, which then fails the caller's contains check and is
// printed with it.
QString PdfText(const QString& pdf)
{
    QProcess p;
    p.start(PDFTOTEXT, {pdf, "-"});
    if (!p.waitForFinished(20000))
        return "(pdftotext did not run)";
    // simplified() turns line breaks and runs of blanks into single blanks, so a sentence that the
    // printer wrapped over two lines still matches as one string.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Services that print to a PDF file and record the documents opened.
struct TestServices {
    // The path is read when a print dialog is asked for, not when Make() runs, so it has to be set
    // before the first print.
    QString pdf;
    int printDialogs = 0;
    int setupDialogs = 0;
    std::vector<std::string> opened;
    // False acts out a desktop that cannot start any program for the file: openDocument then
    // returns false.
    bool openWorks = true;
    bool handlerWorks = true;  // a handler that starts then fails

    // The functions handed out hold a pointer to this object, not copies of its fields. A test can
    // therefore change openWorks or handlerWorks between calls, and the counters keep running over
    // several players; in return this object has to outlive each player made with its services.
    PlayerServices Make()
    {
        PlayerServices s;
        // Without a splash delay the window is there when Start returns, which the tests rely on.
        // The one test of the splash picture sets its own time.
        s.splashMilliseconds = 0;
        s.printDialog = [this](QPrinter& printer, QWidget*, bool setupOnly) {
            (setupOnly ? setupDialogs : printDialogs)++;
            // Setup and real printing both turn the printer to the PDF file, so no test reaches a
            // real printer. Setting the name writes nothing yet; the file appears only when
            // something is printed. Returning true stands for a dialog closed with OK.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        s.openDocument = [this](const std::string& host, std::function<void()> failed) {
            opened.push_back(host);
            // The failure is reported from inside the call, before openDocument returns, and the
            // return value still says the program started. The player has to cope with this order
            // and show one message, not two.
            if (!handlerWorks)
                failed();
            return openWorks;
        };
        return s;
    }
};

// While it lives, acts once on the popup menu named objectName as soon as it shows.
class PopupWatch {
public:
    // A popup menu runs its own event loop and blocks the code that opened it, so the test cannot
    // act on it from the next statement. The timer set up here ticks inside that loop every 10
    // milliseconds and looks at the active popup. Create the watch before opening the menu.
    PopupWatch(const QString& objectName, std::function<void(QMenu*)> act) : m_name(objectName), m_act(std::move(act))
    {
        m_clock.start();
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // A popup with another name, such as a menu of the menu bar, is left alone and the
            // polling goes on.
            if (menu && menu->objectName() == m_name) {
                // The timer stops before the action runs: the action may process events, and a
                // further tick would then run it a second time.
                m_timer.stop();
                m_fired = true;
                m_act(menu);
            } else if (m_clock.elapsed() > 5000) {
                // After five seconds the watch gives up without acting, and fired() stays false
                // for the caller to report.
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    bool fired() const { return m_fired; }

private:
    QString m_name;
    std::function<void(QMenu*)> m_act;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_fired = false;
};

// The commands of the page's context menu, asked for on the widget; the
// command named then is chosen (none: the menu is closed).
QStringList ContextMenu(QWidget* on, const QString& choose = {})
{
    // Collects the captions inside the watch, while the menu is open, then closes it so that the
    // sendEvent below can return. Separators and hidden commands are skipped, so the list is what
    // a reader would see.
    QStringList texts;
    PopupWatch watch("mnuPage", [&](QMenu* menu) {
        // Stays null when choose is not given or matches no caption; the menu is then closed
        // without a command.
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible()) {
                // Captions are compared without their access key marks, so callers write "Exit"
                // wherever the mark stands.
                texts << PlainCaption(a->text().toStdString());
                if (PlainCaption(a->text().toStdString()) == choose)
                    chosen = a;
            }
        // The menu closes first and the command is queued, so it runs from the event loop after
        // the menu's own loop has ended. Commands that open a message or close the window thus do
        // not run inside the popup. Callers have to wait for the effect with QTRY_ macros.
        menu->close();
        if (chosen)
            QMetaObject::invokeMethod(chosen, &QAction::trigger, Qt::QueuedConnection);
    });
    // A keyboard request carries the widget's centre both in its own and in screen coordinates;
    // the menu is expected to open while sendEvent runs, since fired() is asked right after it.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, on->rect().center(), on->mapToGlobal(on->rect().center()));
    QApplication::sendEvent(on, &event);
    if (!watch.fired())
        texts << "(no context menu)";
    return texts;
}

// The largest text size in the pane's document, in points.
double LargestPointSize(QTextBrowser* b)
{
    // Walks the fragments of each block, because one line can mix sizes. An empty document gives
    // 0, and a font sized in pixels, whose point size is -1, does not count.
    double largest = 0;
    for (QTextBlock block = b->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            largest = std::max(largest, it.fragment().charFormat().font().pointSizeF());
    return largest;
}

}  // namespace

// Drives the whole player through its window, as a reader would with mouse and keys. The drive,
// the title, the layout and the services are made once and shared by the tests, while each test
// starts its own player. A test that changes the shared state, by flags in m_services or by
// building the sample player with other choices, puts it back for the tests after it. Qt Test runs
// the private slots in the order they stand here.
class PlayerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDrives> m_drives;
    // Points at the installed script, which this class does not own; messages the player shows are
    // collected there instead of opening boxes.
    ScriptedUi* m_ui = nullptr;
    std::string m_layout;
    // Declared before m_player, so it is destroyed after it: the player's services point into this
    // object.
    TestServices m_services;
    std::unique_ptr<TitlePlayer> m_player;

    // Starts a fresh player on a layout and returns its window, or null when the start fails. The
    // command line names the title without its extension, so the default shows Shop.P14. Replacing
    // m_player destroys the player before it, so a window pointer from an earlier Start must not
    // be used afterwards; the tests that start twice assign w again.
    CatPX* Start(const std::string& layout, const std::string& commandLine = "E:\\Titles\\Shop")
    {
        m_player = std::make_unique<TitlePlayer>(m_services.Make());
        // Zero means that the title is shown; the other codes, such as kPlayerNoTitle, come with a
        // message.
        if (m_player->Start(layout, commandLine) != 0)
            return nullptr;
        return m_player->Window();
    }
    QTextBrowser* Text(CatPX* w, const char* name) { return Find<QTextBrowser>(w, name); }
    // A missing pane gives an empty string, so the comparison in the test fails with its text
    // instead of the program stopping on a null pointer.
    QString PaneText(CatPX* w, const char* name)
    {
        QTextBrowser* b = Text(w, name);
        return b ? b->toPlainText() : QString();
    }

private slots:
    void initTestCase()
    {
        // The order counts: the drive and its Titles folder have to exist before the sample player
        // and the title are written into them.
        m_drives = std::make_unique<TestDrives>("E");
        m_drives->mkdirs('E', "Titles");
        m_ui = &InstallScriptedUi();
        m_layout = MakeSamplePlayer("E:\\Titles\\Shop.PXA");
        // An empty layout means the sample player could not be made. Stopping here keeps the tests
        // below from failing one after the other for the same reason.
        QVERIFY(!m_layout.empty());
        // The base name Shop and the folder are those of the default command line in Start().
        WriteSampleTitle(m_drives->host('E') + "/Titles/Shop.P14");
        m_services.pdf = Q(m_drives->host('E') + "/page.pdf");
    }
    // Messages left by the test before would spoil the tests that count them or read the first
    // one.
    void init() { m_ui->clear(); }
    // Runs also after a failed check has left its test early, so no window of one test is still
    // open and active in the next.
    void cleanup() { m_player.reset(); }

    void theHomePageShowsTheCatalogPictureInTheLaidOutWindow()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->objectName(), QString("CatPX"));
        QCOMPARE(w->windowTitle(), QString("Shop"));  // the title's name, not the template's "Catalog"
        // The layout measures in twips, 1440 to the inch, and the window in pixels. At 96 dots per
        // inch a pixel is 15 twips, so 9480 by 6570 twips make 632 by 438 pixels. Going through
        // PixelsX and PixelsY keeps the check valid at other resolutions.
        QCOMPARE(w->centralWidget()->size(), QSize(PixelsX(9480), PixelsY(6570)));
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        auto* pane = Find<QWidget>(w, "pane1");
        QVERIFY(pane);
        // The pane keeps the name of its picture in a property, so the tests can tell which
        // picture is shown without comparing pixels.
        QCOMPARE(pane->property("pictureName").toString(), QString("CATALOG.SHG"));
        // The picture fills its pane (the whole page) keeping its proportions.
        QWidget* page = Find<QWidget>(w, "picPage");
        QCOMPARE(pane->geometry(), QRect(QPoint(0, 0), page->size()));
        const QImage shot = pane->grab().toImage();
        QVERIFY(!shot.isNull());
        // Macros that cannot be run are reported in the status bar, so an empty line also says
        // that the home page's macros were understood.
        QCOMPARE(w->statusBar()->currentMessage(), QString());
        // The page area lies below the top bar, never under a button.
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible())
                QVERIFY2(!b->geometry().intersects(page->geometry()), qPrintable(b->objectName()));
    }

    // Next and Previous follow the sequence of the title: homepage, Item1, Item2. Back follows the
    // pages visited. The test mixes both to show that they are kept apart.
    void nextBrowsesTheItemsAndBackReturns()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        auto* next = Find<QPushButton>(w, "btnNext");
        auto* prev = Find<QPushButton>(w, "btnPrev");
        auto* back = Find<QPushButton>(w, "btnBack");
        // The home page is the first of the sequence and nothing was visited before it, so both
        // ways back are closed.
        QVERIFY(!prev->isEnabled());
        QVERIFY(!back->isEnabled());
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
        QCOMPARE(PaneText(w, "pane1Nsr"), QString("Tidewater Tea Kettle\nKitchen \u2022 Order number TK-2150"));
        QVERIFY(PaneText(w, "pane1Text").startsWith("Our enamelled steel kettle holds 2\u00bd litres"));
        QVERIFY(PaneText(w, "pane2Text").contains("Capacity:\t2\u00bd litres"));
        QCOMPARE(Find<QWidget>(w, "pane3")->property("pictureName").toString(), QString("ITEM1.BMP"));
        // The non-scrolling region stands above the scrolling text, in the pane colours.
        QTextBrowser* nsr = Text(w, "pane1Nsr");
        QTextBrowser* sr = Text(w, "pane1Text");
        QVERIFY(nsr->isVisible());
        QVERIFY(nsr->geometry().bottom() < sr->geometry().top());
        // The upper region and the scrolling text have colours of their own; the title sets one
        // for the region, and the text keeps white.
        QCOMPARE(nsr->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
        QCOMPARE(sr->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(nsr->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Picture right on Item1, left on Item2, by the templates' windows.
        QWidget* page = Find<QWidget>(w, "picPage");
        // The picture starts at 60 per cent of the page width, rounded to the nearest pixel by
        // adding 0.5 and cutting off. A page 601 pixels wide gives 360.6 + 0.5, so 361.
        QCOMPARE(Find<QWidget>(w, "pane3")->geometry().left(), static_cast<int>(page->width() * 0.6 + 0.5));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("Item2"));
        QVERIFY(PaneText(w, "pane1Nsr").startsWith("Meadow Wool Blanket"));
        QCOMPARE(Find<QWidget>(w, "pane3")->property("pictureName").toString(), QString("ITEM2.BMP"));
        QCOMPARE(Find<QWidget>(w, "pane3")->geometry().left(), 0);
        QVERIFY(!next->isEnabled());  // the end of the sequence
        QVERIFY(prev->isEnabled());
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
        // Previous counts as a new visit, unlike Back. The visits were homepage, Item1, Item2;
        // Back stepped to Item1, so Previous now leaves homepage, Item1, homepage. The next Back
        // therefore returns to Item1 and one more to the first homepage.
        QTest::mouseClick(prev, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
        QTest::mouseClick(back, Qt::LeftButton);
        // One click more than there are pages: the button is disabled by now, so the click does
        // nothing and the home page stays.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        QVERIFY(!back->isEnabled());
        // Home from anywhere, by button and by menu.
        w->Jump("Item2");
        QTest::mouseClick(Find<QPushButton>(w, "btnHome"), Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        w->Jump("Item2");
        Find<QAction>(w, "mnuGoHome")->trigger();
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
    }

    void aJumpInTheTextGoesToItsTopic()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->Jump("Item1");
        QTextBrowser* details = Text(w, "pane2Text");
        // A page opens at the top of its panes, wherever their links stand.
        QApplication::processEvents();
        QCOMPARE(details->verticalScrollBar()->value(), 0);
        // The focus is put into the second pane on purpose before the page is left and opened
        // again. The page has to come back at its top with the focus in the first text pane, not
        // where the reader last was.
        details->setFocus();
        w->Jump("Item2");
        w->GoBack();
        // The pane is looked up again after a page change instead of using the pointer taken on
        // the earlier page.
        details = Text(w, "pane2Text");
        QApplication::processEvents();
        QCOMPARE(details->verticalScrollBar()->value(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Text(w, "pane1Text")));
        const QTextCursor hot = details->document()->find("Meadow Wool Blanket");
        QVERIFY(!hot.isNull());
        QTextCursor inside(details->document());
        // A cursor's charFormat describes the character before its position, so the position has
        // to lie inside the link and not at its start. Three characters in is within "Meadow".
        inside.setPosition(hot.selectionStart() + 3);
        // The link holds a number behind "jump:", not the name of the topic; the click below shows
        // that it leads to Item2.
        QCOMPARE(inside.charFormat().anchorHref(), QString("jump:1"));
        QCOMPARE(inside.charFormat().foreground().color(), QGuiApplication::palette().color(QPalette::Link));
        // A jump the compiler left out (its target is unknown) is no link.
        QTextCursor unknown(details->document());
        // The words keep the underline of a link in the source text, but without an anchor a click
        // on them has nothing to follow.
        unknown.setPosition(details->document()->find("our shop").selectionStart() + 2);
        QVERIFY(!unknown.charFormat().isAnchor());
        QVERIFY(unknown.charFormat().fontUnderline());
        // cursorRect is measured in the viewport, so the click has to go to the viewport as well
        // and not to the browser around it.
        const QPoint at = details->cursorRect(inside).center();
        QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(w->CurrentPage(), std::string("Item2"));
        // A topic of a secondary pane brings its page.
        w->Jump("CAT2");
        // CAT2 is the text of Item1's second pane and no page of its own, so the jump ends at the
        // page that owns it.
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
        // A jump to nothing says so and stays.
        QVERIFY(!w->Jump("Nowhere"));
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
        QVERIFY(w->statusBar()->currentMessage().contains("Nowhere"));
    }

    // The list holds each page once, the newest first, and choosing a row goes to that page. Three
    // jumps in a row that end on Item1 leave a single line for it.
    void historyListsThePagesVisited()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        w->Jump("Item1");
        w->Jump("Item1");  // the same page again, and by a topic of its second pane: listed once
        w->Jump("CAT2");
        w->Jump("Item2");
        QStringList shown;
        // The watch has to exist before the click below: the dialog is modal, so the click returns
        // only after the dialog was closed, and the lambda is the only code that can work it
        // meanwhile.
        ModalWatch watch("frmHistory", [&shown](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstHistory");
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            // With the newest page on top, row 0 is the blanket and row 1 the kettle, so Go has to
            // lead to Item1.
            list->setCurrentRow(1);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
        });
        QTest::mouseClick(Find<QPushButton>(w, "btnHistory"), Qt::LeftButton);
        QVERIFY(watch.fired());
        QCOMPARE(shown, QStringList({"Meadow Wool Blanket", "Tidewater Tea Kettle", "Home Page"}));
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
    }

    void theKeywordIndexLeadsToTheSampleTopics()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        QStringList keywords;
        ModalWatch watch("frmIndex", [&keywords](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstKeywords");
            for (int i = 0; i < list->count(); ++i)
                keywords << list->item(i)->text();
            // Typing moves the selection to the keyword that starts with the letters: "ket" passes
            // over blanket, catalog and gifts and stops at kettle. That keyword has one topic, so
            // Display goes there without asking.
            QTest::keyClicks(d->findChild<QLineEdit*>("txtKeyword"), "ket");
            QCOMPARE(list->currentItem()->text(), QString("kettle"));
            QTest::mouseClick(d->findChild<QPushButton*>("cmdDisplay"), Qt::LeftButton);
        });
        QTest::mouseClick(Find<QPushButton>(w, "btnIndex"), Qt::LeftButton);
        QVERIFY(watch.fired());
        QCOMPARE(keywords, QStringList({"blanket", "catalog", "gifts", "kettle", "kitchen"}));
        QCOMPARE(w->CurrentPage(), std::string("Item1"));

        // A keyword of two topics offers the choice.
        QStringList topics;
        // The choice of topics opens while the index is still being worked, so both watches have
        // to be ready before the menu command; this one waits until the index's watch has pressed
        // Return.
        ModalWatch choice("frmTopics", [&topics](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstTopics");
            for (int i = 0; i < list->count(); ++i)
                topics << list->item(i)->text();
            list->setCurrentRow(1);
            QTest::keyClick(list, Qt::Key_Return);
        });
        ModalWatch index("frmIndex", [](QWidget* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>("txtKeyword"), "gif");
            QTest::keyClick(d->findChild<QLineEdit*>("txtKeyword"), Qt::Key_Return);
        });
        Find<QAction>(w, "mnuIndex")->trigger();
        QVERIFY(choice.fired());
        QCOMPARE(topics, QStringList({"Tidewater Tea Kettle", "Meadow Wool Blanket"}));
        QCOMPARE(w->CurrentPage(), std::string("Item2"));
    }

    void fullTextSearchFindsAndHighlightsTheWords()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        QStringList found;
        QString count;
        // Works the dialog from typing to Go in one pass. The results are read before Go is
        // clicked, because that closes the dialog.
        ModalWatch watch("frmFind", [&](QWidget* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>("txtFind"), "Delivered");
            QTest::keyClick(d->findChild<QLineEdit*>("txtFind"), Qt::Key_Return);
            auto* list = d->findChild<QListWidget*>("lstResults");
            for (int i = 0; i < list->count(); ++i)
                found << list->item(i)->text();
            count = d->findChild<QLabel*>("lblCount")->text();
            list->setCurrentRow(1);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
        });
        QTest::mouseClick(Find<QPushButton>(w, "btnFind"), Qt::LeftButton);
        QVERIFY(watch.fired());
        // The order of the results is no part of this test. They are sorted for the comparison,
        // and since row 1 may then be either item, the page reached is remembered in chosen.
        found.sort();
        QCOMPARE(found, QStringList({"Meadow Wool Blanket", "Tidewater Tea Kettle"}));  // the details of both items
        QCOMPARE(count, QString("2 topics found"));
        QVERIFY(w->CurrentPage() == "Item1" || w->CurrentPage() == "Item2");
        const std::string chosen = w->CurrentPage();
        // Collects the highlighted words of all text panes. The marks are extra selections, laid
        // over the text without changing the document. The panes are searched anew at each call,
        // so the function stays right after a page change.
        auto marked = [w] {
            QStringList words;
            for (QTextBrowser* b : w->findChildren<QTextBrowser*>())
                for (const QTextEdit::ExtraSelection& s : b->extraSelections())
                    words << s.cursor.selectedText();
            return words;
        };
        QVERIFY(!marked().isEmpty());
        for (const QString& word : marked())
            QCOMPARE(word, QString("Delivered"));
        // The second (last) page was chosen: Next Match (F3) walks the
        // matches of the page, each selected, and stops at its last; Previous
        // Match walks back, then goes to the first page, and Next Match back.
        auto* nextMatch = Find<QAction>(w, "mnuShowNext");
        auto* prevMatch = Find<QAction>(w, "mnuShowPrev");
        QCOMPARE(nextMatch->shortcut(), QKeySequence("F3"));
        QCOMPARE(prevMatch->shortcut(), QKeySequence("Shift+F3"));
        // Returns the selected text of a pane that has a selection. With none it falls back to the
        // second pane, whose selected text is then empty, so the comparison fails with a clear
        // value.
        auto selected = [w] {
            auto* b = qobject_cast<QTextBrowser*>(w->findChild<QTextBrowser*>("pane2Text"));
            for (QTextBrowser* t : w->findChildren<QTextBrowser*>())
                if (t->textCursor().hasSelection())
                    b = t;
            return b ? b->textCursor().selectedText() : QString();
        };
        // The number of matches on this page, taken before walking. Arriving on the page has
        // already selected the first one, so the loops start at 1: with two matches Next Match is
        // triggered once and is then disabled.
        const qsizetype marksHere = marked().size();
        QCOMPARE(selected(), QString("Delivered"));
        for (qsizetype i = 1; i < marksHere; ++i) {
            QVERIFY(nextMatch->isEnabled());
            nextMatch->trigger();
            QCOMPARE(w->CurrentPage(), chosen);
            QCOMPARE(selected(), QString("Delivered"));
        }
        // The last match of the last page found: there is nowhere further to go, while the way
        // back stays open.
        QVERIFY(!nextMatch->isEnabled());
        QVERIFY(prevMatch->isEnabled());
        for (qsizetype i = 1; i < marksHere; ++i) {
            prevMatch->trigger();
            QCOMPARE(w->CurrentPage(), chosen);
        }
        // The loop above has returned to the first match of the page, so one more step crosses
        // over to the page found before it. The marks have to be there too, with a match selected.
        prevMatch->trigger();
        QVERIFY(w->CurrentPage() != chosen);
        QVERIFY(!marked().isEmpty());
        QCOMPARE(selected(), QString("Delivered"));
        QVERIFY(nextMatch->isEnabled());
        // Walks on through the matches of the other page until the chosen page is back. The second
        // condition ends the loop if Next Match is disabled too early; the comparison after it
        // then reports the wrong page.
        while (w->CurrentPage() != chosen && nextMatch->isEnabled())
            nextMatch->trigger();
        QCOMPARE(w->CurrentPage(), chosen);
        QVERIFY(!marked().isEmpty());
        Find<QAction>(w, "mnuClear")->trigger();
        QVERIFY(marked().isEmpty());
        // Without marks there is nothing to step through, so clearing them also ends the walk.
        QVERIFY(!nextMatch->isEnabled());

        // The title's own words, and words it does not hold.
        ModalWatch again("frmFind", [&](QWidget* d) {
            auto* text = d->findChild<QLineEdit*>("txtFind");
            QTest::keyClicks(text, "kettle \"OR\" induction");
            QTest::keyClick(text, Qt::Key_Return);
            auto* list = d->findChild<QListWidget*>("lstResults");
            found.clear();
            for (int i = 0; i < list->count(); ++i)
                found << list->item(i)->text();
            text->clear();
            QTest::keyClicks(text, "zeppelin");
            QTest::keyClick(text, Qt::Key_Return);
            count = d->findChild<QLabel*>("lblCount")->text();
            QTest::mouseClick(d->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        });
        Find<QAction>(w, "mnuTextSearch")->trigger();
        QVERIFY(again.fired());
        QCOMPARE(found, QStringList({"Tidewater Tea Kettle"}));  // the description alone holds all three; "OR" is a word, not an operator
        QCOMPARE(count, QString("No topics found"));
        // Cancel leaves the reader on the page, whatever was searched for.
        QCOMPARE(w->CurrentPage(), chosen);
    }

    void copyAndSelectAllWorkOnTheTextPaneWithTheFocus()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->Jump("Item1");
        QTextBrowser* details = Text(w, "pane2Text");
        details->setFocus();
        // The focus may arrive only after some events, and both commands act on the pane that has
        // it, so the test waits before it triggers them.
        QTRY_VERIFY(details->hasFocus());
        Find<QAction>(w, "mnuSelectAll")->trigger();
        // A cursor's selected text separates paragraphs with a Unicode separator, while
        // toPlainText uses line feeds. They are made equal before comparing.
        QCOMPARE(details->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n'), details->toPlainText());
        // Emptied so that text left from an earlier copy cannot pass for the result of this one.
        QApplication::clipboard()->clear();
        Find<QAction>(w, "mnuCopy")->trigger();
        QVERIFY(QApplication::clipboard()->text().contains("Order number:\tTK-2150"));
        // This word stands only in the description, in the other pane; its absence shows that
        // Select All stopped at the pane with the focus.
        QVERIFY(!QApplication::clipboard()->text().contains("enamelled"));
    }

    void printPageAndPrintSetupUseThePrintDialog()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        w->Jump("Item1");
        // Other tests print to the same file. It is removed so that its presence later proves that
        // this test printed.
        QFile::remove(m_services.pdf);
        m_services.setupDialogs = m_services.printDialogs = 0;
        Find<QAction>(w, "mnuPrintSetup")->trigger();
        QCOMPARE(m_services.setupDialogs, 1);
        // Print Setup shows the dialog and changes the printer, but prints no page.
        QVERIFY(!QFile::exists(m_services.pdf));
        Find<QAction>(w, "mnuPrintCurrent")->trigger();
        QCOMPARE(m_services.printDialogs, 1);
        QVERIFY(QFile::exists(m_services.pdf));
        const QString text = PdfText(m_services.pdf);
        // The three phrases come from the upper region, the description and the details, so the
        // printed page has to hold the text of each pane and not only of the one with the focus.
        QVERIFY2(text.contains("Tidewater Tea Kettle"), qPrintable(text));
        QVERIFY2(text.contains("Our enamelled steel kettle holds"), qPrintable(text));
        QVERIFY2(text.contains("Delivered within five working days"), qPrintable(text));
    }

    void orderAddsThePageAndTheOrderFormShowsIt()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        w->Jump("Item1");
        QTest::mouseClick(Find<QPushButton>(w, "btnOrder"), Qt::LeftButton);
        QCOMPARE(w->statusBar()->currentMessage(), QString("Added to your order: Tidewater Tea Kettle"));
        w->Jump("Item2");
        QTest::mouseClick(Find<QPushButton>(w, "btnOrder"), Qt::LeftButton);
        // A second order of the same page raises its quantity instead of adding a line: three
        // clicks give two lines, one for the kettle and one for two blankets.
        QTest::mouseClick(Find<QPushButton>(w, "btnOrder"), Qt::LeftButton);
        QCOMPARE(w->Order().size(), std::size_t(2));

        QString instructions, list, caption;
        bool bold = false, plainStart = true;
        QFile::remove(m_services.pdf);
        // Reads the form, uses Copy and Print, and closes it with Escape. Both buttons leave the
        // form open, so they can be used one after the other.
        ModalWatch watch("frmOrder", [&](QWidget* d) {
            caption = d->windowTitle();
            auto* text = d->findChild<QTextBrowser*>("lblInstructions");
            instructions = text->toPlainText();
            const QTextCursor number = text->document()->find("555-0199");
            QTextCursor inside(text->document());
            // One past the start makes charFormat describe the first digit of the number. The
            // position 1 used further down does the same for the first letter of the instructions,
            // to show that the bold type covers the number and not the whole text.
            inside.setPosition(number.selectionStart() + 1);
            bold = inside.charFormat().fontWeight() == QFont::Bold;
            QTextCursor start(text->document());
            start.setPosition(1);
            plainStart = start.charFormat().fontWeight() != QFont::Bold;
            auto* items = d->findChild<QListWidget*>("lstOrder");
            for (int i = 0; i < items->count(); ++i)
                list += items->item(i)->text() + ";";
            QTest::mouseClick(d->findChild<QPushButton*>("cmdCopy"), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdPrint"), Qt::LeftButton);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(Find<QPushButton>(w, "btnViewOrder"), Qt::LeftButton);
        QVERIFY(watch.fired());
        QCOMPARE(caption, QString("How to Order"));
        QCOMPARE(instructions, QString("To order, call 555-0199 or write to us."));
        QVERIFY(bold);
        QVERIFY(plainStart);
        QCOMPARE(list, QString("Tidewater Tea Kettle;2 x Meadow Wool Blanket;"));
        // A single item is copied by its name alone; the count is put in front only from two on.
        // Lines are parted by a line feed, with none after the last.
        QCOMPARE(QApplication::clipboard()->text(), QString("Tidewater Tea Kettle\n2 x Meadow Wool Blanket"));
        const QString printed = PdfText(m_services.pdf);
        QVERIFY2(printed.contains("To order, call 555-0199") && printed.contains("2 x Meadow Wool Blanket"), qPrintable(printed));

        ModalWatch menu("frmOrder", [](QWidget* d) { QTest::mouseClick(d->findChild<QPushButton*>("cmdClose"), Qt::LeftButton); });
        Find<QAction>(w, "mnuOrderForm")->trigger();
        QVERIFY(menu.fired());
    }

    void helpTopicsAboutAndExit()
    {
        // The sample player has no help file: its menu item is hidden, and asked anyway it says so.
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        QVERIFY(!Find<QAction>(w, "mnuHelpTopics")->isVisible());
        // Called directly, because a hidden menu item would give no way to ask. The command itself
        // has to answer when there is no help file.
        w->HelpTopics();
        QCOMPARE(m_ui->messages().size(), std::size_t(1));
        QCOMPARE(Q(m_ui->messages()[0].text), QString("This title has no help file."));
        m_ui->clear();
        Find<QAction>(w, "mnuAbout")->trigger();
        QCOMPARE(Q(m_ui->messages().at(0).caption), QString("About This Catalog"));
        QVERIFY(Q(m_ui->messages()[0].text).startsWith("Shop\n\nCatalog Player"));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Find<QAction>(w, "mnuExit")->trigger();
        QTRY_VERIFY(!w->isVisible());

        // A player with a help file opens it from the title's directory with the desktop's handler.
        m_drives->write('E', "Help/Shop Help.hlp", "help");
        const std::string layout = MakeSamplePlayer("E:\\Titles\\Shop.PXA", [] {
            PlayerChoices c;
            // The file is chosen in E:\Help, but the path opened below is in E:\Titles: the player
            // looks for the file's name beside the title, not where it was when the player was
            // made.
            c.helpFile = "E:\\Help\\Shop Help.hlp";
            return c;
        }());
        m_ui->clear();
        w = Start(layout);
        QVERIFY(w);
        QAction* help = Find<QAction>(w, "mnuHelpTopics");
        QVERIFY(help->isVisible());
        m_services.opened.clear();
        help->trigger();
        // The desktop gets the path of the host system, while the messages below name the drive
        // path that the reader knows.
        QCOMPARE(m_services.opened, std::vector<std::string>{m_drives->host('E') + "/Titles/Shop Help.hlp"});
        QVERIFY(m_ui->messages().empty());
        m_services.openWorks = false;
        w = Start(layout);
        Find<QAction>(w, "mnuHelpTopics")->trigger();
        // Set back before the check, because a failed check leaves the test at once and the later
        // tests share these services.
        m_services.openWorks = true;
        QCOMPARE(Q(m_ui->messages().at(0).text), QString("No program on this computer opens the help file E:\\Titles\\Shop Help.hlp."));
        m_drives->write('E', "Titles/Shop Help.hlp", "");
        ::unlink((m_drives->host('E') + "/Titles/Shop Help.hlp").c_str());
        m_ui->clear();
        w = Start(layout);
        Find<QAction>(w, "mnuHelpTopics")->trigger();
        // A help file that is gone has its own message, apart from the one for a file that no
        // program opens.
        QCOMPARE(Q(m_ui->messages().at(0).text), QString("The help file E:\\Titles\\Shop Help.hlp cannot be found."));
        MakeSamplePlayer("E:\\Titles\\Shop.PXA");  // the sample player again for the tests after this one
    }

    void theWindowFollowsItsSize_data()
    {
        QTest::addColumn<int>("location");
        QTest::newRow("top bar") << 0;
        QTest::newRow("bottom bar") << 1;
        QTest::newRow("left bar") << 2;
        QTest::newRow("right bar") << 3;
    }
    // Runs once for each place of the button bar. The window is made larger by half in both
    // directions; the page area has to take the whole gain, and the bar has to stay at its edge of
    // the window.
    void theWindowFollowsItsSize()
    {
        QFETCH(int, location);
        PlayerChoices choices;
        choices.buttonLocation = location;
        // The top bar is what m_layout already holds. For the other places the sample player is
        // built again, and the end of the test puts the usual one back.
        const std::string layout = location == 0 ? m_layout : MakeSamplePlayer("E:\\Titles\\Shop.PXA", choices);
        CatPX* w = Start(layout);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->Jump("Item1");
        QWidget* client = w->centralWidget();
        QWidget* page = Find<QWidget>(w, "picPage");
        auto* home = Find<QPushButton>(w, "btnHome");
        QCOMPARE(client->size(), QSize(PixelsX(9480), PixelsY(6570)));
        const QRect pageBefore = page->geometry();
        const QRect homeBefore = home->geometry();
        // The gaps between the page and the client's edges, left, top, right, bottom.
        auto gaps = [&] {
            // QRect's right and bottom are the last pixels inside, so the far gaps subtract 1: in
            // a client 632 wide, a page whose last column is 631 has a gap of 632 - 1 - 631 = 0.
            return QList<int>{page->geometry().left(), page->geometry().top(), client->width() - 1 - page->geometry().right(),
                              client->height() - 1 - page->geometry().bottom()};
        };
        const QList<int> gapsBefore = gaps();
        const QSize grown(PixelsX(9480) * 3 / 2, PixelsY(6570) * 3 / 2);
        // The wanted size is that of the client, but only the window can be resized. Adding the
        // difference to the window's size keeps what menu bar and status bar take.
        w->resize(w->size() + (grown - client->size()));
        QTRY_COMPARE(client->size(), grown);
        // The page area takes the new room, keeping its margins and the bar's.
        QCOMPARE(gaps(), gapsBefore);
        QVERIFY(page->width() > pageBefore.width() && page->height() > pageBefore.height());
        // The bar keeps to its edge.
        const QPoint moved = home->geometry().topLeft() - homeBefore.topLeft();
        // A bar at the top or left does not move. At 96 dots per inch the client grows from 632 by
        // 438 to 948 by 657, so a bottom bar moves down by 219 pixels and a right bar moves right
        // by 316.
        const QPoint expected = location == 1   ? QPoint(0, grown.height() - PixelsY(6570))
                                : location == 3 ? QPoint(grown.width() - PixelsX(9480), 0)
                                                : QPoint(0, 0);
        QCOMPARE(moved, expected);
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible())
                QVERIFY2(!b->geometry().intersects(page->geometry()), qPrintable(b->objectName()));
        // The panes are laid out on the new page area: the picture takes the right 40 per cent.
        QCOMPARE(Find<QWidget>(w, "pane3")->geometry().left(), static_cast<int>(page->width() * 0.6 + 0.5));
        QCOMPARE(Find<QWidget>(w, "pane3")->geometry().right(), page->width() - 1);
        if (location != 0)
            MakeSamplePlayer("E:\\Titles\\Shop.PXA");
    }

    void backAndForwardByTheReadersKeys()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        w->activateWindow();
        // Key shortcuts are only acted on in the active window, so the tests that press keys wait
        // for this first.
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Jump("Item1");
        w->Jump("Item2");
        Text(w, "pane1Text")->setFocus();
        // The key goes to the text pane with the focus, not to the window, to show that the pane
        // does not swallow it. Backspace is tried in the same way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        QTest::keyClick(w, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
        QTest::keyClick(w, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(w->CurrentPage(), std::string("Item2"));
        QVERIFY(!Find<QAction>(w, "actForward")->isEnabled());  // the newest page
        // Back then a new page: nothing is ahead any more.
        QTest::mouseClick(Find<QPushButton>(w, "btnBack"), Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
        QVERIFY(Find<QAction>(w, "actForward")->isEnabled());
        // Back has left Item2 ahead; the jump drops it and adds the home page after Item1.
        // Alt+Right therefore changes nothing, and Alt+Left returns to Item1.
        w->Jump("homepage");
        QTest::keyClick(w, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        QTest::keyClick(w, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
    }

    // Zooming goes through fixed steps, here 90, 100, 110 and 125 per cent, for the whole window
    // and not for one page. The sizes are always worked out from the 16 points of the title line,
    // so going up and down again ends exactly where it began.
    void theKeysAndTheWheelZoomThePageText()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Jump("Item1");
        QTextBrowser* text = Text(w, "pane1Nsr");
        const double normal = LargestPointSize(text);
        // RTF counts font sizes in half points, so 32 means 16 points.
        QCOMPARE(normal, 16.0);  // the title line, \fs32
        QTest::keyClick(w, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w->ZoomPercent(), 110);
        QCOMPARE(LargestPointSize(Text(w, "pane1Nsr")), 16.0 * 1.1);
        QTest::keyClick(w, Qt::Key_Equal, Qt::ControlModifier);  // the plus key without Shift
        QCOMPARE(w->ZoomPercent(), 125);
        QCOMPARE(LargestPointSize(Text(w, "pane1Nsr")), 20.0);
        // The next page opens at the same size.
        w->Jump("Item2");
        QCOMPARE(LargestPointSize(Text(w, "pane1Nsr")), 20.0);
        QTest::keyClick(w, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w->ZoomPercent(), 110);
        QTest::keyClick(w, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w->ZoomPercent(), 100);
        QCOMPARE(LargestPointSize(Text(w, "pane1Nsr")), normal);
        // Ctrl and the wheel, over the text and over the picture.
        auto wheel = [](QWidget* on, int delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at = on->rect().center();
            QWheelEvent e(at, on->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(on, &e);
        };
        // Wheel events over a text arrive at the viewport, so the event is sent there. One notch
        // goes from 100 to 110; the two notches back over the picture then go to 100 and to 90.
        wheel(Text(w, "pane2Text")->viewport(), 120, Qt::ControlModifier);
        QCOMPARE(w->ZoomPercent(), 110);
        wheel(Find<QWidget>(w, "pane3"), -120, Qt::ControlModifier);
        wheel(Find<QWidget>(w, "pane3"), -120, Qt::ControlModifier);
        QCOMPARE(w->ZoomPercent(), 90);
        QVERIFY(LargestPointSize(Text(w, "pane1Nsr")) < normal);
        wheel(Text(w, "pane2Text")->viewport(), -120, Qt::NoModifier);  // the wheel alone scrolls
        QCOMPARE(w->ZoomPercent(), 90);
        // The link of the kettle's details stays a link at every size.
        w->Jump("Item1");
        QCOMPARE(LargestPointSize(Text(w, "pane1Nsr")), 16.0 * 0.9);
        QTextCursor inside(Text(w, "pane2Text")->document());
        inside.setPosition(Text(w, "pane2Text")->document()->find("Meadow Wool Blanket").selectionStart() + 2);
        QVERIFY(inside.charFormat().isAnchor());
        w->ZoomNormal();
    }

    // Size and zoom are written to a places file and read again by the next player of the same
    // title. The test makes its own players, because Start() has no way to name such a file.
    void theWindowIsRememberedWithItsTextSize()
    {
        QTemporaryDir config;
        const std::string places = config.filePath("Title Player.ini").toStdString();
        {
            PlayerServices services = m_services.Make();
            services.placesFile = places;
            TitlePlayer player(services);
            QCOMPARE(player.Start(m_layout, "E:\\Titles\\Shop"), 0);
            CatPX* w = player.Window();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            w->resize(PixelsX(12000), PixelsY(9000));
            // Two steps, from 100 to 110 and to 125, the value the second player has to come up
            // with.
            w->ZoomIn();
            w->ZoomIn();
            QTRY_COMPARE(w->size(), QSize(PixelsX(12000), PixelsY(9000)));
            // The window is closed and the player destroyed at the end of the block, so what it
            // remembers is on disk before the second player starts.
            w->close();
        }
        QVERIFY(QFile::exists(Q(places)));
        PlayerServices services = m_services.Make();
        services.placesFile = places;
        TitlePlayer again(services);
        QCOMPARE(again.Start(m_layout, "E:\\Titles\\Shop"), 0);
        QVERIFY(QTest::qWaitForWindowExposed(again.Window()));
        QCOMPARE(again.Window()->size(), QSize(PixelsX(12000), PixelsY(9000)));
        QCOMPARE(again.Window()->ZoomPercent(), 125);
        // Another title's player starts at its compiled size.
        m_drives->mkdirs('E', "Other");
        // The second title has the same file name and lies in another folder. It still opens at
        // the compiled size, so places are kept by the whole path and not by the name.
        WriteSampleTitle(m_drives->host('E') + "/Other/Shop.P14");
        TitlePlayer other(services);
        QCOMPARE(other.Start(m_layout, "E:\\Other\\Shop"), 0);
        QCOMPARE(other.Window()->centralWidget()->size(), QSize(PixelsX(9480), PixelsY(6570)));
        QCOMPARE(other.Window()->ZoomPercent(), 100);
    }

    void theOrderTakesProductPagesAndTheFormCorrectsIt()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        // The home page is no product.
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        QVERIFY(!w->IsProductPage());
        QVERIFY(!Find<QPushButton>(w, "btnOrder")->isEnabled());
        // The button is disabled here, so the command is called directly: it has to refuse the
        // home page itself as well.
        w->AddToOrder();
        QVERIFY(w->Order().empty());
        w->Jump("Item1");
        QVERIFY(Find<QPushButton>(w, "btnOrder")->isEnabled());
        QTest::mouseClick(Find<QPushButton>(w, "btnOrder"), Qt::LeftButton);
        w->Jump("Item2");
        QTest::mouseClick(Find<QPushButton>(w, "btnOrder"), Qt::LeftButton);
        QStringList lines;
        ModalWatch form("frmOrder", [&](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstOrder");
            auto* quantity = d->findChild<QSpinBox*>("spnQuantity");
            list->setCurrentRow(1);
            QCOMPARE(quantity->value(), 1);
            quantity->setFocus();
            // Two steps up take the quantity from 1 to 3, on the row chosen above, the blanket.
            QTest::keyClick(quantity, Qt::Key_Up);
            QTest::keyClick(quantity, Qt::Key_Up);
            list->setCurrentRow(0);
            // Row 0 is the kettle. When it goes, the blanket moves up and becomes the current row,
            // so the box shows its 3 again and not a value left from the removed line.
            QTest::mouseClick(d->findChild<QPushButton*>("cmdRemove"), Qt::LeftButton);
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            QCOMPARE(quantity->value(), 3);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(Find<QPushButton>(w, "btnViewOrder"), Qt::LeftButton);
        QVERIFY(form.fired());
        QCOMPARE(lines, QStringList({"3 x Meadow Wool Blanket"}));
        QCOMPARE(w->Order().size(), std::size_t(1));
        // The form changes the window's own order while it is open; closing it with Escape does
        // not undo anything.
        QCOMPARE(w->Order()[0].quantity, 3);
        // The last item goes by the Delete key; the form then says nothing is ordered and offers nothing to change.
        bool nothingToChange = false;
        ModalWatch again("frmOrder", [&](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstOrder");
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Delete);
            // The one row left is the notice and no item, so counting rows alone would not show
            // that the order is empty.
            nothingToChange = list->count() == 1 && list->item(0)->text().startsWith("(Nothing ordered yet") &&
                              !d->findChild<QSpinBox*>("spnQuantity")->isEnabled() &&
                              !d->findChild<QPushButton*>("cmdRemove")->isEnabled();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        Find<QAction>(w, "mnuOrderForm")->trigger();
        QVERIFY(again.fired());
        QVERIFY(nothingToChange);
        QVERIFY(w->Order().empty());
    }

    void thePrintedPageCarriesThePagesName()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        w->Jump("Item2");
        Find<QAction>(w, "mnuPrintCurrent")->trigger();
        QCOMPARE(w->Printer().docName(), QString("Meadow Wool Blanket"));
        QCOMPARE(w->statusBar()->currentMessage(), QString("Printed: Meadow Wool Blanket"));
    }

    void helpThatTheDesktopCannotOpenIsSaidSo()
    {
        m_drives->write('E', "Help/Shop Help.hlp", "help");
        PlayerChoices choices;
        choices.helpFile = "E:\\Help\\Shop Help.hlp";
        const std::string layout = MakeSamplePlayer("E:\\Titles\\Shop.PXA", choices);
        // openDocument says that the program started, then reports the failure through the
        // callback. The reader gets the same message as for a program that did not start at all,
        // and gets it once.
        m_services.handlerWorks = false;
        CatPX* w = Start(layout);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F1);
        // Put back before the checks below, which would leave the test on a failure.
        m_services.handlerWorks = true;
        QCOMPARE(m_ui->messages().size(), std::size_t(1));
        QCOMPARE(Q(m_ui->messages()[0].text), QString("No program on this computer opens the help file E:\\Titles\\Shop Help.hlp."));
        MakeSamplePlayer("E:\\Titles\\Shop.PXA");
    }

    // Each row is a small program named xdg-open and what the player should learn from it. A
    // program that starts and fails reports through the callback; one that cannot start reports
    // only through the return value. So started and failed are never both the sign of the same
    // trouble.
    void theDesktopsHandlerReportsAFailureLater_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("started");
        QTest::addColumn<bool>("failed");
        QTest::newRow("no handler for the file") << "#!/bin/sh\necho 'no method available for opening' >&2\nexit 3\n" << true << true;
        QTest::newRow("opened") << "#!/bin/sh\nexit 0\n" << true << false;
        QTest::newRow("no xdg-open") << "" << false << false;
    }
    void theDesktopsHandlerReportsAFailureLater()
    {
        QFETCH(QString, script);
        QFETCH(bool, started);
        QFETCH(bool, failed);
        QTemporaryDir bin;
        if (!script.isEmpty()) {
            QFile opener(bin.filePath("xdg-open"));
            QVERIFY(opener.open(QIODevice::WriteOnly));
            opener.write(script.toUtf8());
            opener.close();
            // Without the right to execute, the file would count as missing and the first two rows
            // would look like the third.
            opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8());  // the stand-in alone
        bool saidFailed = false;
        // Uses the real desktop services, not the recording ones of this test. The callback may
        // come after the call has returned, so saidFailed is checked by waiting.
        const bool ok = DesktopPlayerServices().openDocument("/tmp/help.pdf", [&] { saidFailed = true; });
        // The old search path comes back before the checks, so that a failure here does not keep
        // later tests from finding their programs.
        qputenv("PATH", path);
        QCOMPARE(ok, started);
        if (failed)
            QTRY_VERIFY(saidFailed);
        else
            QTest::qWait(300);  // a failure would come within this
        QCOMPARE(saidFailed, failed);
    }

    void withoutAMenuBarTheKeysAndTheContextMenuReachTheCommands()
    {
        m_drives->write('E', "Help/Shop Help.hlp", "help");
        PlayerChoices choices;
        choices.menus = false;
        // A help file is chosen so that F1 has something to open and Help Topics appears in the
        // context menu.
        choices.helpFile = "E:\\Help\\Shop Help.hlp";
        const std::string layout = MakeSamplePlayer("E:\\Titles\\Shop.PXA", choices);
        CatPX* w = Start(layout);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QVERIFY(!w->menuBar()->isVisible());
        w->Jump("Item1");
        // The menus' keys work.
        ModalWatch find("frmFind", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
        QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(find.fired());
        // The dialog has taken the activation; the window needs it back before the next shortcut
        // can work.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ModalWatch index("frmIndex", [](QWidget* d) { QTest::keyClick(d, Qt::Key_Escape); });
        QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(index.fired());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        m_services.printDialogs = 0;
        QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_services.printDialogs, 1);
        m_services.opened.clear();
        QTest::keyClick(w, Qt::Key_F1);
        QCOMPARE(m_services.opened.size(), std::size_t(1));
        // The commands without a button are in the page's context menu, on the text and on the picture.
        const QStringList all = {"Back", "Forward", "Home Page", "Find Text...", "Keyword Index...", "Copy", "Select All",
                                 "Print Page", "Print Setup...", "Zoom In", "Zoom Out", "Normal Size", "Order Form...",
                                 "Help Topics", "About This Catalog...", "Exit"};
        QCOMPARE(ContextMenu(Text(w, "pane2Text")), all);
        QCOMPARE(ContextMenu(Find<QWidget>(w, "pane3")), all);
        m_ui->clear();
        // The command is only queued when ContextMenu returns, so the message is waited for.
        ContextMenu(Text(w, "pane1Text"), "About This Catalog...");
        QTRY_COMPARE(m_ui->messages().size(), std::size_t(1));
        QCOMPARE(Q(m_ui->messages()[0].caption), QString("About This Catalog"));
        ContextMenu(Find<QWidget>(w, "picPage"), "Exit");
        QTRY_VERIFY(!w->isVisible());
        MakeSamplePlayer("E:\\Titles\\Shop.PXA");
    }

    void aTitleThatDoesNotPrintOffersNoPrint_data()
    {
        QTest::addColumn<bool>("menus");
        QTest::newRow("with a menu bar") << true;
        QTest::newRow("without a menu bar") << false;
    }
    void aTitleThatDoesNotPrintOffersNoPrint()
    {
        QFETCH(bool, menus);
        PlayerChoices choices;
        choices.menus = menus;
        // Printing and copying the page text are switched off in the choices, not just hidden: the
        // shortcut has to be dead too, and the context menu has to leave the commands out.
        choices.printing = false;
        choices.select = false;
        const std::string layout = MakeSamplePlayer("E:\\Titles\\Shop.PXA", choices);
        CatPX* w = Start(layout);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Jump("Item1");
        m_services.printDialogs = 0;
        QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(m_services.printDialogs, 0);
        const QStringList commands = ContextMenu(Text(w, "pane1Text"));
        // Find Text has to be there, which shows that the menu did open; an absent menu would also
        // lack Print Page and Copy.
        QVERIFY2(!commands.contains("Print Page") && !commands.contains("Copy") && commands.contains("Find Text..."),
                 qPrintable(commands.join(", ")));
        // Both start with the opposite of what is expected, so the checks fail if the form is
        // never looked at.
        bool print = true, copy = false;
        ModalWatch form("frmOrder", [&](QWidget* d) {
            print = d->findChild<QPushButton*>("cmdPrint")->isVisible();
            copy = d->findChild<QPushButton*>("cmdCopy")->isVisible();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(Find<QPushButton>(w, "btnViewOrder"), Qt::LeftButton);
        QVERIFY(form.fired());
        QVERIFY(!print);
        QVERIFY(copy);  // the order list, which is not the page's text
        MakeSamplePlayer("E:\\Titles\\Shop.PXA");
    }

    void anUnknownMacroIsReportedInTheStatusBar()
    {
        WriteSampleTitle(m_drives->host('E') + "/Titles/Odd.P14", [] {
            SampleTitleOptions o;
            // Two faulty macros are added to the home page's own: one with an unknown name, one
            // with a known name and wrong arguments.
            o.extraMacros = ";Flash(3);PaneWindow(1,x)";
            return o;
        }());
        CatPX* w = Start(m_layout, "E:\\Titles\\Odd");
        QVERIFY(w);
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        // Problems are listed in the order of the macros, parted by a semicolon. The refused
        // PaneWindow leaves the pane as it was, so the picture still shows.
        QCOMPARE(w->statusBar()->currentMessage(), QString("Unknown macro: Flash(3); Wrong arguments: PaneWindow(1,x)"));
        QCOMPARE(Find<QWidget>(w, "pane1")->property("pictureName").toString(), QString("CATALOG.SHG"));
    }

    void titlesItCannotShowAreRefused_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "E:\\Titles\\Gone" << "The title E:\\Titles\\Gone.P14 cannot be found.";
        QTest::newRow("not a title") << "E:\\Titles\\Text" << "E:\\Titles\\Text.P14 is not a compiled title.";
        QTest::newRow("another database") << "E:\\Titles\\Other" << "E:\\Titles\\Other.P14 is not a compiled title.";
        // The path is in quotes on the command line and without them in the message, so the
        // message is made from the cleaned name.
        QTest::newRow("another version") << "\"E:\\Titles\\Old\"" << "E:\\Titles\\Old.P14 is a compiled title of format version 2; "
                                                                   "this player shows version 1 only. Build the title again "
                                                                   "with this version of the title compiler.";
        QTest::newRow("none named") << "  " << "No title was named. Start the player with the path of a compiled title, "
                                               "without its extension (for example E:\\Titles\\Shop for E:\\Titles\\Shop.P14).";
        QTest::newRow("unmapped drive") << "Q:\\Titles\\Shop" << "The title Q:\\Titles\\Shop.P14 cannot be found.";
    }
    // Runs once for each row and prepares the faulty titles first: plain text, a title of another
    // format version, and a database without the title's tables. In each case the start returns a
    // code, leaves no window and shows exactly one message.
    void titlesItCannotShowAreRefused()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, message);
        m_drives->write('E', "Titles/Text.P14", "just some text, not a database\r\n");
        WriteSampleTitle(m_drives->host('E') + "/Titles/Old.P14", [] {
            SampleTitleOptions o;
            o.version = 2;
            return o;
        }());
        {
            QProcess sqlite;  // an SQLite file that is no compiled title
            sqlite.start("sqlite3", {Q(m_drives->host('E') + "/Titles/Other.P14"), "CREATE TABLE Things(Name TEXT);"});
            QVERIFY(sqlite.waitForFinished(10000));
        }
        TitlePlayer player(m_services.Make());
        QCOMPARE(player.Start(m_layout, commandLine.toStdString()), kPlayerNoTitle);
        QVERIFY(!player.Window());
        QCOMPARE(m_ui->messages().size(), std::size_t(1));
        QCOMPARE(Q(m_ui->messages()[0].text), message);
        // No title was opened, so the caption is the player's own name and not a title's.
        QCOMPARE(Q(m_ui->messages()[0].caption), QString("Catalog Player"));
        // A layout that cannot be read is refused too.
        m_ui->clear();
        // The text is valid JSON but no layout the player knows. The title named is a good one, so
        // the refusal can only come from the layout.
        QCOMPARE(TitlePlayer(m_services.Make()).Start("{\"format\": 7}", "E:\\Titles\\Shop"), kPlayerNoLayout);
        QCOMPARE(m_ui->messages().size(), std::size_t(1));
    }

    // The command line is one text, not a list of arguments: blanks around it and quotes are taken
    // off, blanks within the path stay. An extension is dropped in either case, since the player
    // adds its own.
    void theCommandLineNamesTheTitleBase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("base");
        QTest::newRow("bare") << "E:\\Titles\\Shop" << "E:\\Titles\\Shop";
        QTest::newRow("quoted with a blank") << "\"E:\\My Titles\\Shop\"" << "E:\\My Titles\\Shop";
        QTest::newRow("blanks around") << "  E:\\Titles\\Shop  " << "E:\\Titles\\Shop";
        QTest::newRow("with its extension") << "E:\\Titles\\Shop.p14" << "E:\\Titles\\Shop";
    }
    void theCommandLineNamesTheTitleBase()
    {
        QFETCH(QString, text);
        QFETCH(QString, base);
        QCOMPARE(Q(TitleBaseFromCommandLine(text.toStdString())), base);
    }

    void aTitleInAFolderWithABlankOpens()
    {
        m_drives->mkdirs('E', "My Titles");
        WriteSampleTitle(m_drives->host('E') + "/My Titles/Shop.P14");
        CatPX* w = Start(m_layout, "\"E:\\My Titles\\Shop\"");
        QVERIFY(w);
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
    }

    void theSplashPictureShowsFirst()
    {
        QImage splash(64, 48, QImage::Format_RGB32);
        splash.fill(Qt::darkRed);
        // The splash picture is found by its name and place: the title's base name with BMP,
        // beside the title. It is removed at the end because other tests open the same title.
        QVERIFY(splash.save(Q(m_drives->host('E') + "/Titles/Shop.BMP"), "BMP"));
        PlayerServices services = m_services.Make();
        services.splashMilliseconds = 400;
        // Made here and not by Start(), whose services leave no time for a splash.
        m_player = std::make_unique<TitlePlayer>(services);
        QCOMPARE(m_player->Start(m_layout, "E:\\Titles\\Shop"), 0);
        QVERIFY(m_player->Splash());
        QVERIFY(m_player->Splash()->isVisible());
        QCOMPARE(m_player->Splash()->pixmap().size(), QSize(64, 48));
        // The window waits until the splash time is over. The 400 milliseconds leave room for the
        // checks before that, and the QTRY below waits for the change.
        QVERIFY(!m_player->Window()->isVisible());
        QTRY_VERIFY(m_player->Window()->isVisible());
        QVERIFY(!m_player->Splash()->isVisible());
        ::unlink((m_drives->host('E') + "/Titles/Shop.BMP").c_str());
    }

    void aLeftBarWithoutSearchAndBrowseShowsWhatRemains()
    {
        const std::string layout =
            MakeSamplePlayer("E:\\Titles\\Shop.PXA", [] {
            PlayerChoices c;
            c.buttonLocation = 2;
            c.search = false;
            c.browse = false;
            return c;
        }());
        QVERIFY(!layout.empty());
        CatPX* w = Start(layout);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The expected places are read from the layout text itself, so the test compares the
        // window with what the layout says and not with a second list of numbers.
        const QJsonObject main = QJsonDocument::fromJson(QByteArray::fromStdString(layout)).object()["forms"].toArray()[0].toObject();
        QStringList visible;
        for (const QJsonValue& v : main["buttons"].toArray()) {
            const QJsonObject b = v.toObject();
            auto* button = Find<QPushButton>(w, b["name"].toString().toUtf8().constData());
            QVERIFY(button);
            QCOMPARE(button->isVisible(), b["visible"].toBool());
            QCOMPARE(button->geometry(), QRect(PixelsX(b["left"].toInt()), PixelsY(b["top"].toInt()), PixelsX(b["width"].toInt()),
                                               PixelsY(b["height"].toInt())));
            if (button->isVisible())
                visible << button->objectName() + "@" + QString::number(b["left"].toInt()) + "," + QString::number(b["top"].toInt());
        }
        // The places are in twips as the layout gives them. The tops step by 400 from 120 to 2120,
        // so the remaining buttons close up and leave no hole for Find, Next and Previous.
        QCOMPARE(visible, QStringList({"btnHome@30,120", "btnIndex@30,520", "btnHistory@30,920", "btnBack@30,1320",
                                       "btnOrder@30,1720", "btnViewOrder@30,2120"}));
        // The page area starts right of the bar.
        QWidget* page = Find<QWidget>(w, "picPage");
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible())
                QVERIFY(b->geometry().right() < page->geometry().left());
        // Every menu item as the layout leaves it, the hidden ones with their parents.
        std::function<void(const QJsonArray&, bool)> check = [&](const QJsonArray& menus, bool parentVisible) {
            for (const QJsonValue& v : menus) {
                const QJsonObject m = v.toObject();
                // Help Topics is visible in the layout, but the player hides it when the title has
                // no help file, as here.
                const bool shown = parentVisible && m["visible"].toBool() && m["name"].toString() != "mnuHelpTopics";
                auto* action = Find<QAction>(w, m["name"].toString().toUtf8().constData());
                // An entry that opens a submenu is a QMenu and not a QAction with that name, so
                // the second search takes over. The first one logs its miss; such lines are
                // expected in the output of this test.
                if (!action)
                    action = Find<QMenu>(w, m["name"].toString().toUtf8().constData())->menuAction();
                QVERIFY2(action->isVisible() == shown, qPrintable(m["name"].toString()));
                check(m["items"].toArray(), shown);
            }
        };
        check(main["menus"].toArray(), true);
        for (const char* hidden : {"mnuTextSearch", "mnuShow", "mnuClear", "mnuSpace4"})
            QVERIFY2(!Find<QAction>(w, hidden)->isVisible(), hidden);
        // Switching off search removes only the full text search; the keyword index keeps its menu
        // item and its key.
        QVERIFY(Find<QAction>(w, "mnuIndex")->isVisible());
        QCOMPARE(Find<QAction>(w, "mnuIndex")->shortcut(), QKeySequence("Ctrl+K"));
        QCOMPARE(Find<QAction>(w, "mnuPrintCurrent")->shortcut(), QKeySequence("Ctrl+P"));
        QStringList bar;
        for (QAction* a : w->menuBar()->actions())
            if (a->isVisible())
                bar << a->text();
        QCOMPARE(bar, QStringList({"&File", "&Search", "&Edit", "&Help"}));
        MakeSamplePlayer("E:\\Titles\\Shop.PXA");
    }

    void everyControlHasANameAndTheKeyboardReachesEverything()
    {
        CatPX* w = Start(m_layout);
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Jump("Item1");
        // Lists the controls that can take the focus and would be visible, but have no name for a
        // screen reader. It returns them as text, so the comparison with an empty list prints the
        // offenders.
        auto unnamed = [](QWidget* top) {
            QStringList missing;
            for (QWidget* c : top->findChildren<QWidget*>())
                if (c->focusPolicy() != Qt::NoFocus && c->isVisibleTo(top) && c->accessibleName().isEmpty() &&
                    !qobject_cast<QMenu*>(c))
                    missing << c->objectName() + "(" + c->metaObject()->className() + ")";
            return missing;
        };
        QCOMPARE(unnamed(w), QStringList());
        // Access keys of the buttons, shortcuts of the menus.
        // A button's access key clicks it after a moment, as a click shows.
        QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(w->CurrentPage(), std::string("Item2"));
        QTest::keyClick(w, Qt::Key_B, Qt::AltModifier);
        QTRY_COMPARE(w->CurrentPage(), std::string("Item1"));
        QStringList dialogsUnnamed;
        // Each dialog is opened from the keyboard alone and checked while it is open. The watch
        // belongs to one turn of the loop, so it has to fire before the turn ends.
        for (const char* dialog : {"frmIndex", "frmFind", "frmOrder", "frmHistory"}) {
            ModalWatch watch(dialog, [&](QWidget* d) {
                dialogsUnnamed << unnamed(d);
                QTest::keyClick(d, Qt::Key_Escape);
            });
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            if (std::string(dialog) == "frmIndex")
                QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
            else if (std::string(dialog) == "frmFind")
                QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
            else if (std::string(dialog) == "frmOrder")
                QTest::keyClick(w, Qt::Key_V, Qt::AltModifier);
            else {
                // Alt+S opens "&Search", which the template gives "Hi&story" too: the button is reached by Tab.
                auto* history = Find<QPushButton>(w, "btnHistory");
                // Starting from Find, one Tab has to reach History, so this also checks that the
                // two buttons follow each other in the tab order.
                Find<QPushButton>(w, "btnFind")->setFocus();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), history);
                QTest::keyClick(history, Qt::Key_Space);
            }
            // The order form is opened by a button's access key, which clicks after a moment, so
            // the test waits for the dialog instead of asking at once.
            QTRY_VERIFY2(watch.fired(), dialog);
        }
        QCOMPARE(dialogsUnnamed.join(", "), QString());
        // Alt+F opens the File menu, not the Find button, which shows its caption without the mark.
        QCOMPARE(Find<QPushButton>(w, "btnFind")->text(), QString("Find"));
        QCOMPARE(Find<QPushButton>(w, "btnHistory")->text(), QString("History"));
        QCOMPARE(Find<QPushButton>(w, "btnHome")->text(), QString("Home"));
        QCOMPARE(Find<QPushButton>(w, "btnNext")->text(), QString("&Next >>"));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(Find<QMenu>(w, "mnuFile")->isVisible());
        QTest::keyClick(Find<QMenu>(w, "mnuFile"), Qt::Key_Escape);
        QTRY_VERIFY(!Find<QMenu>(w, "mnuFile")->isVisible());
        // Tab reaches the text panes; Enter on a link follows it.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Jump("Item1");
        QTextBrowser* details = Text(w, "pane2Text");
        details->setFocus();
        QTRY_VERIFY(details->hasFocus());
        // In a text browser Tab first moves to the next link in the text, here the one to the
        // blanket, before it would leave the pane.
        QTest::keyClick(details, Qt::Key_Tab);
        QTest::keyClick(details, Qt::Key_Return);
        QTRY_COMPARE(w->CurrentPage(), std::string("Item2"));
        QTest::keyClick(w, Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(w->CurrentPage(), std::string("Item1"));
    }
};

// Tests the plain functions below the window: reading hot spots, planning a page from its macros,
// and turning captions and key codes into Qt's form. They work on strings alone, so no title or
// drive is set up.
class MacroTest : public QObject {
    Q_OBJECT
private slots:
    void theHotSpotsOfAPictureAreReadFromItsTrailer()
    {
        // A BMP of 2 x 1 pixels: its header counts 62 bytes.
        QImage image(2, 1, QImage::Format_RGB888);
        // The 62 bytes are 54 of headers and one row: two pixels of three bytes make 6, padded to
        // 8. The hot spots are expected right behind that count.
        image.fill(Qt::red);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "BMP"));
        const std::string picture = bmp.toStdString();
        const std::vector<HotSpot> two = {{40, 120, 190, 175, "Item1"}, {235, 150, 210, 145, "Item2"}};
        // The list is put behind the end of the picture, where picture readers do not look, so one
        // file serves both.
        const std::string withSpots = AppendHotSpots(picture, two);
        QCOMPARE(ReadHotSpots(withSpots), two);
        // The picture still reads as a picture.
        QCOMPARE(QImage::fromData(QByteArray::fromStdString(withSpots)).size(), QSize(2, 1));
        struct Case {
            const char* name;
            std::string bytes;
            std::vector<HotSpot> spots;
        };
        const std::string marker = kHotSpotMarker;
        // The reader takes the picture's length from its header and expects the marker exactly
        // there; one byte between them, or a length beyond the data, gives no spots. A line is
        // left out alone if it has no topic, a word for a number, a zero size, a negative number
        // or one too large. Blanks around a topic go, blanks inside stay, and a line may end with
        // a bare line feed or with the end of the data.
        const Case cases[] = {
            {"a plain picture", picture, {}},
            {"no picture", marker + "1 2 3 4 Item1\r\n", {}},
            {"the marker elsewhere", picture + "x" + marker + "1 2 3 4 Item1\r\n", {}},
            {"a header that counts past the end", std::string("BM\xff\xff\xff\x7f") + picture.substr(6) + marker + "1 2 3 4 A\r\n", {}},
            {"bad lines left out, good ones kept",
             picture + marker + "1 2 3 4\r\nx 2 3 4 A\r\n1 2 0 4 A\r\n-1 2 3 4 A\r\n1 2 3 99999999999 A\r\n\r\n5 6 7 8  Item 2 \n",
             {{5, 6, 7, 8, "Item 2"}}},
            {"a last line without its end", picture + marker + "1 2 3 4 homepage", {{1, 2, 3, 4, "homepage"}}},
        };
        for (const Case& c : cases)
            QVERIFY2(ReadHotSpots(c.bytes) == c.spots, c.name);
    }

    void thePageIsPlannedFromTheMacros()
    {
        // The text packs many cases into one: an empty first macro, blanks between macros, a name
        // in other letter case, a quoted topic, an @ entry that names the owning page, and two
        // macros that do not exist. The good ones have to take effect although the bad ones are
        // reported.
        const PagePlan plan = PlanPage(
            ";MasterPane(2); PaneWindow(2, 40,0,60,55);paneColors(2,&HC0FFFF,&H);PaneTopic(3,\"CAT2\");Nope;@Item1;Bad(");
        QCOMPARE(plan.masterPane, 2);
        QCOMPARE(plan.panes.at(2).left, 40.0);
        QCOMPARE(plan.panes.at(2).height, 55.0);
        QCOMPARE(*plan.panes.at(2).nsrColor, 0xC0FFFFu);
        // The second colour is "&H" without digits, which means that none is given; the pane then
        // keeps its default.
        QVERIFY(!plan.panes.at(2).srColor);
        QCOMPARE(Q(plan.panes.at(3).topic), QString("CAT2"));
        QCOMPARE(Q(plan.ownerPage), QString("Item1"));
        QCOMPARE(plan.problems, (std::vector<std::string>{"Unknown macro: Nope", "Unknown macro: Bad("}));
        // The numbers are percentages of the page, so a height of 101 is refused as a whole. Panes
        // are counted from 1, so 0 is refused as well.
        QCOMPARE(PlanPage("PaneWindow(1,0,0,100,101);MasterPane(0)").problems,
                 (std::vector<std::string>{"Wrong arguments: PaneWindow(1,0,0,100,101)", "Wrong arguments: MasterPane(0)"}));
        // Colours come in hexadecimal with &H in front, with or without the closing &, or as a
        // plain decimal number. Other text gives no value instead of black.
        QCOMPARE(*ParseColor("&H00FF8080&"), 0xFF8080u);
        QCOMPARE(*ParseColor("255"), 255u);
        QVERIFY(!ParseColor("&Hxyz"));
        // The name is the last part of the embedded window command; blanks and a leading
        // exclamation mark are taken off. Text that is no such command gives an empty name.
        QCOMPARE(Q(EmbeddedPictureName("{ewl PXIMG,PXIMAGE, !ITEM1.BMP}")), QString("ITEM1.BMP"));
        QCOMPARE(Q(EmbeddedPictureName("{ewl PXIMG,PXIMAGE,CATALOG.SHG}")), QString("CATALOG.SHG"));
        QCOMPARE(Q(EmbeddedPictureName("nothing")), QString());
        // The layout writes ^ for Ctrl, + for Shift and % for Alt, with named keys in braces. The
        // result is the form QKeySequence reads.
        QCOMPARE(ShortcutText("^P"), QString("Ctrl+P"));
        QCOMPARE(ShortcutText("+{F3}"), QString("Shift+F3"));
        QCOMPARE(ShortcutText("{F1}"), QString("F1"));
        QCOMPARE(ShortcutText("%{BKSP}"), QString("Alt+Backspace"));
        // A single & marks the access key and goes; a double one stands for a real & and leaves
        // one. So "R&&D" has no access key at all.
        QCOMPARE(PlainCaption("Hi&story && more"), QString("History & more"));
        QCOMPARE(AccessKey("Hi&story"), QChar('S'));
        QCOMPARE(AccessKey("R&&D"), QChar());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // qExec returns the number of failures, so joining both results with OR keeps the exit code
    // nonzero if either class fails. The second class runs even when the first has failed.
    int status = 0;
    {
        MacroTest macros;
        status |= QTest::qExec(&macros, argc, argv);
    }
    {
        // The block destroys the tests, and with them windows and drives, while the application
        // object still exists, which Qt's widgets need.
        PlayerTest player;
        status |= QTest::qExec(&player, argc, argv);
    }
    return status;
}

#include "PlayerTest.moc"
