// Faults on the road through the wizard, driven through its windows: a file
// of the installation missing or broken, a player compiler that crashes or
// hangs, the project held by another program, a write that fails part way, a
// project file that is no project, a title folder that cannot be made, a
// long title path with blanks, apostrophes and accented letters. Each ends in
// a message, leaves the files as they should be, and, where the wizard goes
// on, a later Finish completes the title with the choices made.
//
// Every road has an installation of its own: a copy of the staged tree
// mapped as P:, so that a case can take a file away or spoil it.
#include "app/WizardRecord.h"
#include "app/FinishWizard.h"
#include "app/InitializeWizard.h"
#include "app/WizardApp.h"
#include "pages/WizardPages.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "platform/ui/ScriptedUi.h"
#include "project/ProjectDatabase.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"
#include "support/ModalWindows.h"
#include "support/StartedPrograms.h"
#include "support/TestDrives.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <sys/file.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// What the author made in a project: everything but the build's own time stamp.
QString Content(const QString& pxa)
{
    QString all;
    for (const char* table : {"Wizard Info", "Topics", "Page Instances", "Panes", "Media Elements", "Templates",
                              "Template Panes"})
        all += Query(pxa, QString("SELECT * FROM [%1] ORDER BY rowid").arg(table)) + "\n--\n";
    return all;
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A compiler of the case's own, registered in place of the staged one.
void InstallCompiler(const QString& root, const QByteArray& script)
{
    QDir().mkpath(root + "/FaultTools");
    WriteBytes(root + "/FaultTools/vb32.exe", script);
    QFile::setPermissions(root + "/FaultTools/vb32.exe", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteBytes(root + "/Pandrel.reg", "[Programs]\r\nvb32.exe=FaultTools\\vb32.exe\r\n");
}

}  // namespace

#define NEXT(page, button)              \
    do {                                \
        Next(page, button);             \
        if (QTest::currentTestFailed()) \
            return;                     \
    } while (0)

class FaultRoadsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void aMissingOrBrokenInstallationFile_data();
    void aMissingOrBrokenInstallationFile();
    void aCompilerThatCrashesOrHangs_data();
    void aCompilerThatCrashesOrHangs();
    void aProjectHeldByAnotherProgram();
    void aWriteThatFailsPartWayLeavesTheProjectAsItWas();
    void aProjectFileThatIsNoProject_data();
    void aProjectFileThatIsNoProject();
    void aTitleFolderThatCannotBeMade();
    void aLongTitlePathWithBlanksApostrophesAndAccents();
    void aTitleCompilerThatCrashesOrHangs_data();
    void aTitleCompilerThatCrashesOrHangs();
    void aTopicFileWriteThatFails();

private:
    void StartWizard(const std::string& commandLine);
    void Next(const char* page, const char* button);
    void NewTitleToStepFive(const QString& typed);
    void ExistingTitleToStepFive(const std::string& titleFile);
    void MakeExistingTitle(const std::string& titleFile);
    void InstallPlayerStandIn(const QString& playerHost);
    QStringList PlayerRuns() const;
    QString Host(const QString& relative) const { return QString::fromStdString(m_drives->host('E')) + "/" + relative; }

    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<QTemporaryDir> m_root;  // the case's installation, P:
    ScriptedUi* m_ui = nullptr;
    std::optional<int> m_ended;
    std::unique_ptr<StartedPrograms> m_programs;  // the compilers, players and Title Managers of one case
};

void FaultRoadsTest::initTestCase()
{
    QVERIFY(!StageRoot().empty());
    qputenv("PXAUTHOR_EXIT_AT_ONCE", "1");
    SetProgramIdentity("P:\\Wizards\\Catalog", "Tremlis");
    InstallProgramServices();
    m_ui = &InstallScriptedUi();
    RegisterWizardPages();
    SetEndProgramHandler([this](int status) { m_ended = status; });
}

void FaultRoadsTest::init()
{
    m_drives = std::make_unique<TestDrives>("E");
    m_root = std::make_unique<QTemporaryDir>();
    QProcess copy;
    copy.start("cp", {"-a", QString::fromStdString(StageRoot()) + "/.", m_root->path()});
    QVERIFY(copy.waitForFinished(60000) && copy.exitCode() == 0);
    DriveTable table = CurrentDriveTable();
    table['P'] = m_root->path().toStdString();
    SetDriveTable(table);
    ChangeDrive('E');
    qputenv("PXAUTHOR_RECORD", Host("pxauthor.txt").toLocal8Bit());
    qputenv("PANDREL_REGISTRY", (m_root->path() + "/Pandrel.reg").toLocal8Bit());
    // A program that runs past the limit is ended, so that the wizard's wait
    // returns and the case fails instead of hanging.
    m_programs = std::make_unique<StartedPrograms>(std::chrono::seconds(180));
}

