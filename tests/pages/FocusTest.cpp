// The keyboard on every page: where the focus starts, and the order in
// which Tab visits the controls (the reading order of the page).
#include "StepPageFixture.h"
#include "app/frmDone.h"

#include <QtTest>

// Walks the wizard's windows by keyboard alone and compares the object names of the focused
// widgets with an expected list. Each row of the table names a window, says whether a splash
// picture is set up first, and gives the stops of one full round. The test prepares the settings,
// shows the window, waits for it to become active and only then starts to read the focus. Step 4
// is checked apart, for its starting place only.
class FocusTest : public QObject {
    Q_OBJECT
    StepPageFixture m_f;

private slots:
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
        QTest::newRow("step 1, a splash screen")
            << "frmWiz1" << true
            << QStringList{"txtSplashPage", "optNotHome", "btnBrowse", "Command2", "Command3", "Command1"};
        // The five boxes of the search frame come before the three of the editing frame, then the
        // buttons. btnHelpFile is not a stop here, as it is disabled while chkHelp is clear.
        QTest::newRow("step 2") << "frmWiz2" << false
                                << QStringList{"chkTextSearch", "chkKeyword", "chkBrowse", "chkHistory", "chkBack",
                                               "chkPrint", "chkSelect", "chkHelp", "btnBack", "btnNext", "btnCancel"};
        QTest::newRow("step 3") << "frmWiz3" << false
                                << QStringList{"chkMenu", "chkButtonBar", "cbPosition", "btnBack", "btnNext",
                                               "btnCancel"};
        QTest::newRow("step 5") << "frmWiz5" << false << QStringList{"btnFinish", "btnCancel", "btnBack"};
        QTest::newRow("completion screen") << "frmDone" << false << QStringList{"Command1", "Command2", "Command3"};
    }
    void focusStartsOnTheContentAndTabFollowsTheReadingOrder()
    {
        QFETCH(QString, window);
        QFETCH(bool, splash);
        QFETCH(QStringList, stops);
        // Must come before the page is shown, as the stops differ with the picture the page finds
        // on opening.
        if (splash) {
            m_f.drives->write('E', "Pictures/Cover.BMP", "BM");
            Settings().SplashPageName = "E:\\Pictures\\Cover.BMP";
        }
        QWidget* page = nullptr;
        if (window == "frmDone") {
            page = ShowCompletionScreen();
        } else {
            // Every window name in the table except frmDone needs an entry, because a failed
            // lookup yields a default PageId and no error.
            const QMap<QString, PageId> ids{{"frmStart", PageId::Start}, {"frmWiz1", PageId::Wiz1},
                                            {"frmWiz2", PageId::Wiz2},   {"frmWiz3", PageId::Wiz3},
                                            {"frmWiz5", PageId::Wiz5}};
            page = ShowPage(ids.value(window));
        }
        QVERIFY(page);
        page->activateWindow();
        // Until the window is active there is no focus widget to read.
        QVERIFY(QTest::qWaitForWindowActive(page));
        QStringList visited;
        // Runs one pass beyond the list: step 3 has six stops, so seven names are recorded and the
        // seventh must be chkMenu again.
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
        QWidget* page = ShowPage(PageId::Wiz4);
        QVERIFY(page);
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("rtfOI"));
    }
};

QTEST_MAIN(FocusTest)
#include "FocusTest.moc"
