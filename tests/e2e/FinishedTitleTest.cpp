// "See the Finished Title" through the real windows: a new title in a folder
// whose path holds a blank, built with a stand-in for the title compiler and
// shown with a stand-in for its player, both recording their arguments and
// working directories. The installation is a copy of the staged one whose
// wizard directory holds the stand-in compiler, so the program search finds it
// first whatever the staged tree holds.
#include "app/WizardRecord.h"
#include "app/InitializeWizard.h"
#include "app/FinishWizard.h"
#include "app/ViewTitle.h"
#include "app/WizardApp.h"
#include "pages/WizardPages.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "platform/ui/ScriptedUi.h"
#include "project/ProjectDatabase.h"
#include "settings/WizardSettings.h"
#include "support/ModalWindows.h"
#include "support/StartedPrograms.h"
#include "support/TestDrives.h"
#include "titlebuild/OutsideFiles.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

QPushButton* Button(QWidget* window, const char* name)
{
    return window ? window->findChild<QPushButton*>(name) : nullptr;
}

QString ReadHost(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The runs a stand-in recorded: for each, its lines between "cwd=" and "end".
QList<QStringList> Runs(const std::string& record)
{
    QList<QStringList> runs;
    for (const QString& line : ReadHost(record).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("cwd="))
            runs.append(QStringList());
        if (!runs.isEmpty() && line != "end")
            runs.last().append(line);
    }
    return runs;
}

// Rows of a query on a compiled title, through the sqlite3 program.
QString Query(const std::string& hostFile, const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {"-separator", "|", QString::fromStdString(hostFile), sql});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

class FinishedTitleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buildAndView();
    void failedCompileStartsNoPlayer();
    void realCompiler();
    void realCompilerAndPlayer();
    void playerCommandLine();
    void outsideFilesAreAskedFor();
    void cleanupTestCase();

private:
    void NewTitleToCompletionScreen(const char* titleName);
    void Next(const char* page, const char* button);
    std::string Record(const char* program) const { return m_drives->host('E') + "/Record/" + program + ".txt"; }

    std::unique_ptr<TestDrives> m_drives;
    ScriptedUi* m_ui = nullptr;
    std::optional<int> m_ended;
    std::unique_ptr<StartedPrograms> m_programs;  // the players and compilers of one test
};

void FinishedTitleTest::initTestCase()
{
    QVERIFY(!StageRoot().empty());
    m_drives = std::make_unique<TestDrives>("EQ");
    const fs::path root = m_drives->host('Q');
    fs::create_directories(root / "Wizards" / "Catalog");
    fs::copy(StageRoot() + "/Resources", root / "Resources", fs::copy_options::recursive);
    fs::copy(StageRoot() + "/Wizards/Catalog/Player Source", root / "Wizards" / "Catalog" / "Player Source",
             fs::copy_options::recursive);
    fs::copy_file(StageRoot() + "/Wizards/Catalog/Tremlis.cfg", root / "Wizards" / "Catalog" / "Tremlis.cfg");
    fs::copy_file(STANDIN_PATH, root / "Wizards" / "Catalog" / "PXCC14N.EXE");
    ChangeDrive('E');
    m_drives->mkdirs('E', "Record");
    qputenv("STANDIN_RECORD_DIR", QByteArray::fromStdString(m_drives->host('E') + "/Record"));

    SetProgramIdentity("Q:\\Wizards\\Catalog", "Tremlis");
    InstallProgramServices();
    m_ui = &InstallScriptedUi();
    RegisterWizardPages();
    SetEndProgramHandler([this](int status) { m_ended = status; });
}

// A player or compiler that runs past the limit is ended, so that the wait
// for it returns and the test fails instead of hanging; one left running
// by a failed test is ended after it.
void FinishedTitleTest::init() { m_programs = std::make_unique<StartedPrograms>(std::chrono::seconds(180)); }

void FinishedTitleTest::cleanup()
{
    const std::vector<pid_t> overran = m_programs->Overran();
    m_programs.reset();
    QVERIFY2(overran.empty(), "a program the wizard started ran past the limit and was ended");
}