void FaultRoadsTest::cleanup()
{
    const std::vector<pid_t> overran = m_programs ? m_programs->Overran() : std::vector<pid_t>{};
    m_programs.reset();  // and one a failed case left running
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    CloseProject(FinishedProject());
    qunsetenv("PANDREL_REGISTRY");
    qunsetenv("FAULT_PLAYER_RECORD");
    ChangeDrive('E');
    m_drives.reset();
    m_root.reset();
    QVERIFY2(overran.empty(), "a program the wizard started ran past the limit and was ended");
}

void FaultRoadsTest::cleanupTestCase()
{
    qunsetenv("PXAUTHOR_RECORD");
    qunsetenv("PXAUTHOR_EXIT_AT_ONCE");
}

void FaultRoadsTest::StartWizard(const std::string& commandLine)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QTRY_VERIFY(VisibleWindows("frmWiz5").isEmpty() && VisibleWindows("frmDone").isEmpty());
    Settings() = WizardSettings{};
    m_ended.reset();
    m_ui->clear();
    SetCommandLineText(commandLine);
    const bool initialized = InitializeWizard(Settings());
    if (m_ended)
        return;  // refused at the start
    QVERIFY(initialized);
    QVERIFY(ShowWelcomePage());
}

void FaultRoadsTest::Next(const char* page, const char* button)
{
    QWidget* w = Window(page);
    QVERIFY2(w, page);
    auto* b = Control<QPushButton>(w, button);
    QVERIFY2(b && b->isEnabled(), button);
    QPointer<QWidget> guard(w);
    QTest::mouseClick(b, Qt::LeftButton);
    QTRY_VERIFY(guard.isNull() || !guard->isVisible());
}

// A new title typed on the title name dialog (its folder made when asked),
// the selection list switched off on step 2.
void FaultRoadsTest::NewTitleToStepFive(const QString& typed)
{
    StartWizard("");
    if (QTest::currentTestFailed())
        return;
    m_ui->QueueAnswer(MsgResult::Yes);  // "Directory ... does not exist. Create now ?"
    ModalWatch name("frmTitleName", [typed](QWidget* dialog) {
        auto* text = Control<QLineEdit>(dialog, "txtTitleName");
        text->setText(typed);
        QTest::mouseClick(Control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        if (dialog->isVisible())  // refused: the road stops here rather than wait for ever
            dialog->close();
    });
    NEXT("frmStart", "btnNext");
    QVERIFY(name.fired());
    NEXT("frmWiz1", "Command3");
    CLICK(Window("frmWiz2"), QCheckBox, "chkSelect");
    NEXT("frmWiz2", "btnNext");
    NEXT("frmWiz3", "btnNext");
    NEXT("frmWiz4", "btnNext");
    QVERIFY(Window("frmWiz5"));
    QVERIFY(!Settings().HasSelect);
}

void FaultRoadsTest::ExistingTitleToStepFive(const std::string& titleFile)
{
    StartWizard(titleFile);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!m_ended);
    NEXT("frmStart", "btnNext");
    NEXT("frmWiz1", "Command3");
    CLICK(Window("frmWiz2"), QCheckBox, "chkSelect");
    NEXT("frmWiz2", "btnNext");
    NEXT("frmWiz3", "btnNext");
    NEXT("frmWiz4", "btnNext");
    QVERIFY(Window("frmWiz5"));
}

// A title written by Finish's routines, without the windows.
void FaultRoadsTest::MakeExistingTitle(const std::string& titleFile)
{
    Settings() = WizardSettings{};
    SetCommandLineText("");
    QVERIFY(InitializeWizard(Settings()));
    WizardSettings& s = Settings();
    s.TitleFile = titleFile;
    DeriveTitlePaths(s);
    m_ui->clear();
    QVERIFY(BuildPlayerAndProject(FinishedProject(), Settings(), PlanFinish(Settings(), nullptr)));
    QVERIFY(m_ui->messages().empty());
    CloseProject(FinishedProject());
}

