// The Title Manager's shell in-process: how a start names its title, the
// recent list, the opening screen and the hand-over to the title's window.
#include "platform/Process.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "WizardTitleFile.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/RecentTitles.h"
#include "tools/pxauthor/StartArguments.h"
#include "tools/pxauthor/TitleManagerShell.h"
#include "tools/pxauthor/frmOpening.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every name here must be a QPushButton of the opening screen with an accessible name and a place
// in the tab order. The recent list is not a button and is checked on its own.
const char* const kButtons[] = {"btnNewTitle", "btnOpenTitle", "btnOpenRecent", "btnWizard", "btnRemove", "btnQuit"};

// Lets a data row carry a list in one string. Empty parts are dropped, so "" gives an empty list
// and not a list with one empty string; the "none" and "first title" rows depend on that. A row
// therefore cannot express an empty argument.
std::vector<std::string> Split(const QString& words)
{
    std::vector<std::string> list;
    for (const QString& w : words.split('|', Qt::SkipEmptyParts))
        list.push_back(w.toStdString());
    return list;
}

// Takes the text as displayed, with its "(missing)" mark, so one comparison checks the order, the
// number and the marking of the rows.
QStringList Listed(QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

}  // namespace

// Each test, and each data row, runs between its own init() and cleanup(), with a fresh
// configuration folder, fresh drives and scripted answers in place of real dialogs. Part of that
// state belongs to the process (the environment variable, the program identity), so the tests
// cannot run side by side in one process. Tests write the files and the recent list they need
// before they create the window.
class OpeningScreenTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void titleFromArguments_data();
    void titleFromArguments();
    void recentListOrder_data();
    void recentListOrder();
    void recentListIsKeptInTheConfigurationFolder();
    void everyControlIsNamedAndReachable();
    void openTitleAsksForAnAuthorFile();
    void newTitleAndWizardStartTheInstallationsWizard();
    void aWizardThatCannotStartIsReported();
    void missingTitlesAreMarkedAndRemovable();
    void openingATitleHandsOverToItsWindow();
    void aTitleThatDoesNotOpenIsNamedInThePlaceholder();
    void aReloadWaitsForTheWindowsDialog();

private:
    // Owned: made in init() and deleted in cleanup().
    QTemporaryDir* m_config = nullptr;
    std::unique_ptr<TestDrives> m_drives;
    // Not owned, only the address of the interface installed last. A test that installs it again
    // must take the address again, or it would queue answers and count messages on the earlier
    // one.
    ScriptedUi* m_ui = nullptr;
};

void OpeningScreenTest::init()
{
    m_config = new QTemporaryDir;
    // The recent list lives under this folder, so the variable must be set before anything reads
    // or writes the list; otherwise the tests would work on the user's own list.
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    m_drives = std::make_unique<TestDrives>();
    m_ui = &InstallScriptedUi();
    // Set for every test, because aWizardThatCannotStartIsReported points the identity at an empty
    // root and cleanup() does not put it back.
    SetProgramIdentity(WindowsFromHost(StageRoot()), "PXAuthor");
}

// Qt Test calls this after a failed check too, so a test may stop anywhere and the next one still
// starts afresh.
void OpeningScreenTest::cleanup()
{
    m_drives.reset();
    delete m_config;
    m_config = nullptr;
    qunsetenv("XDG_CONFIG_HOME");
}

void OpeningScreenTest::titleFromArguments_data()
{
    QTest::addColumn<QString>("arguments");  // '|' between arguments; @E is drive E's host directory
    QTest::addColumn<QString>("title");
    QTest::newRow("none") << "" << "";
    QTest::newRow("one Windows path") << "E:\\Titles\\Shop.PXA" << "E:\\Titles\\Shop.PXA";
    // A path with blanks that arrives unquoted comes as several arguments: here three words,
    // joined again with one blank each into a single path.
    QTest::newRow("split at its blanks") << "E:\\My|Titles\\Shop|Two.PXA" << "E:\\My Titles\\Shop Two.PXA";
    QTest::newRow("one argument with blanks") << "E:\\My Titles\\Shop.PXA" << "E:\\My Titles\\Shop.PXA";
    QTest::newRow("host path, split") << "@E/My|Titles/Shop.PXA" << "E:\\My Titles\\Shop.PXA";
    QTest::newRow("host path outside the drives") << "/srv/x.PXA" << "Z:\\srv\\x.PXA";
    // Nothing in the test changes the current directory, so this row counts on the fixture leaving
    // it at the root of E.
    QTest::newRow("relative to the current directory") << "Titles\\Shop.PXA" << "E:\\Titles\\Shop.PXA";
    QTest::newRow("dots resolved") << "E:\\Titles\\..\\Shop.PXA" << "E:\\Shop.PXA";
}