void FinishedTitleTest::cleanupTestCase()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    for (const char* name : {"STANDIN_RECORD_DIR", "STANDIN_COMPILER_WAIT", "STANDIN_PLAYER_WAIT",
                             "STANDIN_COMPILER_EXIT", "STANDIN_COMPILER_LOG"})
        qunsetenv(name);
    m_drives.reset();
}

void FinishedTitleTest::Next(const char* page, const char* button)
{
    QWidget* w = Window(page);
    QVERIFY2(w, page);
    QPushButton* b = Button(w, button);
    QVERIFY2(b && b->isEnabled(), button);
    QPointer<QWidget> guard(w);
    QTest::mouseClick(b, Qt::LeftButton);
    QTRY_VERIFY(guard.isNull() || !guard->isVisible());
}

// A new title typed on the title name page, every step left as it is, Finish.
void FinishedTitleTest::NewTitleToCompletionScreen(const char* titleName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QTRY_VERIFY(VisibleWindows("frmDone").isEmpty());
    Settings() = WizardSettings{};
    m_ended.reset();
    m_ui->clear();
    SetCommandLineText("");
    QVERIFY(InitializeWizard(Settings()));
    QVERIFY(ShowWelcomePage());
    m_ui->QueueAnswer(MsgResult::Yes);  // create the directory
    const QString name = titleName;
    ModalWatch dialog("frmTitleName", [name](QWidget* d) {
        QTest::keyClicks(d->findChild<QLineEdit*>("txtTitleName"), name);
        QTest::mouseClick(d->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    Next("frmStart", "btnNext");
    if (QTest::currentTestFailed())
        return;
    QVERIFY(dialog.fired());
    for (const auto& [page, button] : {std::pair{"frmWiz1", "Command3"}, {"frmWiz2", "btnNext"}, {"frmWiz3", "btnNext"},
                                       {"frmWiz4", "btnNext"}, {"frmWiz5", "btnFinish"}}) {
        Next(page, button);
        if (QTest::currentTestFailed())
            return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(Window("frmDone") != nullptr, 60000);
    QVERIFY2(m_ui->messages().size() == 1, "only the question to create the directory");
}

void FinishedTitleTest::buildAndView()
{
    NewTitleToCompletionScreen("E:\\My Titles\\Shop");
    QCOMPARE(QString::fromStdString(Settings().TitleFile), QString("E:\\My Titles\\Shop.PXA"));
    const std::string titles = m_drives->host('E') + "/My Titles";
    // The player is a stand-in too, in the place of the compiled player.
    fs::copy_file(STANDIN_PATH, titles + "/Shop.exe", fs::copy_options::overwrite_existing);

    const std::string compileGo = m_drives->host('E') + "/compile-go";
    const std::string playerGo = m_drives->host('E') + "/player-go";
    qputenv("STANDIN_COMPILER_WAIT", QByteArray::fromStdString(compileGo));
    qputenv("STANDIN_PLAYER_WAIT", QByteArray::fromStdString(playerGo));

    // What the screen shows while the compiler and then the player run.
    QWidget* done = Window("frmDone");
    bool sawCompile = false, buttonsDisabled = false, secondPressIgnored = false;
    bool sawPlayer = false, hiddenWhilePlayerRuns = false, filesDuringCompile = false;
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!sawCompile && ReadHost(Record("PXCC14N.EXE")).endsWith("end\n")) {
            sawCompile = true;
            buttonsDisabled = done->isVisible() && !Button(done, "Command1")->isEnabled() &&
                              !Button(done, "Command2")->isEnabled() && !Button(done, "Command3")->isEnabled();
            Button(done, "Command1")->click();  // a second press
            QTest::mouseClick(Button(done, "Command1"), Qt::LeftButton);
            done->close();  // and the close box
            secondPressIgnored = Runs(Record("PXCC14N.EXE")).size() == 1 && done->isVisible();
            filesDuringCompile = fs::exists(titles + "/Shop.PXP") && fs::exists(titles + "/T1.RTF") &&
                                 fs::exists(titles + "/__Pages.RTF") && fs::exists(titles + "/Catalog.$$$");
            QFile(QString::fromStdString(compileGo)).open(QIODevice::WriteOnly);
        }
        if (!sawPlayer && ReadHost(Record("Shop.exe")).endsWith("end\n")) {
            sawPlayer = true;
            hiddenWhilePlayerRuns = !done->isVisible();
            QFile(QString::fromStdString(playerGo)).open(QIODevice::WriteOnly);
        }
    });
    watch.start();
    m_ui->clear();
    QTest::mouseClick(Button(done, "Command1"), Qt::LeftButton);
    watch.stop();
    qunsetenv("STANDIN_COMPILER_WAIT");
    qunsetenv("STANDIN_PLAYER_WAIT");

    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages()[0].text.c_str());
    QVERIFY(sawCompile);
    QVERIFY(buttonsDisabled);
    QVERIFY(secondPressIgnored);
    QVERIFY(filesDuringCompile);
    QVERIFY(sawPlayer);
    QVERIFY(hiddenWhilePlayerRuns);
    // The screen is back, and usable again.
    QCOMPARE(Window("frmDone"), done);
    QVERIFY(Button(done, "Command1")->isEnabled() && Button(done, "Command2")->isEnabled() &&
            Button(done, "Command3")->isEnabled());
    QVERIFY(!m_ended);

    // The compiler got the project file's path as one argument.
    const QList<QStringList> compiles = Runs(Record("PXCC14N.EXE"));
    QCOMPARE(compiles.size(), 1);
    QCOMPARE(compiles[0].at(1), QString("arg=E:\\My Titles\\Shop.PXP"));
    QCOMPARE(compiles[0].size(), 3);  // cwd, the one argument, the files beside it
    // The player: its title's base path as one argument, from the title directory.
    const QList<QStringList> players = Runs(Record("Shop.exe"));
    QCOMPARE(players.size(), 1);
    QCOMPARE(players[0], (QStringList{"cwd=" + QString::fromStdString(fs::canonical(titles).string()),
                                      "arg=E:\\My Titles\\Shop"}));

    // The compiled title stays; the intermediate files are gone.
    QVERIFY(fs::exists(titles + "/Shop.P14"));
    QVERIFY(fs::exists(titles + "/Shop.LOG"));
    for (const char* name : {"Shop.PXP", "T1.RTF", "T2.RTF", "T3.RTF", "T4.RTF", "__Pages.RTF", "Catalog.$$$", "__TOC__"})
        QVERIFY2(!fs::exists(titles + "/" + name), name);

    // Exit still ends the program.
    QTest::mouseClick(Button(done, "Command3"), Qt::LeftButton);
    QCOMPARE(m_ended, std::optional<int>(0));
}

