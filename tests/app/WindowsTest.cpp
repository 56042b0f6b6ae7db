// The wizard control's windows: the step frame, the welcome page, the page
// sequence with its centre point, the exit confirmation, the progress window.
#include "app/WizardRecord.h"
#include "app/CenterForm.h"
#include "platform/widgets/FormPlacement.h"
#include "support/ModalWindows.h"
#include "app/PageSequence.h"
#include "platform/ProgramInfo.h"
#include "platform/ui/Progress.h"
#include "app/ProgressWindow.h"
#include "platform/ui/ScriptedUi.h"
#include "app/StepPage.h"
#include "platform/ui/Twips.h"
#include "app/WizardLook.h"
#include "settings/WizardSettings.h"
#include "app/frmExit.h"
#include "app/frmProgress.h"
#include "app/frmStart.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

namespace {

// A step page as the pages library builds them, with a text box whose text
// is kept only when the page is left.
class TestStep : public StepPage {
public:
    // These are static because a page is deleted some time after it is left, and the tests read
    // the values afterwards.
    static inline int s_stores = 0;
    // Holds the value of the latest store. Only s_stores is set back before each test, so check
    // that a store took place before relying on this or on the page count.
    static inline std::int32_t s_centreAtStore = 0;
    static inline int s_pagesAtStore = 0;

    // The object name matters: VisibleWindows finds the pages by it. A step without a next page
    // passes nullopt.
    TestStep(const char* name, int step, const char* title, PageId back, std::optional<PageId> next)
        : StepPage(Definition{name, step, title,
                        {"btnBack", "<Back", "btnNext", "Next>", "btnCancel", "Cancel", "To continue, click", "Next"},
                        back, next})
    {
        // The content area becomes the parent and so owns the text box. findChild searches all
        // levels, so the tests can still ask the page itself for "txtTyped".
        m_text = new QLineEdit(contentArea());
        m_text->setObjectName("txtTyped");
        PlaceTwips(m_text, 120, 120, 3000, 315);
    }

protected:
    // Takes a snapshot of the shared state at the moment of storing. From it the tests can tell
    // that the centre was already recorded and that the next page was not yet built.
    void storeOnLeave() override
    {
        ++s_stores;
        s_centreAtStore = Settings().CenterX;
        s_pagesAtStore = QApplication::topLevelWidgets().size();
        Settings().SplashPageName = m_text->text().toStdString();
    }

private:
    QLineEdit* m_text;
};

QPoint CentreTwips(const QWidget* w)
{
    return {int(FormLeftTwips(w) + FormWidthTwips(w) / 2), int(FormTopTwips(w) + FormHeightTwips(w) / 2)};
}

// Allows one pixel of difference each way, because a window stands on whole pixels while the
// centre is in twips. At 15 twips a pixel, 5000 twips is 333.33 pixels, which no window can hit
// exactly.
bool CentredOn(const QWidget* w, int x, int y)
{
    const QPoint c = CentreTwips(w);
    return qAbs(c.x() - x) <= TwipsPerPixelX() && qAbs(c.y() - y) <= TwipsPerPixelY();
}

QColor TextColor(const QWidget* w) { return w->palette().color(QPalette::WindowText); }

// Registers steps 1 and 2 only. Step 2 still names step 3 as its successor, which gives the tests
// a page that cannot be built.
void RegisterTestSteps()
{
    RegisterPage(PageId::Wiz1, [](QWidget*) { return new TestStep("frmWiz1", 1, "Designate a splash screen", PageId::Start, PageId::Wiz2); });
    RegisterPage(PageId::Wiz2, [](QWidget*) { return new TestStep("frmWiz2", 2, "Choose features for your title", PageId::Wiz1, PageId::Wiz3); });
}

}  // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it. The pages,
// the settings, the page registry and the progress display are shared by the whole program, so
// these two must leave nothing over for the next test.
class WindowsTest : public QObject {
    Q_OBJECT
    ScriptedUi* m_ui = nullptr;
    // A list rather than a single status, so that ending the program twice would show.
    std::vector<int> m_ended;

private slots:
    void init()
    {
        m_ui = &InstallScriptedUi();
        m_ended.clear();
        SetEndProgramHandler([this](int status) { m_ended.push_back(status); });
        Settings() = WizardSettings{};
        // Puts the centre point in the middle of the screen, so a page opened without further
        // setting up has a place to go.
        Settings().CenterX = static_cast<std::int32_t>(RoundHalfEven(ScreenWidthTwips() / 2));
        Settings().CenterY = static_cast<std::int32_t>(RoundHalfEven(ScreenHeightTwips() / 2));
        // A test that needs step pages has to register them itself after this. The welcome page
        // can be shown without being registered by the test.
        ClearPageRegistry();
        TestStep::s_stores = 0;
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        // SetProgressDisplay took ownership of the display a test installed; passing null lets go
        // of it.
        SetProgressDisplay(nullptr);
    }