void OpeningScreenTest::titleFromArguments()
{
    QFETCH(QString, arguments);
    QFETCH(QString, title);
    // The marker is filled in here and not in the data function, because Qt Test builds the rows
    // before it calls init(), when there are no drives yet.
    arguments.replace("@E", QString::fromStdString(m_drives->host('E')));
    QCOMPARE(QString::fromStdString(TitleFromArguments(Split(arguments))), title);
}

void OpeningScreenTest::recentListOrder_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("after");
    QTest::newRow("first title") << "" << "E:\\A.PXA" << "E:\\A.PXA";
    QTest::newRow("new one goes first") << "E:\\A.PXA|E:\\B.PXA" << "E:\\C.PXA" << "E:\\C.PXA|E:\\A.PXA|E:\\B.PXA";
    // The match ignores letter case, but the spelling just opened is the one kept: e:\b.pxa
    // replaces E:\B.PXA and moves from second place to first.
    QTest::newRow("known one moves first, letter case aside")
        << "E:\\A.PXA|E:\\B.PXA|E:\\C.PXA" << "e:\\b.pxa" << "e:\\b.pxa|E:\\A.PXA|E:\\C.PXA";
    // Ten titles and a new one would make eleven, so the last, E:\10, falls off.
    QTest::newRow("at most ten")
        << "E:\\1|E:\\2|E:\\3|E:\\4|E:\\5|E:\\6|E:\\7|E:\\8|E:\\9|E:\\10" << "E:\\New" << "E:\\New|E:\\1|E:\\2|E:\\3|E:\\4|E:\\5|E:\\6|E:\\7|E:\\8|E:\\9";
}

void OpeningScreenTest::recentListOrder()
{
    QFETCH(QString, before);
    QFETCH(QString, opened);
    QFETCH(QString, after);
    QCOMPARE(WithTitleFirst(Split(before), opened.toStdString()), Split(after));
}

void OpeningScreenTest::recentListIsKeptInTheConfigurationFolder()
{
    // No file has been written yet; that reads as an empty list.
    QCOMPARE(ReadRecentTitles(), std::vector<std::string>{});
    QVERIFY(WriteRecentTitles({"E:\\My Titles\\Shop.PXA", "E:\\Ünïcode.PXA"}));
    const QString file = m_config->filePath("Pandrel Author/Recent Titles.txt");
    QCOMPARE(QString::fromStdString(RecentTitlesFile()), file);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is UTF-8 with one title to a line, the last line ended as well.
    QCOMPARE(QString::fromUtf8(f.readAll()), QString("E:\\My Titles\\Shop.PXA\nE:\\Ünïcode.PXA\n"));
    // A QFile that is still open refuses a second open(), and the next step opens it for writing.
    f.close();

    // A list edited by hand: blank lines, blanks around, a title twice.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Traced through: the empty lines go, the blanks and the carriage return around E:\A.PXA are
    // trimmed, and e:\a.pxa is dropped as a repeat of the first line, whose spelling stays. Two
    // titles are left.
    f.write("\n  E:\\A.PXA \r\n\nE:\\B.PXA\ne:\\a.pxa\n");
    // Closing flushes the text to disk, so that ReadRecentTitles() sees it.
    f.close();
    QCOMPARE(ReadRecentTitles(), (std::vector<std::string>{"E:\\A.PXA", "E:\\B.PXA"}));
}