#define FINISH()                                               \
    do {                                                       \
        m_ui->clear();                                         \
        CLICK(Window("frmWiz5"), QPushButton, "btnFinish");    \
    } while (0)

// The message of the case, the state of the files, then the file put back
// and Finish again: the completion screen and a whole project with the
// choices of the pages.
void FaultRoadsTest::aMissingOrBrokenInstallationFile_data()
{
    QTest::addColumn<QString>("file");       // below the installation root
    QTest::addColumn<QByteArray>("spoiled");  // its bytes for the case; empty: the file is taken away
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("mentions");
    QTest::addColumn<bool>("projectWritten");  // the project holds the choices after the failed Finish

    const QString writer = "Catalog Wizard";
    QTest::newRow("blank project") << "Resources/BLANK.$$$" << QByteArray() << writer
                                   << QStringList{"copying the blank project", "BLANK.$$$"} << false;
    QTest::newRow("configuration file") << "Wizards/Catalog/Tremlis.cfg" << QByteArray() << writer
                                        << QStringList{"installing the page templates", "Tremlis.cfg"} << false;
    QTest::newRow("sample topic") << "Resources/CAT3.RTF" << QByteArray() << writer
                                  << QStringList{"reading the sample topic", "CAT3.RTF"} << false;
    QTest::newRow("picture") << "Resources/ITEM2.BMP" << QByteArray() << writer
                             << QStringList{"adding the picture ITEM2.BMP"} << false;
    QTest::newRow("player template") << "Wizards/Catalog/Player Source/CatPX.frm" << QByteArray()
                                     << "Title Player Not Built" << QStringList{"CatPX.frm"} << true;

    const QByteArray config = ReadBytes(QString::fromStdString(StageRoot()) + "/Wizards/Catalog/Tremlis.cfg");
    QTest::newRow("configuration file ending early")
        << "Wizards/Catalog/Tremlis.cfg" << config.left(config.size() / 2) << writer
        << QStringList{"installing the page templates", "Tremlis.cfg"} << false;
    // The first pane's Type made 300, past the 0 to 255 a Type can be.
    QByteArray type300 = config;
    const qsizetype type = config.indexOf("Type = 2");
    if (type >= 0)
        type300.replace(type, 8, "Type = 300");
    QTest::newRow("configuration file with a Type of 300")
        << "Wizards/Catalog/Tremlis.cfg" << type300 << writer
        << QStringList{"installing the page templates", "Tremlis.cfg", "300"} << false;
}

void FaultRoadsTest::aMissingOrBrokenInstallationFile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, spoiled);
    QFETCH(QString, caption);
    QFETCH(QStringList, mentions);
    QFETCH(bool, projectWritten);

    const QString path = m_root->path() + "/" + file;
    const QByteArray original = ReadBytes(path);
    QVERIFY(!original.isEmpty());
    if (spoiled.isEmpty())
        QVERIFY(QFile::remove(path));
    else {
        QVERIFY(spoiled != original);
        QVERIFY(WriteBytes(path, spoiled));
    }

    NewTitleToStepFive("E:\\Titles\\Shop");
    if (QTest::currentTestFailed())
        return;
    FINISH();
    const std::vector<MessageRequest> messages = m_ui->messages();
    QVERIFY(!messages.empty());
    QCOMPARE(QString::fromStdString(messages[0].caption), caption);
    for (const QString& m : mentions)
        QVERIFY2(QString::fromStdString(messages[0].text).contains(m), messages[0].text.c_str());
    QCOMPARE(messages.size(), size_t(1));
    QVERIFY(Window("frmWiz5"));
    QVERIFY(!Window("frmDone"));
    QVERIFY(!m_ended);

    const QString pxa = Host("Titles/Shop.PXA");
    if (projectWritten) {
        QCOMPARE(Query(pxa, "SELECT [Has Select] FROM [Wizard Info]"), QString("0"));
        QCOMPARE(Query(pxa, "SELECT COUNT(*) FROM [Page Instances]"), QString("3"));
    } else if (QFile::exists(pxa)) {
        // The blank copy, with nothing of the failed write in it.
        QCOMPARE(Query(pxa, "SELECT COUNT(*) FROM [Wizard Info]"), QString("0"));
        QCOMPARE(Query(pxa, "SELECT COUNT(*) FROM [Page Instances]") + Query(pxa, "SELECT COUNT(*) FROM Topics"),
                 QString("00"));
    }

    // Put back, the same Finish completes the title.
    QVERIFY(WriteBytes(path, original));
    FINISH();
    QTRY_VERIFY_WITH_TIMEOUT(Window("frmDone") != nullptr, 60000);
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages().front().text.c_str());
    QCOMPARE(Query(pxa, "SELECT [Has Select] FROM [Wizard Info]"), QString("0"));
    QCOMPARE(Query(pxa, "SELECT [Context String] FROM Topics ORDER BY [Topic ID]"), QString("Instructions\nT1\nT2\nT3\nT4"));
    QCOMPARE(Query(pxa, "SELECT COUNT(*) FROM [Page Instances]"), QString("3"));
    QVERIFY(QFileInfo(Host("Titles/Shop.exe")).isExecutable());
}

