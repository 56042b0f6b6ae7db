// Walking the wizard's real pages: the order, each page's buttons, the title
// name dialog between the welcome page and step 1, and the choices kept.
#include "app/WizardRecord.h"
#include "platform/widgets/FormPlacement.h"
#include "support/ModalWindows.h"
#include "platform/PathHelpers.h"
#include "app/PageSequence.h"
#include "platform/ProgramInfo.h"
#include "platform/ui/ScriptedUi.h"
#include "app/StepPage.h"
#include "support/TestDrives.h"
#include "platform/ui/Twips.h"
#include "platform/WinPath.h"
#include "pages/WizardPages.h"
#include "settings/WizardSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <sstream>

namespace {

// One expected page per row. A null back marks a page without a Back button and a null title one
// without a step heading, and checkButtons() branches on both. Apart from the captions, the
// strings are object names for findChild, so they must match the pages exactly.
struct ButtonRow {
    const char* page;
    const char* back;
    const char* backCaption;
    const char* next;
    const char* nextCaption;
    const char* cancel;
    const char* hint;
    const char* hintWord;
    const char* title;
};

// The index is the step number: row 0 is the welcome page and rows 1 to 5 are the steps. The tests
// index this table with their loop counters, and cancelOnEveryPageAsksAndContinues() pairs it with
// its own list of ids, so the order must stay. Note that frmWiz1 names its buttons Command1 to
// Command3.
const ButtonRow kRows[] = {
    {"frmStart", nullptr, nullptr, "btnNext", "&Next>", "btnCancel", "If you're ready to start, click", "Next", nullptr},
    {"frmWiz1", "Command2", "<&Back", "Command3", "&Next>", "Command1", "To continue, click", "Next", "Designate a splash screen"},
    {"frmWiz2", "btnBack", "<&Back", "btnNext", "&Next>", "btnCancel", "To continue, click", "Next", "Choose features for your title"},
    {"frmWiz3", "btnBack", "<&Back", "btnNext", "&Next>", "btnCancel", "To continue, click", "Next", "Fine-tune the user interface"},
    {"frmWiz4", "btnBack", "<&Back", "btnNext", "&Next>", "btnCancel", "To continue, click", "Next", "Enter ordering instructions for users"},
    {"frmWiz5", "btnBack", "<&Back", "btnFinish", "&Finish", "btnCancel", "When you're finished, click", "Finish", "Build the title player"},
};

// Every field of the record except the centre point, which each page change moves.
std::string Choices(const WizardSettings& s)
{
    // The bars keep neighbouring texts apart, so "ab" next to "c" cannot look the same as "a" next
    // to "bc". A field left out here is one whose loss the sequence test would not notice.
    std::ostringstream o;
    o << s.AuthorRootDir << '|' << s.WizardDir << '|' << s.ResourcesDir << '|' << s.TitleFile << '|' << s.TitleDir
      << '|' << s.PlayerDir << '|' << s.PlayerProjectBase << '|' << s.PlayerExe << '|' << s.BuildDir << '|'
      << s.IsNewTitle << s.HasButtons << s.HasMenus << '|' << s.SplashPageName << '|' << s.HasBrowse << s.HasBack
      << s.HasBookmark << s.HasHistory << s.HasSearch << s.HasNavigation << s.HasKeyword << s.HasNotes << s.HasSelect
      << s.HasPrinting << s.HasHelp << '|' << s.HelpFileName << '|' << int(s.ButtonLocation) << '|'
      << s.OrderInstructions << '|' << s.IconFile;
    return o.str();
}

// Works out the middle of a window as its left or top edge plus half its size, cut to whole twips.
// A left edge of 1500 and a width of 8130 give 1500 + 4065 = 5565.
QPoint CentreTwips(const QWidget* w)
{
    return {int(FormLeftTwips(w) + FormWidthTwips(w) / 2), int(FormTopTwips(w) + FormHeightTwips(w) / 2)};
}

// The one wizard page on the screen (pages have the size of the welcome page).
QWidget* OnlyPage()
{
    // Counting, instead of returning the first hit, makes none and several both come out as null.
    // QTRY_VERIFY(OnlyPage()) can therefore wait through a page change until the old page has gone
    // and the new one is visible. The two dialogs are left out because their names also begin with
    // "frm".
    QWidget* found = nullptr;
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName().startsWith("frm") && w->objectName() != "frmTitleName" &&
            w->objectName() != "frmExit") {
            found = w;
            ++count;
        }
    return count == 1 ? found : nullptr;
}

}  // namespace