void OpeningScreenTest::everyControlIsNamedAndReachable()
{
    // With an empty list the wizard and remove buttons are disabled, and Tab passes over disabled
    // widgets; one title that exists keeps them reachable.
    WriteRecentTitles({"E:\\Shop.PXA"});
    m_drives->write('E', "Shop.PXA", "x");
    frmOpening window;
    window.show();
    // Waits for the window to be active, not merely exposed, since the application has no focus
    // widget before that.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(window.objectName(), QString("frmOpening"));
    QCOMPARE(window.windowTitle(), QString("Pandrel Author - Title Manager"));

    QStringList reached;
    QWidget* start = QApplication::focusWidget();
    QVERIFY(start);
    QWidget* w = start;
    // Walks the tab order by real key presses until it comes round to the start. The limit of 20
    // ends the walk if the focus gets caught in a loop that leaves the start out.
    do {
        reached << w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
    } while (w && w != start && reached.size() < 20);
    for (const char* name : kButtons) {
        auto* button = window.findChild<QPushButton*>(name);
        QVERIFY2(button, name);
        QVERIFY2(!button->accessibleName().isEmpty(), name);
        QVERIFY2(reached.contains(name), qPrintable(reached.join(' ')));
    }
    QVERIFY(reached.contains("lstRecent"));
    QCOMPARE(window.findChild<QListWidget*>("lstRecent")->accessibleName(), QString("Recent titles"));
    QCOMPARE(window.findChild<QLabel*>("lblRecent")->buddy(), window.findChild<QListWidget*>("lstRecent"));

    // Alt+Q quits from anywhere on the screen.
    QTest::keyClick(&window, Qt::Key_Q, Qt::AltModifier);
    QTRY_VERIFY(!window.isVisible());
}

void OpeningScreenTest::openTitleAsksForAnAuthorFile()
{
    m_drives->mkdirs('E', "Titles");
    // The desktop's documents folder is drive E: its titles folder is E:\Titles.
    QDir().mkpath(m_config->path());
    // The user-dirs.dirs file in the XDG configuration folder names the desktop's folders. With
    // the documents folder at drive E's host directory, the dialog should start in E:\Titles.
    QFile dirs(m_config->filePath("user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"" + QByteArray::fromStdString(m_drives->host('E')) + "\"\n");
    dirs.close();
    frmOpening window;
    QSignalSpy chosen(&window, &frmOpening::titleChosen);
    window.show();
    // No file stands for a cancelled dialog, which must emit nothing. The reply is queued before
    // the click because the dialog runs within it.
    m_ui->QueueFile(std::nullopt);
    window.findChild<QPushButton*>("btnOpenTitle")->click();
    QCOMPARE(chosen.count(), 0);
    m_ui->QueueFile("E:\\Titles\\Shop.PXA");
    window.findChild<QPushButton*>("btnOpenTitle")->click();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen[0][0].toString(), QString("E:\\Titles\\Shop.PXA"));

    QCOMPARE(m_ui->records().size(), size_t(2));
    const FileDialogRequest& asked = m_ui->records()[1].dialog;
    QCOMPARE(m_ui->records()[1].kind, ScriptedUi::Kind::OpenDialog);
    QCOMPARE(asked.filter, std::string("Pandrel Author Files (*.PXA)|*.PXA"));
    QVERIFY(asked.flags & DlgFileMustExist);
    QCOMPARE(asked.initialDir, std::string("E:\\Titles"));
}

void OpeningScreenTest::newTitleAndWizardStartTheInstallationsWizard()
{
    m_drives->write('E', "My Titles/Shop Two.PXA", "x");
    WriteRecentTitles({"E:\\My Titles\\Shop Two.PXA"});
    frmOpening window;
    std::vector<std::string> started;
    // Catches the command lines, so no wizard process is started.
    window.SetStarter([&](const std::string& line) { started.push_back(line); });
    window.show();
    window.findChild<QPushButton*>("btnNewTitle")->click();
    // The test selected no row, so the screen must have chosen the recent title by itself.
    QCOMPARE(window.ChosenTitle(), std::string("E:\\My Titles\\Shop Two.PXA"));
    window.findChild<QPushButton*>("btnWizard")->click();
    QCOMPARE(started.size(), size_t(2));

    // The wizard two levels below the authoring root, found there by the
    // program search, alone and then with the title as one argument.
    const std::vector<std::string> alone = SplitCommandLine(started[0]);
    QCOMPARE(alone.size(), size_t(1));
    QCOMPARE(alone[0], WindowsFromHost(StageRoot()) + "\\Wizards\\Catalog\\Tremlis");
    QVERIFY(!FindProgram(alone[0]).empty());
    // The title contains blanks, so it comes back as one argument only if the command line quoted
    // it.
    QCOMPARE(SplitCommandLine(started[1]), (std::vector<std::string>{alone[0], "E:\\My Titles\\Shop Two.PXA"}));
    QCOMPARE(m_ui->records().size(), size_t(0));
}