void FaultRoadsTest::aCompilerThatCrashesOrHangs_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("killed");  // the test kills it once it runs
    QTest::addColumn<QString>("status");
    QTest::newRow("crash") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << false << "exit status 139";
    QTest::newRow("hang, then killed") << QByteArray("#!/bin/sh\necho $$ > \"$PANDREL_FAULT_PID\"\nexec sleep 600\n")
                                      << true << "exit status 137";
}

void FaultRoadsTest::aCompilerThatCrashesOrHangs()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, killed);
    QFETCH(QString, status);
    const QString registry = m_root->path() + "/Pandrel.reg";
    const QByteArray staged = ReadBytes(registry);
    InstallCompiler(m_root->path(), script);
    const QString pidFile = Host("compiler.pid");
    qputenv("PANDREL_FAULT_PID", pidFile.toLocal8Bit());

    NewTitleToStepFive("E:\\Titles\\Shop");
    if (QTest::currentTestFailed())
        return;
    // The wizard waits for the compiler with its events running: kill the
    // hanging one from there, as the user would from the task list.
    QTimer killer;
    if (killed) {
        QObject::connect(&killer, &QTimer::timeout, [&] {
            bool ok = false;
            const int pid = QString::fromLatin1(ReadBytes(pidFile)).trimmed().toInt(&ok);
            if (ok && pid > 0) {
                ::kill(pid, SIGKILL);
                killer.stop();
            }
        });
        killer.start(50);
    }
    FINISH();
    killer.stop();
    qunsetenv("PANDREL_FAULT_PID");
    QCOMPARE(m_ui->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Title Player Not Built"));
    QVERIFY2(QString::fromStdString(m_ui->messages()[0].text).contains(status), m_ui->messages()[0].text.c_str());
    QVERIFY(Window("frmWiz5"));
    QVERIFY(!Window("frmDone"));
    QVERIFY(!QFile::exists(Host("Titles/Shop.exe")));
    const QString pxa = Host("Titles/Shop.PXA");
    QCOMPARE(Query(pxa, "SELECT [Has Select] FROM [Wizard Info]"), QString("0"));

    // With the compiler back, Finish builds the player.
    QVERIFY(WriteBytes(registry, staged));
    FINISH();
    QTRY_VERIFY_WITH_TIMEOUT(Window("frmDone") != nullptr, 60000);
    QVERIFY(m_ui->messages().empty());
    QVERIFY(QFileInfo(Host("Titles/Shop.exe")).isExecutable());
    QCOMPARE(Query(pxa, "SELECT COUNT(*) FROM [Page Instances]"), QString("3"));
}

