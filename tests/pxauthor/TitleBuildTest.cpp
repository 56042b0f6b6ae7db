// Build and Build and Preview of the main window on a title the staged
// wizard made whole (project, player, first build), with the staged title
// compiler and player (the player offscreen): the typed text committed and
// compiled, the progress shown while the window keeps painting, the
// compiler's findings, a failed build said, and the player started on the
// current page, then told to read the title again and show another.
// moc need not read the system's own headers that these reach.
#ifndef Q_MOC_RUN
#include "authoring/OpenTitle.h"
#include "authoring/Relations.h"
#include "compiled/TitleData.h"
#include "engine/Database.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "support/StartedPrograms.h"
#include "support/TestDrives.h"
#include "tools/player/PlayerChannel.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/NewPageDialog.h"
#include "tools/pxauthor/PageEditor.h"
#include "tools/pxauthor/TitleBuildRunner.h"
#endif

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextEdit>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitleFile = "D:\\Titles\\Shop.PXA";
constexpr const char* kCompiled = "D:\\Titles\\Shop.P14";

}  // namespace

class TitleBuildTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buildCompilesTheTypedTextAndReadsTheFindings();
    void aFailedBuildSaysWhyAndTheWindowGoesOn();
    void previewStartsThePlayerOnThePageThenTellsIt();
    void previewWithoutThePlayerSaysSo();

private:
    void Open();
    void SelectPage(const std::string& context);
    std::int32_t PageId(const std::string& context);
    // The keys of an action, sent to the window; waits until no build runs.
    void Press(const QKeySequence& keys);

    QTemporaryDir m_made;  // the title as the wizard made it
    std::unique_ptr<TestDrives> m_drives;
    ScriptedUi* m_ui = nullptr;
    std::unique_ptr<OpenTitle> m_title;
    std::unique_ptr<MainWindow> m_window;
};

void TitleBuildTest::initTestCase()
{
    QVERIFY(!StageRoot().empty());
    QVERIFY(m_made.isValid());
    const QString answers = m_made.filePath("shop.txt");
    QFile file(answers);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Title = D:\\Titles\\Shop\nCreate directory = yes\n");
    file.close();
    QDir().mkpath(m_made.filePath("D"));
    QProcess wizard;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.insert("PANDREL_DRIVES", "D=" + m_made.filePath("D") + ";P=" + QString::fromStdString(StageRoot()));
    wizard.setProcessEnvironment(env);
    wizard.start(QString::fromStdString(StageRoot() + "/Wizards/Catalog/Tremlis"), {"--answers", answers, "--build"});
    QVERIFY(wizard.waitForFinished(240000));
    QVERIFY2(wizard.exitCode() == 0, wizard.readAllStandardError().constData());
    QVERIFY(QFile::exists(m_made.filePath("D/Titles/Shop.exe")));
}

void TitleBuildTest::init()
{
    m_drives = std::make_unique<TestDrives>("D");
    fs::copy(m_made.filePath("D").toStdString(), m_drives->host('D'), fs::copy_options::recursive);
    DriveTable table = CurrentDriveTable();
    table['P'] = StageRoot();
    SetDriveTable(table);
    // The Title Manager in the installation's root, as staged.
    SetProgramIdentity("P:\\", "PXAuthor");
    m_ui = &InstallScriptedUi();
    InstallRecordingProgress();
}

void TitleBuildTest::cleanup()
{
    m_window.reset();
    m_title.reset();
    m_drives.reset();
}

void TitleBuildTest::Open()
{
    m_title = std::make_unique<OpenTitle>();
    const Outcome opened = m_title->Open(kTitleFile);
    QVERIFY2(opened.Ok(), opened.Failure() ? opened.Failure()->text.c_str() : "");
    m_window = std::make_unique<MainWindow>(*m_title);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_ui->clear();
}

std::int32_t TitleBuildTest::PageId(const std::string& context)
{
    for (const PageEntry& page : m_title->Pages())
        if (page.ContextString == context)
            return page.PageId;
    return 0;
}

void TitleBuildTest::SelectPage(const std::string& context)
{
    const std::int32_t id = PageId(context);
    QVERIFY2(id != 0, context.c_str());
    m_window->SelectPage(id);
    QCOMPARE(m_window->CurrentPageId(), id);
}

void TitleBuildTest::Press(const QKeySequence& keys)
{
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
    QTest::keySequence(focused, keys);
    auto* runner = m_window->findChild<TitleBuildRunner*>();
    QVERIFY(runner);
    QTRY_VERIFY_WITH_TIMEOUT(!runner->IsBuilding(), 120000);
}