void OpeningScreenTest::aWizardThatCannotStartIsReported()
{
    m_drives->mkdirs('E', "Empty Root");
    // No starter is set in this test, so the click takes the screen's own way of starting, which
    // finds no wizard under this root.
    SetProgramIdentity("E:\\Empty Root", "PXAuthor");
    frmOpening window;
    window.show();
    window.findChild<QPushButton*>("btnNewTitle")->click();
    const std::vector<MessageRequest> messages = m_ui->messages();
    QCOMPARE(messages.size(), size_t(1));
    QVERIFY2(messages[0].text.starts_with("The Catalog Wizard could not be started (Wizards\\Catalog\\Tremlis in E:\\Empty Root)"),
             messages[0].text.c_str());
    QCOMPARE(messages[0].caption, std::string("Pandrel Author - Title Manager"));
}

void OpeningScreenTest::missingTitlesAreMarkedAndRemovable()
{
    // Only this one of the three listed titles exists, so the first and last rows must carry the
    // mark.
    m_drives->write('E', "Here.PXA", "x");
    WriteRecentTitles({"E:\\Gone.PXA", "E:\\Here.PXA", "E:\\Lost.PXA"});
    frmOpening window;
    std::vector<std::string> started;
    window.SetStarter([&](const std::string& line) { started.push_back(line); });
    QSignalSpy chosen(&window, &frmOpening::titleChosen);
    window.show();
    auto* list = window.findChild<QListWidget*>("lstRecent");
    QCOMPARE(Listed(list), (QStringList{"E:\\Gone.PXA (missing)", "E:\\Here.PXA", "E:\\Lost.PXA (missing)"}));

    // Opening a missing one offers to take it off; No keeps it.
    list->setCurrentRow(0);
    m_ui->QueueAnswer(MsgResult::No);
    window.findChild<QPushButton*>("btnOpenRecent")->click();
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(m_ui->messages().back().text,
             std::string("The title E:\\Gone.PXA is not there any more.\n\nTake it off the list of recent titles?"));
    QCOMPARE(m_ui->messages().back().buttons, MsgButtons::YesNo);
    QCOMPARE(list->count(), 3);

    // The wizard on a missing one: not started; Yes takes it off the list and its file.
    m_ui->QueueAnswer(MsgResult::Yes);
    window.findChild<QPushButton*>("btnWizard")->click();
    QVERIFY(started.empty());
    QCOMPARE(Listed(list), (QStringList{"E:\\Here.PXA", "E:\\Lost.PXA (missing)"}));
    // The removal must reach the file as well as the rows, or the title would be back at the next
    // start.
    QCOMPARE(ReadRecentTitles(), (std::vector<std::string>{"E:\\Here.PXA", "E:\\Lost.PXA"}));

    // Delete on the list removes without asking.
    list->setCurrentRow(1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(Listed(list), QStringList{"E:\\Here.PXA"});
    QCOMPARE(ReadRecentTitles(), std::vector<std::string>{"E:\\Here.PXA"});

    // Enter on a title that is there chooses it.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    // One signal in all: the refused attempt on the missing title added none.
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen[0][0].toString(), QString("E:\\Here.PXA"));

    window.findChild<QPushButton*>("btnRemove")->click();
    QCOMPARE(list->count(), 0);
    QVERIFY(!window.findChild<QPushButton*>("btnWizard")->isEnabled());
    QVERIFY(!window.findChild<QPushButton*>("btnRemove")->isEnabled());
}