// The lock file held exclusively (as the Title Manager holds the projects it
// has open): at the start the wizard says so and ends; taken at Finish, it
// says so, the project stays as it was, and Finish works once it is free.
void FaultRoadsTest::aProjectHeldByAnotherProgram()
{
    m_drives->mkdirs('E', "Titles");
    MakeExistingTitle("E:\\Titles\\Shop.PXA");
    if (QTest::currentTestFailed())
        return;
    const QString pxa = Host("Titles/Shop.PXA");
    const QString before = Query(pxa, ".dump");

    const int holder = ::open(Host("Titles/Shop.LDB").toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    QVERIFY(holder >= 0);
    QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
    StartWizard("E:\\Titles\\Shop.PXA");
    QCOMPARE(m_ended, std::optional<int>(1));
    QCOMPARE(m_ui->messages().size(), size_t(1));
    QVERIFY2(QString::fromStdString(m_ui->messages()[0].text).contains("E:\\Titles\\Shop.PXA cannot be opened"),
             m_ui->messages()[0].text.c_str());
    QVERIFY2(QString::fromStdString(m_ui->messages()[0].text).contains("already in use"), m_ui->messages()[0].text.c_str());
    ::flock(holder, LOCK_UN);

    ExistingTitleToStepFive("E:\\Titles\\Shop.PXA");
    if (QTest::currentTestFailed()) {
        ::close(holder);
        return;
    }
    QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const QByteArray player = ReadBytes(Host("Titles/Shop.exe"));
    const QByteArray manifest = ReadBytes(Host("Titles/Shop Player/Generated.sha256"));
    const QByteArray form = ReadBytes(Host("Titles/Shop Player/CatPX.frm"));
    QVERIFY(!player.isEmpty() && !manifest.isEmpty() && !form.isEmpty());
    FINISH();
    ::flock(holder, LOCK_UN);
    ::close(holder);
    // Finish is refused before anything, naming who holds the title.
    QVERIFY(!m_ui->messages().empty());
    const QString refusal = QString::fromStdString(m_ui->messages().back().text);
    QVERIFY2(refusal.startsWith("The title E:\\Titles\\Shop.PXA is in use by "), qPrintable(refusal));
    QVERIFY2(refusal.contains("process " + QString::number(::getpid()) + ")"), qPrintable(refusal));
    QVERIFY2(refusal.contains("Nothing has been changed"), qPrintable(refusal));
    QCOMPARE(ReadBytes(Host("Titles/Shop.exe")), player);
    QCOMPARE(ReadBytes(Host("Titles/Shop Player/Generated.sha256")), manifest);
    QCOMPARE(ReadBytes(Host("Titles/Shop Player/CatPX.frm")), form);
    QVERIFY(!QFile::exists(Host("Titles/Shop Player/CatPX.frm.mine")));
    QVERIFY(Window("frmWiz5"));
    QVERIFY(!m_ended);
    QCOMPARE(Query(pxa, ".dump"), before);

    FINISH();
    QTRY_VERIFY_WITH_TIMEOUT(m_ended.has_value(), 60000);
    QCOMPARE(*m_ended, 0);
    QVERIFY(m_ui->messages().empty());
    QCOMPARE(Query(pxa, "SELECT [Has Select] FROM [Wizard Info]"), QString("0"));
}

// A write that fails part way (the disk full): the process may write no file
// past the project's present size, which refuses root as well. The project
// stays as it was; with the room back, Finish writes it.
void FaultRoadsTest::aWriteThatFailsPartWayLeavesTheProjectAsItWas()
{
    m_drives->mkdirs('E', "Titles");
    MakeExistingTitle("E:\\Titles\\Shop.PXA");
    if (QTest::currentTestFailed())
        return;
    // A compiler that writes a small player, so that only the project grows.
    InstallCompiler(m_root->path(), "#!/bin/sh\nprintf '#!/bin/sh\\n' > ../Shop.exe\nchmod +x ../Shop.exe\n");
    const QString pxa = Host("Titles/Shop.PXA");
    const QString before = Query(pxa, ".dump");

    ExistingTitleToStepFive("E:\\Titles\\Shop.PXA");
    if (QTest::currentTestFailed())
        return;
    // Instructions far longer than the room left.
    QString longText;
    for (int i = 0; i < 4000; ++i)
        longText += QString("Line %1 of the ordering instructions, long enough to need new pages.\n").arg(i);
    Settings().OrderInstructions = longText.toStdString();

    struct rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(QFileInfo(pxa).size());
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    FINISH();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    // The order form with the long instructions does not fit either: said
    // so, naming the limit, with the player's files from before kept (they
    // used to be left cut short without a word).
    QCOMPARE(m_ui->messages().size(), size_t(2));
    const QString player = QString::fromStdString(m_ui->messages()[0].text);
    QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Title Player Not Built"));
    QVERIFY2(player.contains("catOrder.fr") && player.contains("file-size limit"), qPrintable(player));
    QVERIFY2(player.contains("The title player's files from before are kept."), qPrintable(player));
    QVERIFY(!ReadBytes(Host("Titles/Shop Player/catOrder.frm")).contains("Line 0 of"));
    const QString message = QString::fromStdString(m_ui->messages()[1].text);
    QVERIFY2(message.startsWith("The project E:\\Titles\\Shop.PXA was not written: "), qPrintable(message));
    QVERIFY2(message.contains("Nothing of the wizard's results was kept"), qPrintable(message));
    QVERIFY(Window("frmWiz5"));
    QVERIFY(!m_ended);
    QCOMPARE(Query(pxa, ".dump"), before);

    FINISH();
    QTRY_VERIFY_WITH_TIMEOUT(m_ended.has_value(), 60000);
    QCOMPARE(*m_ended, 0);
    QVERIFY(m_ui->messages().empty());
    QCOMPARE(Query(pxa, "SELECT [Has Select] FROM [Wizard Info]"), QString("0"));
    QVERIFY(Query(pxa, "SELECT Text FROM Topics WHERE [Topic Name] = 'INSTRUCTIONS'").contains("Line 3999 of"));
}

void FaultRoadsTest::aProjectFileThatIsNoProject_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("truncated") << "truncated" << "it is not a project database";
    QTest::newRow("not a database") << "text" << "it is not a project database";
}