// Drives the registered pages with simulated clicks and reads the results from the global
// Settings(), the scripted UI and the recorded end statuses. QtTest uses one object for all the
// test functions, so init() has to renew this state before each of them.
class SequenceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDrives> m_drives;
    // Set by init() to the UI it has just installed; this class does not delete it.
    ScriptedUi* m_ui = nullptr;
    // The statuses passed to the end-program handler, in order. Empty means that no test step
    // asked the program to end.
    std::vector<int> m_ended;

    // Compares one page with its row. The sizes are given in twips and converted to pixels, so the
    // check follows the screen's resolution.
    void checkButtons(QWidget* page, const ButtonRow& row)
    {
        QCOMPARE(page->objectName(), QString(row.page));
        QCOMPARE(page->windowTitle(), QString("Catalog Wizard"));
        QCOMPARE(page->size(), QSize(PixelsX(8130), PixelsY(5130)));
        // Without a Back button the page must have exactly two push buttons, Next and Cancel, so
        // an unexpected third one fails here.
        if (row.back)
            QCOMPARE(page->findChild<QPushButton*>(row.back)->text(), QString(row.backCaption));
        else
            QCOMPARE(page->findChildren<QPushButton*>().size(), 2);
        auto* next = page->findChild<QPushButton*>(row.next);
        QVERIFY(next);
        QCOMPARE(next->text(), QString(row.nextCaption));
        // The default button is the one that Enter presses in a dialog.
        QVERIFY(next->isDefault());
        QCOMPARE(page->findChild<QPushButton*>(row.cancel)->text(), QString("Cancel"));
        QCOMPARE(page->findChild<QLabel*>("lblHint")->text(), QString(row.hint));
        QCOMPARE(page->findChild<QLabel*>("lblHintWord")->text(), QString(row.hintWord));
        if (row.title)
            QCOMPARE(page->findChild<QLabel*>("lblStepTitle")->text(), QString(row.title));
    }
    void click(QWidget* page, const char* button)
    {
        // Looks the button up by object name; if there is none, the failure message shows the name
        // that was asked for.
        auto* b = page->findChild<QPushButton*>(button);
        QVERIFY2(b, button);
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    // Runs once before all the tests, while init() and cleanup() run around each one.
    void initTestCase() { RegisterWizardPages(); }
    void init()
    {
        // The drive and its folders come first, because the ChangeDriveAndDir() call below enters
        // one of them.
        m_drives = std::make_unique<TestDrives>("E");
        m_drives->mkdirs('E', "Pandrel/Wizards/Catalog");
        m_drives->mkdirs('E', "Titles");
        // Settings() is shared by the whole process, so it is reset here or one test's choices
        // would reach the next.
        Settings() = WizardSettings{};
        Settings().AuthorRootDir = "E:\\Pandrel";
        Settings().ResourcesDir = "E:\\Pandrel\\Resources\\";
        Settings().WizardDir = "E:\\Pandrel\\Wizards\\Catalog";
        Settings().IsNewTitle = true;
        SetNewTitleChoices(Settings());
        // Starts the centre point at the middle of the screen: a screen 15360 twips wide gives
        // 7680.
        Settings().CenterX = static_cast<std::int32_t>(RoundHalfEven(ScreenWidthTwips() / 2));
        Settings().CenterY = static_cast<std::int32_t>(RoundHalfEven(ScreenHeightTwips() / 2));
        ChangeDriveAndDir(Settings().WizardDir);
        m_ui = &InstallScriptedUi();
        m_ended.clear();
        // Records the status in place of ending the process, so a test can go on and check it.
        SetEndProgramHandler([this](int status) { m_ended.push_back(status); });
    }
    void cleanup()
    {
        // Pages and dialogs left open by a test would be counted by OnlyPage() in the next one.
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
        m_drives.reset();
    }

    void theWholeSequenceForwardAndBack()
    {
        QWidget* start = ShowPage(PageId::Start);
        checkButtons(start, kRows[0]);
        bool named = false;
        // The watch has to exist before the click: the dialog is answered while click() is still
        // running, which is why named can be checked straight after it.
        ModalWatch watch("frmTitleName", [&](QWidget* dialog) {
            named = true;
            dialog->findChild<QLineEdit*>("txtTitleName")->setText("E:\\Titles\\Shop");
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        });
        click(start, "btnNext");
        QVERIFY(named);
        // The name was typed without an extension; the stored one has .PXA added.
        QCOMPARE(Settings().TitleFile, std::string("E:\\Titles\\Shop.PXA"));

        // Forward through the steps, one page at a time.
        const char* nextNames[] = {nullptr, "Command3", "btnNext", "btnNext", "btnNext"};
        // The step number picks both the row and the Next button. Step 5 is checked but not
        // clicked, since its button is Finish and leads to no further page.
        for (int step = 1; step <= 5; ++step) {
            QTRY_VERIFY(OnlyPage());
            QWidget* page = OnlyPage();
            checkButtons(page, kRows[step]);
            if (step < 5)
                click(page, nextNames[step]);
        }

        // Changes the later pages will make, which every move must keep.
        Settings().HasSearch = false;
        Settings().ButtonLocation = 2;
        Settings().SplashPageName = "E:\\Art\\cover.bmp";
        // Taken after the three changes and compared after the whole way back and Next again. It
        // holds the title file too, so the comparison also proves that the name was kept.
        const std::string choices = Choices(Settings());

        // Back to the welcome page.
        const char* backNames[] = {nullptr, "Command2", "btnBack", "btnBack", "btnBack", "btnBack"};
        // Each round waits for the page before clicking, as a page change need not be complete
        // when click() returns.
        for (int step = 5; step >= 1; --step) {
            QTRY_VERIFY(OnlyPage());
            QCOMPARE(OnlyPage()->objectName(), QString(kRows[step].page));
            click(OnlyPage(), backNames[step]);
        }
        QTRY_VERIFY(OnlyPage());
        QCOMPARE(OnlyPage()->objectName(), QString("frmStart"));

        // Next again goes straight to step 1: the name is known.
        bool askedAgain = false;
        // Here the dialog is not expected. Should it open, the reject closes it so that the click
        // does not wait for an answer.
        ModalWatch secondWatch("frmTitleName", [&](QWidget* dialog) {
            askedAgain = true;
            static_cast<QDialog*>(dialog)->reject();
        });
        click(OnlyPage(), "btnNext");
        QTRY_VERIFY(OnlyPage());
        QCOMPARE(OnlyPage()->objectName(), QString("frmWiz1"));
        QVERIFY(!askedAgain);
        QCOMPARE(Choices(Settings()), choices);
        QVERIFY(m_ended.empty());
    }

    void eachPageOpensOnTheCentreOfTheMovedPageBeforeIt()
    {
        Settings().TitleFile = "E:\\Titles\\Shop.PXA";
        // The QPointer turns null when the page is deleted, which is how the test knows below that
        // the old page has really gone.
        QPointer<QWidget> page = ShowPage(PageId::Wiz3);
        QVERIFY(QTest::qWaitForWindowExposed(page));
        page->move(11, 222);
        // Measured before the click, because the page no longer exists afterwards.
        QPoint centre = CentreTwips(page);
        click(page, "btnBack");
        QTRY_VERIFY(page.isNull());
        QCOMPARE(OnlyPage()->objectName(), QString("frmWiz2"));
        // Positions are whole pixels, so the centre may shift by up to one pixel in the conversion
        // from twips. At 15 twips to the pixel, a centre of 5565 accepts 5550 to 5580.
        QVERIFY(qAbs(CentreTwips(OnlyPage()).x() - centre.x()) <= TwipsPerPixelX());
        QVERIFY(qAbs(CentreTwips(OnlyPage()).y() - centre.y()) <= TwipsPerPixelY());

        // The same check in the other direction, from a new position, so a centre left over from
        // the first move would not pass.
        page = OnlyPage();
        page->move(300, 7);
        centre = CentreTwips(page);
        click(page, "btnNext");
        QTRY_VERIFY(page.isNull());
        QCOMPARE(OnlyPage()->objectName(), QString("frmWiz3"));
        QVERIFY(qAbs(CentreTwips(OnlyPage()).x() - centre.x()) <= TwipsPerPixelX());
        QVERIFY(qAbs(CentreTwips(OnlyPage()).y() - centre.y()) <= TwipsPerPixelY());
    }

    void finishRecordsTheCentreAndStaysForNow()
    {
        QWidget* page = ShowPage(PageId::Wiz5);
        QVERIFY(QTest::qWaitForWindowExposed(page));
        page->move(40, 30);
        const QPoint centre = CentreTwips(page);
        click(page, "btnFinish");
        // The page has not been replaced, so the stored centre must match exactly, without the
        // one-pixel tolerance used between two pages.
        QCOMPARE(Settings().CenterX, centre.x());
        QCOMPARE(Settings().CenterY, centre.y());
        QCOMPARE(OnlyPage(), page);
    }

    void aFinishThatFailsGivesTheKeyboardBackToFinish()
    {
        // No player compiler registered: Finish tells the user and stays.
        QTemporaryDir registryDir;
        const QString registry = registryDir.filePath("empty.reg");
        // Opening for writing creates the file with no content, which gives a registry without
        // entries.
        QFile(registry).open(QIODevice::WriteOnly);
        qputenv("PANDREL_REGISTRY", registry.toLocal8Bit());
        Settings().TitleFile = "E:\\Titles\\Shop.PXA";
        QWidget* page = ShowPage(PageId::Wiz5);
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // focus checks need the page to be active first.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page));
        auto* finish = page->findChild<QPushButton*>("btnFinish");
        QCOMPARE(QApplication::focusWidget(), finish);
        QTest::keyClick(finish, Qt::Key_Return);
        qunsetenv("PANDREL_REGISTRY");
        // The player's failure first; the project writer runs all the same
        // (and here has no blank project to copy).
        const size_t perFinish = m_ui->messages().size();
        // One press gives two messages, one from the player and one from the project writer. The
        // count is the unit for the second press, which must bring the total to 4.
        QCOMPARE(perFinish, size_t(2));
        QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Title Player Not Built"));
        QCOMPARE(OnlyPage(), page);
        // The buttons were disabled while it ran; Enter and Space work on Finish again.
        QCOMPARE(QApplication::focusWidget(), finish);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(m_ui->messages().size(), 2 * perFinish);
    }

    void closingTheTitleNameDialogKeepsTheWelcomePage()
    {
        QWidget* start = ShowPage(PageId::Start);
        bool shown = false;
        // The name is typed before the close, so the empty TitleFile below proves that closing
        // discards the text and not merely that there was none.
        ModalWatch watch("frmTitleName", [&](QWidget* dialog) {
            shown = true;
            dialog->findChild<QLineEdit*>("txtTitleName")->setText("E:\\Titles\\Shop");
            dialog->close();  // the close box
        });
        click(start, "btnNext");
        QVERIFY(shown);
        QCOMPARE(OnlyPage(), start);
        QCOMPARE(Settings().TitleFile, std::string());
        QVERIFY(m_ui->messages().empty());
        QVERIFY(m_ended.empty());
    }

    void exitFromTheTitleNameDialogEndsWithoutATitle()
    {
        QWidget* start = ShowPage(PageId::Start);
        ModalWatch watch("frmTitleName", [](QWidget* dialog) {
            // The confirmation opens while the click on the name dialog's Cancel is still running,
            // so its watch is set up inside the first callback. Command1 on frmExit is the answer
            // that ends the program; Command2 is the one that continues.
            ModalWatch exitWatch("frmExit", [](QWidget* confirmation) {
                QTest::mouseClick(confirmation->findChild<QPushButton*>("Command1"), Qt::LeftButton);
            });
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        });
        click(start, "btnNext");
        // Exactly one end with status 0; a second call would make the vector longer and fail.
        QCOMPARE(m_ended, std::vector<int>{0});
        QCOMPARE(Settings().TitleFile, std::string());
        QCOMPARE(OnlyPage(), start);  // only where ending is recorded instead
    }

    void cancelOnEveryPageAsksAndContinues()
    {
        // The same order as kRows, because the loop takes the page from here and its Cancel button
        // from there.
        const PageId ids[] = {PageId::Start, PageId::Wiz1, PageId::Wiz2, PageId::Wiz3, PageId::Wiz4, PageId::Wiz5};
        for (int i = 0; i < 6; ++i) {
            QPointer<QWidget> page = ShowPage(ids[i]);
            int asked = 0;
            ModalWatch watch("frmExit", [&](QWidget* confirmation) {
                ++asked;
                QTest::mouseClick(confirmation->findChild<QPushButton*>("Command2"), Qt::LeftButton);
            });
            click(page, kRows[i].cancel);
            QCOMPARE(asked, 1);
            QVERIFY(page && page->isVisible());
            // Removes the page before the next is opened, so that no two are on the screen
            // together.
            delete page;
        }
        // One beep for each question, over six pages.
        QCOMPARE(m_ui->beeps(), 6);
        QVERIFY(m_ended.empty());
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(SequenceTest)
#include "SequenceTest.moc"