    // Uses step 3 because it is in the middle: two markers are done, one is current and two come
    // later, so all three looks appear on one page.
    void stepMarkersShowDoneCurrentAndLater()
    {
        TestStep page("frmWiz3", 3, "Fine-tune the user interface", PageId::Wiz2, PageId::Wiz4);
        const char* looks[] = {"done", "done", "current", "later", "later"};
        const QColor colours[] = {kGrey, kGrey, kDarkRed, kWhite, kWhite};
        // Starts at -1 so that a first bar at x = 0 still counts as being to the right.
        int lastRight = -1;
        for (int i = 1; i <= 5; ++i) {
            auto* bar = page.findChild<QWidget*>(QString("shpStep%1").arg(i));
            auto* number = page.findChild<QLabel*>(QString("lblStep%1").arg(i));
            QVERIFY(bar && number);
            QCOMPARE(bar->property("stepLook").toString(), QString(looks[i - 1]));
            QCOMPARE(bar->size(), QSize(PixelsX(1215), PixelsY(90)));
            QVERIFY(bar->x() > lastRight);  // side by side, left to right
            QCOMPARE(bar->y(), page.findChild<QWidget*>("shpStep1")->y());
            lastRight = bar->geometry().right();
            QCOMPARE(number->text(), QString::number(i));
            QCOMPARE(TextColor(number), colours[i - 1]);
            QCOMPARE(number->font().pointSizeF(), 36.0);
            QVERIFY(number->font().bold());
            QVERIFY(number->y() >= bar->geometry().bottom());  // the number below its bar
        }
        // The first argument is the marker and the second the current step. These two calls cover
        // the first step as its own current one and a last marker that is not reached yet.
        QCOMPARE(StepLookFor(1, 1), StepLook::Current);
        QCOMPARE(StepLookFor(5, 4), StepLook::Later);

        auto* title = page.findChild<QLabel*>("lblStepTitle");
        QVERIFY(title);
        QCOMPARE(title->text(), QString("Fine-tune the user interface"));
        QCOMPARE(title->font().pointSizeF(), 11.25);
        QVERIFY(title->font().bold() && title->font().italic());
        const QWidget* current = page.findChild<QWidget*>("shpStep3");
        // The title is centred below the marker of the current step; two pixels are allowed for
        // rounding.
        QVERIFY(qAbs(title->geometry().center().x() - current->geometry().center().x()) <= 2);
        QVERIFY(title->y() > page.findChild<QLabel*>("lblStep3")->y());
        auto* rule = page.findChild<QWidget*>("linRule");
        QVERIFY(rule && rule->y() >= title->geometry().bottom());
        QCOMPARE(rule->width(), page.width());
        // Together with the checks above, this fixes the order down the page: bars, numbers,
        // title, rule, then the content area, so a step's own controls cannot run into the header.
        QVERIFY(page.contentArea()->y() > rule->geometry().bottom());
    }