// Given on the command line: named with the reason, the program ends, and
// the file is left as it is.
void FaultRoadsTest::aProjectFileThatIsNoProject()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    m_drives->mkdirs('E', "Titles");
    MakeExistingTitle("E:\\Titles\\Shop.PXA");
    if (QTest::currentTestFailed())
        return;
    const QString pxa = Host("Titles/Shop.PXA");
    QByteArray bytes = ReadBytes(pxa);
    bytes = kind == "truncated" ? bytes.left(bytes.size() / 3) : QByteArray("Shop catalog\r\nnot a database\r\n").repeated(200);
    QVERIFY(WriteBytes(pxa, bytes));

    StartWizard("E:\\Titles\\Shop.PXA");
    QCOMPARE(m_ended, std::optional<int>(1));
    QCOMPARE(m_ui->messages().size(), size_t(1));
    const QString message = QString::fromStdString(m_ui->messages()[0].text);
    QVERIFY2(message.startsWith("The title E:\\Titles\\Shop.PXA cannot be opened: " + reason), qPrintable(message));
    QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Catalog Wizard"));
    QCOMPARE(ReadBytes(pxa), bytes);
}

// A folder below a regular file can be made by no one, root included: the
// title name dialog refuses it; and a folder that became a file after the
// dialog let the name go stops Finish with the folder named, step 5 kept.
void FaultRoadsTest::aTitleFolderThatCannotBeMade()
{
    QVERIFY(WriteBytes(Host("Blocked"), "a file, not a folder"));
    StartWizard("");
    ModalWatch refused("frmTitleName", [](QWidget* dialog) {
        Control<QLineEdit>(dialog, "txtTitleName")->setText("E:\\Blocked\\Titles\\Shop");
        QTest::mouseClick(Control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        dialog->close();
    });
    CLICK(Window("frmStart"), QPushButton, "btnNext");
    QTRY_VERIFY(refused.fired());
    QVERIFY(!m_ui->messages().empty());
    QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("File name error"));
    QVERIFY2(QString::fromStdString(m_ui->messages()[0].text).contains("E:\\Blocked"), m_ui->messages()[0].text.c_str());
    QVERIFY(Settings().TitleFile.empty());
    QCOMPARE(ReadBytes(Host("Blocked")), QByteArray("a file, not a folder"));

    NewTitleToStepFive("E:\\Later\\Shop");
    if (QTest::currentTestFailed())
        return;
    QVERIFY(WriteBytes(Host("Later"), "made a file meanwhile"));
    FINISH();
    QVERIFY(!m_ui->messages().empty());
    const QString message = QString::fromStdString(m_ui->messages()[0].text);
    QVERIFY2(message.contains("E:\\Later"), qPrintable(message));
    QVERIFY(Window("frmWiz5"));
    QVERIFY(!Window("frmDone"));
    QCOMPARE(ReadBytes(Host("Later")), QByteArray("made a file meanwhile"));
}