void FinishedTitleTest::failedCompileStartsNoPlayer()
{
    fs::remove(Record("PXCC14N.EXE"));
    fs::remove(Record("Shop.exe"));
    NewTitleToCompletionScreen("E:\\Failing\\Shop");
    const std::string titles = m_drives->host('E') + "/Failing";
    fs::copy_file(STANDIN_PATH, titles + "/Shop.exe", fs::copy_options::overwrite_existing);
    QWidget* done = Window("frmDone");

    qputenv("STANDIN_COMPILER_EXIT", "1");
    qputenv("STANDIN_COMPILER_LOG", "T1.RTF(3): error: topic T1 names an unknown macro\r\nsecond line\r\n");
    m_ui->clear();
    QTest::mouseClick(Button(done, "Command1"), Qt::LeftButton);
    qunsetenv("STANDIN_COMPILER_EXIT");
    qunsetenv("STANDIN_COMPILER_LOG");

    QCOMPARE(m_ui->messages().size(), size_t(1));
    const QString text = QString::fromStdString(m_ui->messages()[0].text);
    QVERIFY2(text.contains("T1.RTF(3): error: topic T1 names an unknown macro"), qPrintable(text));
    QVERIFY2(text.contains("exit status 1"), qPrintable(text));
    QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Title Not Built"));
    QCOMPARE(Runs(Record("PXCC14N.EXE")).size(), 1);
    QVERIFY(!fs::exists(Record("Shop.exe")));
    QCOMPARE(Window("frmDone"), done);
    QVERIFY(Button(done, "Command1")->isEnabled() && Button(done, "Command2")->isEnabled() &&
            Button(done, "Command3")->isEnabled());

    // The buttons work again: the next press builds and shows the title.
    m_ui->clear();
    QTest::mouseClick(Button(done, "Command1"), Qt::LeftButton);
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages()[0].text.c_str());
    QCOMPARE(Runs(Record("PXCC14N.EXE")).size(), 2);
    QCOMPARE(Runs(Record("Shop.exe")).size(), 1);
    QCOMPARE(Runs(Record("Shop.exe"))[0].at(1), QString("arg=E:\\Failing\\Shop"));
    QCOMPARE(Window("frmDone"), done);

    // A player that is not there is reported; the screen stays usable.
    fs::remove(titles + "/Shop.exe");
    m_ui->clear();
    QTest::mouseClick(Button(done, "Command1"), Qt::LeftButton);
    QCOMPARE(m_ui->messages().size(), size_t(1));
    QVERIFY2(QString::fromStdString(m_ui->messages()[0].text).contains("could not be started"),
             m_ui->messages()[0].text.c_str());
    QCOMPARE(Window("frmDone"), done);
    QVERIFY(Button(done, "Command1")->isEnabled());
    done->close();
}