void OpeningScreenTest::openingATitleHandsOverToItsWindow()
{
    std::string why;
    const std::string title = WriteWizardTitleFile(*m_drives, &why);
    QVERIFY2(!title.empty(), why.c_str());
    // Installed again after the title file is written, so the count of messages at the end starts
    // from here.
    m_ui = &InstallScriptedUi();
    WriteRecentTitles({"E:\\Other.PXA"});
    TitleManagerShell shell;
    shell.ShowOpeningScreen();
    frmOpening* opening = shell.OpeningScreen();
    QVERIFY(QTest::qWaitForWindowExposed(opening));
    m_ui->QueueFile(title);
    opening->findChild<QPushButton*>("btnOpenTitle")->click();

    // The window must exist as soon as the click returns; only its appearing on the screen is
    // waited for.
    QVERIFY(shell.TitleWindow());
    QTRY_VERIFY(shell.TitleWindow()->isVisible());
    QVERIFY(!opening->isVisible());
    QVERIFY2(qobject_cast<MainWindow*>(shell.TitleWindow()), "the title did not open in the main window");
    QCOMPARE(shell.TitleWindow()->windowTitle(), QString("Shop - Pandrel Author"));
    QCOMPARE(shell.TitleFile(), title);
    QVERIFY(shell.Channel().IsListening());
    QCOMPARE(ReadRecentTitles(), (std::vector<std::string>{title, "E:\\Other.PXA"}));

    // Shown again (as a reload does): the title opens anew in a new main
    // window, in the place of the one before, and nothing was said.
    QWidget* before = shell.TitleWindow();
    before->setGeometry(40, 50, 700, 500);
    // Read back rather than assumed, since the window may not take the requested size exactly, and
    // copied because the old window is not to be touched after ShowTitle() replaces it.
    const QRect place = before->geometry();
    QVERIFY(shell.ShowTitle(title));
    QVERIFY(qobject_cast<MainWindow*>(shell.TitleWindow()));
    QCOMPARE(shell.TitleWindow()->geometry(), place);
    QVERIFY(shell.TitleWindow()->isVisible());
    QCOMPARE(m_ui->messages().size(), size_t(0));
}

void OpeningScreenTest::aTitleThatDoesNotOpenIsNamedInThePlaceholder()
{
    m_drives->write('E', "My Titles/Shop.PXA", "not a project");
    TitleManagerShell shell;
    // True although the file is no project: a window bearing the title's name still comes up, just
    // not a MainWindow, and one message reports the failure.
    QVERIFY(shell.ShowTitle("E:\\My Titles\\Shop.PXA"));
    QVERIFY(shell.TitleWindow());
    QVERIFY(!qobject_cast<MainWindow*>(shell.TitleWindow()));
    QCOMPARE(shell.TitleWindow()->windowTitle(), QString("Shop - Pandrel Author"));
    QCOMPARE(m_ui->messages().size(), size_t(1));
}

// A start on the open title while a dialog of its window is up: the window
// stays until the dialog is closed, then the title opens anew.
void OpeningScreenTest::aReloadWaitsForTheWindowsDialog()
{
    std::string why;
    const std::string title = WriteWizardTitleFile(*m_drives, &why);
    QVERIFY2(!title.empty(), why.c_str());
    m_ui = &InstallScriptedUi();
    TitleManagerShell shell;
    QSignalSpy reloaded(&shell, &TitleManagerShell::titleReloaded);
    QVERIFY(shell.ShowTitle(title));
    // Turns null when the window is destroyed, which is how the end of the test sees that it went.
    QPointer<QWidget> before = shell.TitleWindow();
    QVERIFY(before);

    auto* dialog = new QDialog(before);  // goes with the window
    QWidget* seenDuringDialog = nullptr;
    // Must be set before exec(), which blocks; the timer then fires inside the dialog's own event
    // loop. Capturing by reference works because exec() returns only after the lambda has rejected
    // the dialog.
    QTimer::singleShot(0, dialog, [&] {
        shell.ReloadTitle(QString::fromStdString(title));
        QTest::qWait(300);  // longer than the reload's wait: it must not happen under the dialog
        seenDuringDialog = shell.TitleWindow();
        dialog->reject();
    });
    dialog->exec();
    QCOMPARE(seenDuringDialog, before.data());
    // Still none right after the dialog closes: the reload needs the event loop, which the next
    // check runs while it waits.
    QCOMPARE(reloaded.count(), 0);
    QTRY_COMPARE(reloaded.count(), 1);
    QCOMPARE(reloaded[0][0].toString(), QString::fromStdString(title));
    QVERIFY(before.isNull());  // the window before went, after its dialog
    QVERIFY(qobject_cast<MainWindow*>(shell.TitleWindow()));
}

QTEST_MAIN(OpeningScreenTest)
#include "OpeningScreenTest.moc"