// A long title path with blanks, apostrophes, é and ü, down to the built
// title shown in its player (a double quote can stand in no Windows path;
// the dialog refuses it). At 250 characters, the most the name box takes,
// the player's files would pass the 259 characters a path may have: the
// dialog says so. The longest path whose player files fit goes the whole road.
void FaultRoadsTest::aLongTitlePathWithBlanksApostrophesAndAccents()
{
    const QString name = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e 'd\xC3\xA9j\xC3\xA0' vu catalog");
    // The folder part of a title path of the given length, made of folders
    // with blanks, an apostrophe and accented letters.
    const auto pathOfLength = [&name](int length) {
        QString folder = QString::fromUtf8("E:\\Caf\xC3\xA9 M\xC3\xBCller's 'Titles'\\");
        while (folder.size() + 20 + name.size() < length)
            folder += "Sub folder " + QString::number(folder.size()).rightJustified(3, '0') + "\\";
        QString last = QString::fromUtf8("\xC3\xBC");
        while (folder.size() + last.size() + 1 + name.size() < length)
            last += QChar('x');
        return folder + last + "\\" + name;
    };
    // The longest file Finish writes: "<title path> Player\\" and the longest of
    // modPlayer.bas and "<name>.VBP".
    const int longest = 259 - 8 - std::max<int>(13, name.size() + 4);
    const QString tooLong = pathOfLength(250);
    const QString typed = pathOfLength(longest);
    QCOMPARE(tooLong.size(), 250);
    QCOMPARE(typed.size(), longest);

    StartWizard("");
    ModalWatch refused("frmTitleName", [tooLong](QWidget* dialog) {
        Control<QLineEdit>(dialog, "txtTitleName")->setText(tooLong);
        QTest::mouseClick(Control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(dialog->isVisible());
        dialog->close();
    });
    m_ui->QueueAnswer(MsgResult::Yes);  // create the folder, should it be asked first
    CLICK(Window("frmStart"), QPushButton, "btnNext");
    QTRY_VERIFY(refused.fired());
    QVERIFY(!m_ui->messages().empty());
    QCOMPARE(QString::fromStdString(m_ui->messages().back().caption), QString("Name too long"));
    QVERIFY(Settings().TitleFile.empty());

    NewTitleToStepFive(typed);
    if (QTest::currentTestFailed())
        return;
    const std::string titleFile = Settings().TitleFile;
    QCOMPARE(QString::fromStdString(titleFile), typed + ".PXA");
    FINISH();
    QTRY_VERIFY_WITH_TIMEOUT(Window("frmDone") != nullptr, 60000);
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages().front().text.c_str());
    const QString host = QString::fromStdString(HostFromWindows(titleFile));
    QVERIFY(QFile::exists(host));
    QCOMPARE(Query(host, "SELECT [Has Select] FROM [Wizard Info]"), QString("0"));
    QCOMPARE(Query(host, "SELECT [Build Directory] FROM [Project Info]"),
             QString::fromStdString(Settings().TitleDir));
    const QString player = QString::fromStdString(HostFromWindows(Settings().PlayerExe));
    QVERIFY(QFileInfo(player).isExecutable());

    // See the Finished Title: the staged title compiler builds it there and
    // the player is started on it.
    InstallPlayerStandIn(player);
    m_ui->clear();
    CLICK(Window("frmDone"), QPushButton, "Command1");
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages().front().text.c_str());
    QCOMPARE(PlayerRuns(), QStringList{QString::fromStdString(titleFile).chopped(4)});
    const QString p14 = host.chopped(4) + ".P14";
    QCOMPARE(Query(p14, "SELECT Name FROM Title"), name);
    QCOMPARE(Query(p14, "SELECT COUNT(*) FROM Topics WHERE IsPlaceholder = 0"), QString("4"));
}

// The player the title is shown in: a script that records its arguments.
void FaultRoadsTest::InstallPlayerStandIn(const QString& playerHost)
{
    QFile::remove(Host("player.txt"));
    QVERIFY(WriteBytes(playerHost, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$FAULT_PLAYER_RECORD\"; done\n"));
    QFile::setPermissions(playerHost, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("FAULT_PLAYER_RECORD", Host("player.txt").toLocal8Bit());
}

QStringList FaultRoadsTest::PlayerRuns() const
{
    return QString::fromUtf8(ReadBytes(Host("player.txt"))).split('\n', Qt::SkipEmptyParts);
}

void FaultRoadsTest::aTitleCompilerThatCrashesOrHangs_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("killed");
    QTest::addColumn<QString>("status");
    QTest::newRow("crash") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << false << "was stopped by the signal SIGSEGV (it crashed)";
    QTest::newRow("hang, then killed") << QByteArray("#!/bin/sh\necho $$ > \"$PANDREL_FAULT_PID\"\nexec sleep 600\n")
                                      << true << "was stopped by the signal SIGKILL";
}