    // The title is normally centred below its marker, and at the last marker a long one could run
    // off the page. It has to stay inside the right edge while still reaching at least as far as
    // the marker does.
    void aTitleUnderTheLastMarkerStaysOnThePage()
    {
        TestStep page("frmWiz5", 5, "Build the title player", PageId::Wiz4, std::nullopt);
        auto* title = page.findChild<QLabel*>("lblStepTitle");
        QVERIFY(title->geometry().right() < page.width());
        QVERIFY(title->geometry().right() >= page.findChild<QWidget*>("shpStep5")->geometry().right());
    }

    void buttonsAndHintAtTheBottomRight()
    {
        TestStep page("frmWiz2", 2, "Choose features for your title", PageId::Wiz1, PageId::Wiz3);
        auto* back = page.findChild<QPushButton*>("btnBack");
        auto* next = page.findChild<QPushButton*>("btnNext");
        auto* cancel = page.findChild<QPushButton*>("btnCancel");
        QVERIFY(back && next && cancel);
        QCOMPARE(back->text(), QString("<Back"));
        QCOMPARE(next->text(), QString("Next>"));
        QCOMPARE(cancel->text(), QString("Cancel"));
        for (QPushButton* b : {back, next, cancel}) {
            QCOMPARE(b->size(), QSize(PixelsX(855), PixelsY(350)));
            QCOMPARE(b->y(), next->y());
        }
        QVERIFY(back->geometry().right() < next->x() && next->geometry().right() < cancel->x());
        QVERIFY(cancel->geometry().right() < page.width() && cancel->geometry().bottom() < page.height());
        QVERIFY(cancel->x() > page.width() / 2);
        // Being the default button is what lets Enter in a text box press Next, which a later test
        // relies on.
        QVERIFY(next->isDefault());
        QVERIFY(!back->isDefault() && !cancel->isDefault());

        auto* hint = page.findChild<QLabel*>("lblHint");
        auto* word = page.findChild<QLabel*>("lblHintWord");
        QCOMPARE(hint->text(), QString("To continue, click"));
        QCOMPARE(word->text(), QString("Next"));
        QCOMPARE(TextColor(word), kDarkRed);
        QCOMPARE(word->font().pointSizeF(), 12.0);
        // The two labels form one line of text, with the coloured word to the right of the plain
        // one and both above the buttons.
        QVERIFY(hint->geometry().right() < word->x());
        QVERIFY(word->geometry().bottom() < next->y() && hint->geometry().bottom() < next->y());
        QVERIFY(word->geometry().right() <= cancel->geometry().right());
        QVERIFY(hint->x() > page.width() / 2);
    }