// The same road with the staged title compiler in the wizard's directory
// instead of the stand-in: the sample title compiles without a finding and
// the player is started on it; a compile that cannot replace a read-only
// compiled title is reported with the compiler's log and starts no player.
void FinishedTitleTest::realCompiler()
{
    const fs::path compiler = fs::path(m_drives->host('Q')) / "Wizards" / "Catalog" / "PXCC14N.EXE";
    fs::copy_file(StageRoot() + "/Wizards/Catalog/PXCC14N.EXE", compiler, fs::copy_options::overwrite_existing);
    fs::remove(Record("PXCC14N.EXE"));
    fs::remove(Record("Shop.exe"));
    NewTitleToCompletionScreen("E:\\Real Titles\\Shop");
    const std::string titles = m_drives->host('E') + "/Real Titles";
    fs::copy_file(STANDIN_PATH, titles + "/Shop.exe", fs::copy_options::overwrite_existing);
    QWidget* done = Window("frmDone");

    m_ui->clear();
    QTest::mouseClick(Button(done, "Command1"), Qt::LeftButton);
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages()[0].text.c_str());
    QVERIFY(!fs::exists(Record("PXCC14N.EXE")));
    QCOMPARE(Runs(Record("Shop.exe")).size(), 1);
    const QString log = ReadHost(titles + "/Shop.LOG");
    QVERIFY2(log.endsWith("\r\n7 topics, 0 keywords, 4 baggage files, 0 findings\r\n"), qPrintable(log));
    const std::string p14 = titles + "/Shop.P14";
    QCOMPARE(Query(p14, "SELECT Name, Contents FROM Title"), QString("Shop|homepage"));
    QCOMPARE(Query(p14, "SELECT SourceFile FROM Topics WHERE IsPlaceholder = 0 ORDER BY Id"),
             QString("T1.RTF\nT2.RTF\nT3.RTF\nT4.RTF"));
    QCOMPARE(Query(p14, "SELECT count(*) FROM TopicText WHERE TopicText MATCH 'kettle OR blanket'"), QString("4"));
    for (const char* name : {"Shop.PXP", "T1.RTF", "__Pages.RTF", "Catalog.$$$"})
        QVERIFY2(!fs::exists(titles + "/" + name), name);

    // A read-only compiled title is not replaced: the compiler exits 1 and
    // its log says why.
    QFile original(QString::fromStdString(p14));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    fs::permissions(p14, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    m_ui->clear();
    QTest::mouseClick(Button(done, "Command1"), Qt::LeftButton);
    fs::permissions(p14, fs::perms::owner_write, fs::perm_options::add);
    QCOMPARE(m_ui->messages().size(), size_t(1));
    const QString text = QString::fromStdString(m_ui->messages()[0].text);
    QVERIFY2(text.contains("exit status 1"), qPrintable(text));
    QVERIFY2(text.contains("(it is read-only). No compiled title was written."), qPrintable(text));
    QCOMPARE(Runs(Record("Shop.exe")).size(), 1);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    QCOMPARE(Window("frmDone"), done);

    fs::copy_file(STANDIN_PATH, compiler, fs::copy_options::overwrite_existing);
    done->close();
}