// See the Finished Title with a title compiler that crashes, or hangs until
// it is killed: the message, no player, the completion screen kept with its
// buttons, the project as it was; with the compiler back the title is built.
void FaultRoadsTest::aTitleCompilerThatCrashesOrHangs()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, killed);
    QFETCH(QString, status);
    NewTitleToStepFive("E:\\Titles\\Shop");
    if (QTest::currentTestFailed())
        return;
    FINISH();
    QTRY_VERIFY_WITH_TIMEOUT(Window("frmDone") != nullptr, 60000);
    InstallPlayerStandIn(Host("Titles/Shop.exe"));
    const QString compiler = m_root->path() + "/Wizards/Catalog/PXCC14N.EXE";
    const QByteArray staged = ReadBytes(compiler);
    QVERIFY(!staged.isEmpty());
    QVERIFY(WriteBytes(compiler, script));
    const QString pxa = Host("Titles/Shop.PXA");
    const QString before = Content(pxa);
    const QString pidFile = Host("compiler.pid");
    qputenv("PANDREL_FAULT_PID", pidFile.toLocal8Bit());
    QTimer killer;
    if (killed) {
        QObject::connect(&killer, &QTimer::timeout, [&] {
            bool ok = false;
            const int pid = QString::fromLatin1(ReadBytes(pidFile)).trimmed().toInt(&ok);
            if (ok && pid > 0) {
                ::kill(pid, SIGKILL);
                killer.stop();
            }
        });
        killer.start(50);
    }
    QWidget* done = Window("frmDone");
    m_ui->clear();
    CLICK(done, QPushButton, "Command1");
    killer.stop();
    qunsetenv("PANDREL_FAULT_PID");
    QCOMPARE(m_ui->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Title Not Built"));
    QVERIFY2(QString::fromStdString(m_ui->messages()[0].text).contains(status), m_ui->messages()[0].text.c_str());
    QVERIFY(PlayerRuns().isEmpty());
    QCOMPARE(Window("frmDone"), done);
    QVERIFY(Control<QPushButton>(done, "Command1")->isEnabled());
    QCOMPARE(Content(pxa), before);
    QVERIFY(!QFile::exists(Host("Titles/Shop.P14")));

    QVERIFY(WriteBytes(compiler, staged));
    m_ui->clear();
    CLICK(done, QPushButton, "Command1");
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages().front().text.c_str());
    QCOMPARE(PlayerRuns(), QStringList{"E:\\Titles\\Shop"});
    QCOMPARE(Query(Host("Titles/Shop.P14"), "SELECT COUNT(*) FROM Topics WHERE IsPlaceholder = 0"), QString("4"));
}

// The topic files cannot be written whole (the disk full: the process may
// write no file past a few bytes): the build says so, starts no player and
// leaves the project as it was; with the room back the title is built.
void FaultRoadsTest::aTopicFileWriteThatFails()
{
    NewTitleToStepFive("E:\\Titles\\Shop");
    if (QTest::currentTestFailed())
        return;
    FINISH();
    QTRY_VERIFY_WITH_TIMEOUT(Window("frmDone") != nullptr, 60000);
    InstallPlayerStandIn(Host("Titles/Shop.exe"));
    const QString pxa = Host("Titles/Shop.PXA");
    const QString before = Content(pxa);
    const QStringList filesBefore = QDir(Host("Titles")).entryList(QDir::Files);

    QWidget* done = Window("frmDone");
    struct rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    tight.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    m_ui->clear();
    CLICK(done, QPushButton, "Command1");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    QCOMPARE(m_ui->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Title Not Built"));
    QVERIFY(PlayerRuns().isEmpty());
    QCOMPARE(Window("frmDone"), done);
    QCOMPARE(Content(pxa), before);
    QVERIFY2(QString::fromStdString(m_ui->messages()[0].text).contains("T1.RTF could not be written"), m_ui->messages()[0].text.c_str());
    QCOMPARE(QDir(Host("Titles")).entryList(QDir::Files), filesBefore);  // no topic file left behind

    m_ui->clear();
    CLICK(done, QPushButton, "Command1");
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages().front().text.c_str());
    QCOMPARE(PlayerRuns(), QStringList{"E:\\Titles\\Shop"});
}

QTEST_MAIN(FaultRoadsTest)
#include "FaultRoadsTest.moc"