    void welcomePageTextsStaircaseAndButtons()
    {
        frmStart page;
        QCOMPARE(page.windowTitle(), QString("Catalog Wizard"));
        QCOMPARE(page.size(), QSize(PixelsX(8130), PixelsY(5130)));
        auto* welcome = page.findChild<QLabel*>("lblWelcome");
        QCOMPARE(welcome->text(), QString("This wizard designs a catalog or kiosk title."));
        QCOMPARE(welcome->font().pointSizeF(), 12.0);
        QVERIFY(welcome->font().bold());
        auto* intro = page.findChild<QLabel*>("lblStepsIntro");
        QCOMPARE(intro->text(), QString("There are 5 steps to creating a title:"));
        QCOMPARE(intro->font().pointSizeF(), 9.75);
        QVERIFY(intro->font().bold());

        const QString titles[] = {"Designate a splash screen", "Choose features for your title",
                                  "Fine-tune the user interface", "Enter ordering instructions for users",
                                  "Build the title player"};
        // Keeps the marker of the stair above, so each stair is compared with its neighbour
        // instead of with fixed positions.
        QRect previous;
        for (int i = 1; i <= 5; ++i) {
            auto* marker = page.findChild<QWidget*>(QString("shpStair%1").arg(i));
            auto* number = page.findChild<QLabel*>(QString("lblStairNumber%1").arg(i));
            auto* line = page.findChild<QWidget*>(QString("linStair%1").arg(i));
            auto* title = page.findChild<QLabel*>(QString("lblStairTitle%1").arg(i));
            QVERIFY(marker && number && line && title);
            QCOMPARE(number->text(), QString::number(i));
            QCOMPARE(title->text(), titles[i - 1]);
            if (i > 1) {  // one stair down and to the right
                QVERIFY(marker->x() > previous.x());
                QVERIFY(marker->y() > previous.bottom());
            }
            previous = marker->geometry();
            // The line runs from the marker to its title, at the title's height.
            QVERIFY(qAbs(line->x() - marker->geometry().right()) <= 1);
            QVERIFY(line->geometry().right() < title->x());
            QVERIFY(title->geometry().top() <= line->y() && line->y() <= title->geometry().bottom());
        }

        // No page comes before this one, so the button must be absent altogether, not just hidden.
        QVERIFY(!page.findChild<QPushButton*>("btnBack"));
        auto* next = page.findChild<QPushButton*>("btnNext");
        auto* cancel = page.findChild<QPushButton*>("btnCancel");
        // The ampersand makes N the shortcut letter; the step pages use a plain "Next>".
        QCOMPARE(next->text(), QString("&Next>"));
        QCOMPARE(cancel->text(), QString("Cancel"));
        QVERIFY(next->isDefault());
        QCOMPARE(page.findChild<QLabel*>("lblHint")->text(), QString("If you're ready to start, click"));
        QCOMPARE(page.findChild<QLabel*>("lblHintWord")->text(), QString("Next"));
    }

    // The point is set by hand to show that the page takes its place from Settings().
    void theWelcomePageOpensCentredOnTheCentrePoint()
    {
        Settings().CenterX = 5000;
        Settings().CenterY = 4000;
        QWidget* page = ShowPage(PageId::Start);
        QVERIFY(page);
        QVERIFY(CentredOn(page, 5000, 4000));
    }

    // Follows the centre point from page to page: leaving a page records where its centre is, and
    // the page after it opens there. The first half goes from the welcome page to step 1, the
    // second from step 1 to step 2.
    void aMovedPageOpensItsSuccessorOnItsCentre()
    {
        RegisterTestSteps();
        Settings().TitleFile = "E:\\Titles\\Shop.PXA";  // the title name dialog is not asked for
        // A QPointer turns null when its widget is deleted, which makes the deletion of the page
        // visible below.
        QPointer<QWidget> start = ShowPage(PageId::Start);
        // The window has to be on screen before it is moved, or its first placement could undo the
        // move.
        QVERIFY(QTest::qWaitForWindowExposed(start));
        start->move(37, 81);
        const QPoint movedCentre = CentreTwips(start);
        QTest::mouseClick(start->findChild<QPushButton*>("btnNext"), Qt::LeftButton);

        QCOMPARE(VisibleWindows("frmWiz1").size(), 1);
        QWidget* wiz1 = VisibleWindows("frmWiz1").first();
        QCOMPARE(Settings().CenterX, movedCentre.x());
        QCOMPARE(Settings().CenterY, movedCentre.y());
        QVERIFY(CentredOn(wiz1, movedCentre.x(), movedCentre.y()));
        // Waits with the event loop running, since the page may still exist when the click
        // returns: it is the page whose own button was clicked.
        QTRY_VERIFY(start.isNull());  // the page left is closed and deleted

        // The same through a step page's Next, with its value stored between
        // recording the centre and showing the next page.
        wiz1->move(203, 12);
        const QPoint wiz1Centre = CentreTwips(wiz1);
        // Counted once the welcome page is gone. The same number at the time of storing means that
        // step 2 had not been created yet.
        const int windowsBefore = QApplication::topLevelWidgets().size();
        wiz1->findChild<QLineEdit*>("txtTyped")->setText("E:\\Art\\cover.bmp");
        QTest::keyClick(wiz1->findChild<QLineEdit*>("txtTyped"), Qt::Key_Return);  // Enter presses Next
        QCOMPARE(TestStep::s_stores, 1);
        QCOMPARE(TestStep::s_centreAtStore, wiz1Centre.x());
        QCOMPARE(TestStep::s_pagesAtStore, windowsBefore);
        QCOMPARE(Settings().SplashPageName, std::string("E:\\Art\\cover.bmp"));
        QCOMPARE(VisibleWindows("frmWiz2").size(), 1);
        QVERIFY(CentredOn(VisibleWindows("frmWiz2").first(), wiz1Centre.x(), wiz1Centre.y()));
        QCOMPARE(VisibleWindows("frmWiz1").size(), 0);
    }