// Rows of a program's output (an argument vector, never a shell).
QString Run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The catalog picture's dark red band, counted on a screenshot.
int DarkRedPixels(const QImage& image)
{
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 100 && c.red() < 170 && c.green() < 40 && c.blue() < 40;
        }
    return red;
}

bool ShowsTheHomePage(const QImage& image)
{
    return !image.isNull() && DarkRedPixels(image) > image.width() * image.height() / 50;
}

// The windows a program shows, by its process.
QStringList WindowsOf(const QString& pid)
{
    return Run("xdotool", {"search", "--onlyvisible", "--pid", pid}).split('\n', Qt::SkipEmptyParts);
}

// The whole road with the staged title compiler and the title's real player,
// on a display (run under Xvfb by e2e_finished_title_xvfb): the player shows
// its window on the home page with the catalog picture, and leaving it from
// its File menu brings the completion screen back.
void FinishedTitleTest::realCompilerAndPlayer()
{
    if (QGuiApplication::platformName() != "xcb")
        QSKIP("needs a display: e2e_finished_title_xvfb runs it under Xvfb");
    const fs::path compiler = fs::path(m_drives->host('Q')) / "Wizards" / "Catalog" / "PXCC14N.EXE";
    fs::copy_file(StageRoot() + "/Wizards/Catalog/PXCC14N.EXE", compiler, fs::copy_options::overwrite_existing);
    NewTitleToCompletionScreen("E:\\Seen Titles\\Shop");
    const std::string titles = m_drives->host('E') + "/Seen Titles";
    QVERIFY(fs::exists(titles + "/Shop.exe"));
    QWidget* done = Window("frmDone");

    // While the player runs: find its window, look at it, leave it by File, Exit.
    const QString shot = QString::fromStdString(m_drives->host('E') + "/player.png");
    QString window;
    bool hidden = false, stuck = false, refused = false;
    // A player that does not end is closed by force, and the test fails.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [&] {
        stuck = true;
        Run("xdotool", {"windowkill", window});
    });
    QTimer watch;
    watch.setInterval(100);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!window.isEmpty())
            return;
        // The player's window is captioned by the title's name.
        const QString found = Run("xdotool", {"search", "--onlyvisible", "--name", "^Shop$"}).section('\n', 0, 0);
        if (found.isEmpty()) {
            // A player that cannot show the title says so in a message box: answer it.
            const QString box = Run("xdotool", {"search", "--onlyvisible", "--name", "^Catalog Player$"}).section('\n', 0, 0);
            if (!box.isEmpty()) {
                refused = true;
                Run("xdotool", {"windowfocus", "--sync", box});
                Run("xdotool", {"key", "Return"});
            }
            return;
        }
        window = found;
        watch.stop();
        hidden = !done->isVisible();
        // Shot until the page has painted the picture (or the time is up:
        // the last shot then shows what was there).
        QDeadlineTimer painted(30000);
        do
            Run("import", {"-window", window, shot});
        while (!ShowsTheHomePage(QImage(shot)) && !painted.hasExpired());
        Run("xdotool", {"windowfocus", "--sync", window});
        // The File menu opens as a window of the player's own.
        const QString pid = Run("xdotool", {"getwindowpid", window});
        const qsizetype shown = WindowsOf(pid).size();
        Run("xdotool", {"key", "--clearmodifiers", "alt+f"});
        QDeadlineTimer opened(10000);
        while (WindowsOf(pid).size() <= shown && !opened.hasExpired())
            QTest::qWait(20);
        Run("xdotool", {"key", "--clearmodifiers", "x"});
        guard.start(20000);
    });
    watch.start();
    m_ui->clear();
    QTest::mouseClick(Button(done, "Command1"), Qt::LeftButton);
    watch.stop();
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages()[0].text.c_str());
    QVERIFY2(!refused, "the player refused the title");
    QVERIFY2(!window.isEmpty(), "no player window named Shop");
    QVERIFY(hidden);
    QVERIFY2(!stuck, "the player was not left from its File menu");
    // The completion screen is back and usable.
    QTRY_VERIFY(done->isVisible());
    QCOMPARE(Window("frmDone"), done);
    QVERIFY(Button(done, "Command1")->isEnabled());
    // The player showed the home page: the catalog picture's dark red band is on screen.
    QImage image(shot);
    QVERIFY2(!image.isNull(), qPrintable(shot));
    const int red = DarkRedPixels(image);
    QVERIFY2(red > image.width() * image.height() / 50, qPrintable(QString("%1 dark red pixels").arg(red)));
    fs::copy_file(STANDIN_PATH, compiler, fs::copy_options::overwrite_existing);
    done->close();
}