void TitleBuildTest::buildCompilesTheTypedTextAndReadsTheFindings()
{
    Open();
    // A jump to a page that is not there in Item2's description (T3): the
    // compiler's finding 4644, on the page's topic.
    m_title->Project().Db->Execute("UPDATE [Topics] SET [Text] = ? WHERE [Context String] = 'T3'",
                                   {std::string("{\\rtf1\\ansi Go {\\uldb there}{\\v Nowhere}.\\par}")});
    SelectPage("Item1");
    QTextEdit* pane = m_window->Editor()->FirstTextPane();
    QVERIFY(pane);
    pane->setFocus();
    pane->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane, " Burnished samovars");

    // While the build runs, its dialog shows the progress and the window
    // below it is blocked, not frozen: timers still fire.
    bool sawProgress = false;
    int maximum = 0;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* dialog = m_window->findChild<QDialog*>("frmBuildProgress");
        if (dialog && dialog->isVisible() && QApplication::activeModalWidget() == dialog) {
            sawProgress = true;
            maximum = std::max(maximum, dialog->findChild<QProgressBar*>("barProgress")->maximum());
        }
    });
    watch.start(1);
    auto* runner = m_window->findChild<TitleBuildRunner*>();
    QSignalSpy logs(runner, &TitleBuildRunner::compilerLog);
    Press(QKeySequence("Ctrl+Shift+B"));
    watch.stop();
    QVERIFY(sawProgress);
    QVERIFY(maximum > 0);
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages()[0].text.c_str());
    QVERIFY(!m_window->findChild<QDialog*>("frmBuildProgress"));

    // The typed words were committed before the build and compiled.
    QVERIFY(m_title->Panes(PageId("Item1"))[0].TopicText.find("Burnished samovars") != std::string::npos);
    TitleOpenResult result;
    const std::unique_ptr<TitleData> compiled = TitleData::Open(HostFromWindows(kCompiled), result);
    QVERIFY(compiled);
    const std::vector<TopicRef> hits = compiled->Search("burnished samovars");
    QCOMPARE(hits.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(hits[0].context), QString("Item1"));

    // The log of this build goes to Checks.
    QCOMPARE(logs.count(), 1);
    QVERIFY(logs[0][0].value<std::string>().find("\"Nowhere\"") != std::string::npos);
    bool jumpFound = false;
    for (const CompilerFinding& f : runner->Findings())
        jumpFound = jumpFound || (f.Number == 4644 && f.File == "T3.RTF" && f.Topic == "Item2" &&
                                  f.Text.find("\"Nowhere\"") != std::string::npos);
    QVERIFY2(jumpFound, "the compiler's finding on the jump to nowhere");
    QVERIFY(m_window->statusBar()->currentMessage().startsWith("The title Shop.P14 was built, with "));
    const std::vector<std::string> broken = CheckRelations(m_title->Project());
    QVERIFY2(broken.empty(), broken.empty() ? "" : broken.front().c_str());
}

void TitleBuildTest::aFailedBuildSaysWhyAndTheWindowGoesOn()
{
    Open();
    // A topic name that would reach outside the build folder stops the build.
    m_title->Project().Db->Execute("UPDATE [Topics] SET [Topic Name] = '..\\Evil' WHERE [Context String] = 'T3'");
    const auto before = fs::last_write_time(m_drives->host('D') + "/Titles/Shop.P14");
    m_ui->QueueAnswer(MsgResult::OK);
    Press(QKeySequence("Ctrl+Shift+B"));
    QCOMPARE(m_ui->messages().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Title Not Built"));
    QVERIFY(QString::fromStdString(m_ui->messages()[0].text).startsWith("The title was not built: "));
    QVERIFY(QString::fromStdString(m_ui->messages()[0].text).contains("..\\Evil"));
    QCOMPARE(fs::last_write_time(m_drives->host('D') + "/Titles/Shop.P14"), before);
    // Nothing is left blocking the window: the next edit goes through.
    QVERIFY(!QApplication::activeModalWidget());
    SelectPage("Item1");
    QTextEdit* pane = m_window->Editor()->FirstTextPane();
    pane->setFocus();
    QTest::keyClicks(pane, "More");
    QVERIFY(m_window->Editor()->CommitTyping());
    QVERIFY(m_title->Panes(PageId("Item1"))[0].TopicText.find("More") != std::string::npos);
}

void TitleBuildTest::previewStartsThePlayerOnThePageThenTellsIt()
{
    StartedPrograms started;
    Open();
    SelectPage("Item2");
    Press(QKeySequence(Qt::Key_F5));
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages()[0].text.c_str());
    auto* runner = m_window->findChild<TitleBuildRunner*>();
    const int player = runner->Preview().StartedPlayer();
    QVERIFY(player > 0);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(AskRunningPlayer(kCompiled, "page", 500).value_or("")),
                              QString("page Item2"), 60000);

    // A page that only the next build has: the running player reads the
    // title again and shows it, in the same process.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTest::keyClick(m_window.get(), Qt::Key_N, Qt::ControlModifier);
    NewPageDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = m_window->findChild<NewPageDialog*>()) && dialog->isVisible());
    auto* field = dialog->findChild<QLineEdit*>("txtPageTitle");
    QTest::keyClicks(field, "Copper Kettle");
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(m_window->CurrentPageId() != PageId("Item2"));
    std::string context;
    for (const PageEntry& page : m_title->Pages())
        if (page.PageId == m_window->CurrentPageId())
            context = page.ContextString;
    QVERIFY(!context.empty());
    Press(QKeySequence(Qt::Key_F5));
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages()[0].text.c_str());
    QCOMPARE(runner->Preview().StartedPlayer(), player);
    QCOMPARE(started.Running(), std::vector<pid_t>({player}));
    QCOMPARE(QString::fromStdString(AskRunningPlayer(kCompiled, "page").value_or("")),
             QString::fromStdString("page " + context));
}

void TitleBuildTest::previewWithoutThePlayerSaysSo()
{
    StartedPrograms started;
    fs::remove(m_drives->host('D') + "/Titles/Shop.exe");
    Open();
    m_ui->QueueAnswer(MsgResult::OK);
    Press(QKeySequence(Qt::Key_F5));
    QCOMPARE(m_ui->messages().size(), std::size_t(1));
    QVERIFY(QString::fromStdString(m_ui->messages()[0].text).startsWith("The title's player D:\\Titles\\Shop.exe is not there."));
    QVERIFY(started.Running().empty());
    // The title was built all the same.
    QVERIFY(m_window->statusBar()->currentMessage().startsWith("The title Shop.P14 was built"));
}

QTEST_MAIN(TitleBuildTest)
#include "TitleBuildTest.moc"