    // Going back also stores the page being left, hence the one store. The page returned to is a
    // new object, so its text box is empty: TestStep writes to the settings but never fills its
    // box from them.
    void backBuildsThePreviousPageAfresh()
    {
        RegisterTestSteps();
        QWidget* wiz2 = ShowPage(PageId::Wiz2);
        wiz2->findChild<QLineEdit*>("txtTyped")->setText("typed on step 2");
        QTest::mouseClick(wiz2->findChild<QPushButton*>("btnBack"), Qt::LeftButton);
        QCOMPARE(VisibleWindows("frmWiz1").size(), 1);
        QCOMPARE(VisibleWindows("frmWiz2").size(), 0);
        QCOMPARE(VisibleWindows("frmWiz1").first()->findChild<QLineEdit*>("txtTyped")->text(), QString());
        QCOMPARE(TestStep::s_stores, 1);
    }

    // The page on screen must not go away until its successor exists, or the user would be left
    // without a window.
    void aPageThatCannotBeBuiltKeepsTheUserWhereHeIs()
    {
        RegisterTestSteps();  // nothing for step 3
        QWidget* wiz2 = ShowPage(PageId::Wiz2);
        QTest::mouseClick(wiz2->findChild<QPushButton*>("btnNext"), Qt::LeftButton);
        QCOMPARE(VisibleWindows("frmWiz2").size(), 1);
        // Without a title name dialog the welcome page's Next stays too.
        QWidget* start = ShowPage(PageId::Start);
        // The title file is still empty here, so Next needs the title name dialog before it can go
        // on, and this test registers none.
        QTest::mouseClick(start->findChild<QPushButton*>("btnNext"), Qt::LeftButton);
        QVERIFY(start->isVisible());
        QCOMPARE(Settings().TitleFile, std::string());
    }