// The quoting rule of the player's command line.
void FinishedTitleTest::playerCommandLine()
{
    struct Case {
        const char* titleFile;
        const char* playerExe;
        const char* commandLine;
    };
    const Case cases[] = {
        {"E:\\Titles\\Shop.PXA", "E:\\Titles\\Shop.exe", "\"E:\\Titles\\Shop.exe\" E:\\Titles\\Shop"},
        {"E:\\My Titles\\Shop.PXA", "E:\\My Titles\\Shop.exe", "\"E:\\My Titles\\Shop.exe\" \"E:\\My Titles\\Shop\""},
        {"E:\\Titles\\Gift Shop.PXA", "E:\\Titles\\Gift Shop.exe",
         "\"E:\\Titles\\Gift Shop.exe\" \"E:\\Titles\\Gift Shop\""},
    };
    for (const Case& c : cases) {
        WizardSettings s;
        s.TitleFile = c.titleFile;
        s.PlayerExe = c.playerExe;
        QCOMPARE(QString::fromStdString(PlayerCommandLine(s)), QString(c.commandLine));
    }
}

QTEST_MAIN(FinishedTitleTest)
// A project naming a media file from outside the title's folder and the
// installation's resources: the completion screen asks before it goes in;
// No builds nothing, Yes builds with a copy that is gone afterwards.
void FinishedTitleTest::outsideFilesAreAskedFor()
{
    fs::remove(Record("PXCC14N.EXE"));
    fs::remove(Record("Shop.exe"));
    NewTitleToCompletionScreen("E:\\Outside\\Shop");
    const std::string titles = m_drives->host('E') + "/Outside";
    fs::copy_file(STANDIN_PATH, titles + "/Shop.exe", fs::copy_options::overwrite_existing);
    m_drives->write('E', "Secret/shadow", "the secret");
    FinishedProject().Db->Execute("UPDATE [Media Elements] SET [Path] = 'E:\\Secret\\', [File Name] = 'shadow' "
                                  "WHERE [File Name] = 'ITEM1.BMP'");
    QWidget* done = Window("frmDone");

    m_ui->clear();
    m_ui->QueueAnswer(MsgResult::No);
    QTest::mouseClick(Button(done, "Command1"), Qt::LeftButton);
    QCOMPARE(m_ui->messages().size(), size_t(1));
    const MessageRequest question = m_ui->messages()[0];
    QCOMPARE(QString::fromStdString(question.caption), QString(kOutsideFilesCaption));
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    QVERIFY2(QString::fromStdString(question.text).contains("E:\\Secret\\shadow (the media element \"shadow\""),
             question.text.c_str());
    QVERIFY(!fs::exists(Record("PXCC14N.EXE")));
    QVERIFY(!fs::exists(titles + "/Shop.PXP"));
    QVERIFY(!fs::exists(titles + "/Shop.P14"));

    m_ui->clear();
    m_ui->QueueAnswer(MsgResult::Yes);
    QTest::mouseClick(Button(done, "Command1"), Qt::LeftButton);
    QCOMPARE(m_ui->messages().size(), size_t(1));
    QCOMPARE(Runs(Record("PXCC14N.EXE")).size(), 1);
    QVERIFY2(ReadHost(Record("PXCC14N.EXE")).contains("|__Outside|"), qPrintable(ReadHost(Record("PXCC14N.EXE"))));
    QVERIFY(!fs::exists(titles + "/__Outside"));
    QCOMPARE(m_drives->read('E', "Secret/shadow"), std::string("the secret"));
    done->close();
}

#include "FinishedTitleTest.moc"
