// The keyboard and the screen reader on every window: where the focus
// starts, the order in which Tab visits the controls (the reading order of
// the page), and the names and descriptions the controls give.
#include "app/WizardRecord.h"
#include "StepPageFixture.h"
#include "app/frmDone.h"
#include "app/frmExit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTextEdit>

#include <QtTest>

// Opens the wizard's windows one at a time and asks Qt what a keyboard or screen reader user would
// meet there. The focus tests activate a window, then read the application's focus widget, with
// the table-driven one sending Tab until the walk is back at its start. The other tests query
// QAccessible for the names and descriptions of child widgets, which needs a shown window but no
// focus. Settings and drive files are shared state that a page reads as it opens, so a test
// prepares them before asking for the window.
class AccessTest : public QObject {
    Q_OBJECT
    StepPageFixture m_f;

private slots:
    // Qt Test runs init and cleanup around each data row, not just around each test function, so
    // the fixture is set up anew for every window in a table.
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }

    void focusStartsOnTheContentAndTabFollowsTheReadingOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("splash");
        QTest::addColumn<QStringList>("stops");  // from the first focus on, once round
        QTest::newRow("welcome") << "frmStart" << false << QStringList{"btnNext", "btnCancel"};
        QTest::newRow("step 1, no splash screen")
            << "frmWiz1" << false << QStringList{"optNoSplash", "Command2", "Command3", "Command1"};
        // With a splash picture the focus starts in the path box, and the walk gains optNotHome
        // and btnBrowse: six stops against four in the row above.
        QTest::newRow("step 1, a splash screen")
            << "frmWiz1" << true
            << QStringList{"txtSplashPage", "optNotHome", "btnBrowse", "Command2", "Command3", "Command1"};
        QTest::newRow("step 2") << "frmWiz2" << false
                                << QStringList{"chkTextSearch", "chkKeyword", "chkBrowse", "chkHistory", "chkBack",
                                               "chkPrint", "chkSelect", "chkHelp", "btnBack", "btnNext", "btnCancel"};
        QTest::newRow("step 3") << "frmWiz3" << false
                                << QStringList{"chkMenu", "chkButtonBar", "cbPosition", "btnBack", "btnNext",
                                               "btnCancel"};
        // Step 5 goes from btnFinish to btnCancel and reaches btnBack last, unlike steps 2 and 3,
        // where btnBack comes before btnNext and btnCancel.
        QTest::newRow("step 5") << "frmWiz5" << false << QStringList{"btnFinish", "btnCancel", "btnBack"};
        QTest::newRow("completion screen") << "frmDone" << false << QStringList{"Command1", "Command2", "Command3"};
    }
    void focusStartsOnTheContentAndTabFollowsTheReadingOrder()
    {
        QFETCH(QString, window);
        QFETCH(bool, splash);
        QFETCH(QStringList, stops);
        // Both the file and the setting must exist before ShowPage, because the page picks its
        // starting state when it opens. The content is just "BM", the two letters a bitmap file
        // begins with.
        if (splash) {
            m_f.drives->write('E', "Pictures/Cover.BMP", "BM");
            Settings().SplashPageName = "E:\\Pictures\\Cover.BMP";
        }
        QWidget* page = nullptr;
        if (window == "frmDone") {
            page = ShowCompletionScreen();
        } else {
            // QMap::value gives a default PageId for a name it lacks, so a new row in the data
            // table needs an entry here too, or another page may be tested under its name.
            const QMap<QString, PageId> ids{{"frmStart", PageId::Start}, {"frmWiz1", PageId::Wiz1},
                                            {"frmWiz2", PageId::Wiz2},   {"frmWiz3", PageId::Wiz3},
                                            {"frmWiz5", PageId::Wiz5}};
            page = ShowPage(ids.value(window));
        }
        QVERIFY(page);
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // loop below depends on this activation having arrived.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page));
        QStringList visited;
        // One pass more than there are stops, to prove that Tab wraps. For the welcome page's two
        // stops the three passes record btnNext, btnCancel, btnNext, which is the list plus its
        // first entry. The focus is noted before each Tab, so the first entry is where the focus
        // started.
        for (int i = 0; i <= stops.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            visited << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(visited, stops + QStringList{stops.first()});
    }

    // On step 4 the focus starts in the instructions box.
    void theInstructionsBoxHasTheFocusFirst()
    {
        // Only the starting place is checked for this page; no Tab is sent, and step 4 has no row
        // in the table above.
        QWidget* page = ShowPage(PageId::Wiz4);
        QVERIFY(page);
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("rtfOI"));
    }

    void everyControlHasAName_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* name : {"frmStart", "frmTitleName", "frmWiz1", "frmWiz2", "frmWiz3", "frmWiz4", "frmWiz5",
                                 "frmExit", "frmDone"})
            QTest::newRow(name) << QString(name);
    }
    void everyControlHasAName()
    {
        QFETCH(QString, window);
        QWidget* w = nullptr;
        if (window == "frmDone") {
            w = ShowCompletionScreen();
        } else if (window == "frmExit") {
            w = new frmExit;
            w->show();
        } else {
            const QMap<QString, PageId> ids{{"frmStart", PageId::Start}, {"frmTitleName", PageId::TitleName},
                                            {"frmWiz1", PageId::Wiz1},   {"frmWiz2", PageId::Wiz2},
                                            {"frmWiz3", PageId::Wiz3},   {"frmWiz4", PageId::Wiz4},
                                            {"frmWiz5", PageId::Wiz5}};
            // CreatePage hands back the page without the test relying on it being visible, hence
            // the explicit show() before the wait for exposure.
            w = CreatePage(ids.value(window));
            QVERIFY(w);
            w->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QStringList nameless;
        int controls = 0;
        // findChildren searches the whole tree below the window, so controls nested in group boxes
        // are checked as well.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            const QString name = c->objectName();
            // The casts find the standard controls by class. The markers, previews and pictures
            // are found by object name, so a new picture with another name has to be added here to
            // be covered.
            const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                                 qobject_cast<QTextEdit*>(c) || qobject_cast<QComboBox*>(c) ||
                                 qobject_cast<QGroupBox*>(c) || name.startsWith("shp") || name.startsWith("pct") ||
                                 name == "Image1" || name == "picDone" || name == "imgPlayer";
            // The parts Qt adds inside a control (a list's popup, a scroll bar) are not the wizard's.
            if (!control || name.isEmpty() || name.startsWith("qt_"))
                continue;
            ++controls;
            // A missing interface and a name of nothing but blanks both count as nameless. The
            // names are gathered rather than failing at once, so one run reports every gap in the
            // window.
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
            if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
                nameless << name;
        }
        // Without this check a window in which nothing matched the filter would pass with an empty
        // list.
        QVERIFY(controls > 1);
        QVERIFY2(nameless.isEmpty(), qPrintable(window + ": no name: " + nameless.join(", ")));
    }

    // The step markers and the preview say what their looks show.
    void markersAndPreviewsDescribeWhatTheyShow()
    {
        QWidget* page = ShowPage(PageId::Wiz3);
        QVERIFY(page);
        const QStringList expected{"Step 1 of 5, done", "Step 2 of 5, done", "Step 3 of 5, current",
                                   "Step 4 of 5, not done yet", "Step 5 of 5, not done yet"};
        // Markers are numbered from 1 and the list from 0: on step 3, shpStep3 is compared with
        // expected[2], "Step 3 of 5, current".
        for (int i = 1; i <= 5; ++i) {
            QWidget* marker = Child<QWidget>(page, QString("shpStep%1").arg(i).toLatin1().constData());
            QVERIFY(marker);
            QCOMPARE(QAccessible::queryAccessibleInterface(marker)->text(QAccessible::Description), expected[i - 1]);
        }
        QWidget* right = Child<QWidget>(page, "pctPreview_3");
        QVERIFY(right);
        QCOMPARE(QAccessible::queryAccessibleInterface(right)->text(QAccessible::Description),
                 QString("Six buttons along the right edge of the player's window"));
    }
};

// Supplies main() with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(AccessTest)
#include "AccessTest.moc"