    // Cancel must change nothing but the recorded centre: no value is stored, the typed text stays
    // and the program goes on.
    void cancelThenContinueKeepsThePageAsItWas()
    {
        RegisterTestSteps();
        QPointer<QWidget> page = ShowPage(PageId::Wiz1);
        QVERIFY(QTest::qWaitForWindowExposed(page));
        page->move(150, 40);
        const QPoint centre = CentreTwips(page);
        auto* text = page->findChild<QLineEdit*>("txtTyped");
        QTest::keyClicks(text, "not stored yet");

        bool asked = false;
        bool centred = false;
        // Set up before the click because the confirmation is modal: the click does not return
        // until the window is answered, so the answer has to come from this callback.
        ModalWatch watch("frmExit", [&](QWidget* confirmation) {
            asked = true;
            centred = CentredOn(confirmation, centre.x(), centre.y());
            QTest::mouseClick(confirmation->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        });
        QTest::mouseClick(page->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        // Without this check the test could pass even if the confirmation never appeared.
        QVERIFY(asked);
        QVERIFY(centred);
        // The one beep comes from the confirmation window as it loads.
        QCOMPARE(m_ui->beeps(), 1);
        QVERIFY(m_ended.empty());
        QVERIFY(!page.isNull() && page->isVisible());
        QCOMPARE(text->text(), QString("not stored yet"));
        QCOMPARE(TestStep::s_stores, 0);
        // The centre is recorded on Cancel too; that is how the confirmation came to open over the
        // moved page.
        QCOMPARE(Settings().CenterX, centre.x());
        QVERIFY(VisibleWindows("frmExit").isEmpty());
    }

    void exitEndsTheProgramAtOnce()
    {
        QWidget* start = ShowPage(PageId::Start);
        ModalWatch watch("frmExit", [](QWidget* confirmation) {
            QTest::mouseClick(confirmation->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        });
        QTest::mouseClick(start->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        // The handler only records the status, so the program goes on after it here. Exactly one
        // entry shows that it was ended once, with status 0.
        QCOMPARE(m_ended, std::vector<int>{0});
        QVERIFY(m_ui->messages().empty());  // no offer to restart anything
    }

    void exitConfirmationWindow()
    {
        Settings().CenterX = 6000;
        Settings().CenterY = 5000;
        frmExit confirmation;
        QCOMPARE(m_ui->beeps(), 1);  // on load
        QCOMPARE(confirmation.windowTitle(), QString("Exit Wizard"));
        QCOMPARE(confirmation.size(), QSize(PixelsX(4950), PixelsY(1680)));
        QCOMPARE(confirmation.windowType(), Qt::Tool);  // tool-window frame, not in the task bar
        QCOMPARE(confirmation.findChild<QLabel*>("lblQuestion")->text(),
                 QString("Are you sure you want to quit the wizard?  You will lose the settings you've entered so "
                         "far.  To return to the wizard later, you'll need to start over."));
        QCOMPARE(confirmation.findChild<QPushButton*>("Command1")->text(), QString("Exit"));
        QCOMPARE(confirmation.findChild<QPushButton*>("Command2")->text(), QString("Continue Wizard"));
        QVERIFY(CentredOn(&confirmation, 6000, 5000));

        // The close box continues the wizard.
        QTimer::singleShot(0, &confirmation, [&] { confirmation.close(); });
        // Blocks until the close queued above runs. That close waits for the event loop which
        // exec() starts, so it cannot come too early.
        confirmation.exec();
        // Only the Exit button may count as a choice to leave; closing the window has to be the
        // same as Continue Wizard.
        QVERIFY(!confirmation.exitChosen());
        QVERIFY(m_ended.empty());
    }

    void progressBarMaximumIsOneForNothingToCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("maximum");
        // A QProgressBar with both minimum and maximum at 0 shows a busy indicator instead of a
        // share of work done, so a count of 0 or less, such as -7, becomes 1.
        QTest::newRow("zero") << 0 << 1;
        QTest::newRow("negative") << -7 << 1;
        QTest::newRow("three") << 3 << 3;
    }
    void progressBarMaximumIsOneForNothingToCount()
    {
        QFETCH(int, count);
        QFETCH(int, maximum);
        // The raw pointer is kept for looking inside. Ownership passes to SetProgressDisplay on
        // the next line, so the test must not delete it.
        auto* display = new ProgressWindow;
        SetProgressDisplay(std::unique_ptr<ProgressDisplay>(display));
        OpenProgress(count);
        QVERIFY(display->window());
        QCOMPARE(display->Maximum(), double(maximum));
        QCOMPARE(display->window()->ProgressBar2()->maximum(), maximum);
        QCOMPARE(display->window()->ProgressBar2()->value(), 0);
        QCOMPARE(display->window()->lblAction()->text(), QString());
    }

    void progressStopsAtTheMaximum()
    {
        auto* display = new ProgressWindow;
        SetProgressDisplay(std::unique_ptr<ProgressDisplay>(display));
        OpenProgress(3);
        // Four steps on a maximum of 3 go 1, 2, 3 and stay at 3.
        for (int i = 0; i < 4; ++i)
            StepProgress(1);
        QCOMPARE(display->Value(), 3.0);
        QCOMPARE(display->window()->ProgressBar2()->value(), 3);

        OpenProgress(3);  // again while open: a new count
        StepProgress(1);
        StepProgress(1);
        // The second open set the value back to 0: two steps give 2, where carrying on from the
        // old 3 would have stayed at 3.
        QCOMPARE(display->Value(), 2.0);
        StepProgress(1);  // 3 is not greater than 2 + 1: the value becomes the maximum
        QCOMPARE(display->Value(), 3.0);
        QCOMPARE(display->window()->ProgressBar2()->value(), 3);
    }

    // The progress window goes to the middle of the screen, not to the centre point of the pages.
    // It also covers the life of the window: opened, opened again, closed, reported to while
    // closed, and opened afresh.
    void progressWindowShowsTheActionOnTopCentredOnTheScreen()
    {
        auto* display = new ProgressWindow;
        SetProgressDisplay(std::unique_ptr<ProgressDisplay>(display));
        Settings().CenterX = 1500;  // pages moved far away
        Settings().CenterY = 900;
        OpenProgress(10);
        QPointer<frmProgress> window = display->window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QString("Pandrel Author"));
        QCOMPARE(window->size(), QSize(PixelsX(5595), PixelsY(2595)));
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(window->windowFlags() & Qt::WindowMinMaxButtonsHint));
        // For a centred window, twice the left edge plus the width equals the screen width. On a
        // screen of 15360 twips, a width of 5595 gives a left edge of 4882.5, and 9765 + 5595 is
        // 15360. The allowance is doubled because the position is.
        QVERIFY(qAbs(FormLeftTwips(window) * 2 + FormWidthTwips(window) - ScreenWidthTwips()) <= 2 * TwipsPerPixelX());
        QVERIFY(qAbs(FormTopTwips(window) * 2 + FormHeightTwips(window) - ScreenHeightTwips()) <= 2 * TwipsPerPixelY());
        QCOMPARE(window->lblAction()->size(), QSize(PixelsX(2235), PixelsY(1095)));
        QCOMPARE(window->ProgressBar2()->size(), QSize(PixelsX(5115), PixelsY(195)));
        QVERIFY(window->lblAction()->wordWrap());

        ShowProgressAction("Writing topics");
        QCOMPARE(window->lblAction()->text(), QString("Writing topics"));

        // A second open keeps the window where it stands.
        window->move(10, 20);
        // Opening again must reuse the window and leave it in place, yet clear the action text and
        // take the new count.
        OpenProgress(5);
        QCOMPARE(display->window(), window.data());
        QCOMPARE(window->pos(), QPoint(10, 20));
        QCOMPARE(window->lblAction()->text(), QString());

        CloseProgress();
        // Null straight after the call, with no wait for the event loop, so CloseProgress deletes
        // the window at once.
        QVERIFY(window.isNull());
        QVERIFY(!display->IsShown());
        // Reporting after the window is gone does no harm; the next open loads it afresh.
        ShowProgressAction("late");
        StepProgress(1);
        OpenProgress(2);
        QVERIFY(display->window() && display->window()->isVisible());
        QCOMPARE(display->window()->ProgressBar2()->maximum(), 2);
    }

    // Qt hides a window when its flags are changed, so MakeTopmost has to show it again, and must
    // bring back its place and size as well.
    void makeTopmostKeepsPlaceAndSize()
    {
        QWidget w;
        SetFormSizeTwips(&w, 3000, 2000);
        w.move(123, 77);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        MakeTopmost(&w);
        QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(w.isVisible());
        QCOMPARE(w.pos(), QPoint(123, 77));
        QCOMPARE(w.size(), QSize(PixelsX(3000), PixelsY(2000)));
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// generated code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(WindowsTest)
#include "WindowsTest.moc"
