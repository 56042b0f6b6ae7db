// The two roads through the wizard, driven through its windows: a new title
// typed on the title name page, every step page changed from its default,
// Finish and the completion screen; then the wizard started on an existing
// title's project file, a choice changed, and Finish handing the title to the
// Title Manager's place.
#include "app/WizardRecord.h"
#include "app/FinishWizard.h"
#include "app/InitializeWizard.h"
#include "support/ModalWindows.h"
#include "support/StartedPrograms.h"
#include "platform/ProgramInfo.h"
#include "platform/ui/Progress.h"
#include "app/ProgressWindow.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "platform/WinPath.h"
#include "app/WizardApp.h"
#include "pages/WizardPages.h"
#include "project/ProjectDatabase.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

QString ReadHost(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The value of a property of a control in a form file's text.
QString FormProperty(const QString& form, const QString& control, const QString& property)
{
    const int begin = form.indexOf(QRegularExpression("Begin \\S+ " + control + "\\s"));
    if (begin < 0)
        return {};
    const int end = form.indexOf(QRegularExpression("\\n\\s*(Begin|End)\\b"), begin + 1);
    const QString block = form.mid(begin, end - begin);
    const QRegularExpressionMatch m = QRegularExpression("\\n\\s*" + property + "\\s*=\\s*([^\\r\\n']*)").match(block);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

}  // namespace

// Next on a page; the test stops when the page did not go.
#define NEXT(page, button)                 \
    do {                                   \
        Next(page, button);                \
        if (QTest::currentTestFailed())    \
            return;                        \
    } while (0)

class WizardRoadsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void newTitleRoad();
    void existingTitleRoad();
    void failedFinishStaysOnStepFive();
    void existingTitleKeepsChoicesWhenThePlayerFails();
    void instructionsTopicRenamedOrTaken();
    void cleanupTestCase();

private:
    void StartWizard(const std::string& commandLine);
    void MakeExistingTitle(const std::string& titleFile);
    void Next(const char* page, const char* button);
    void WalkToStepFive();

    std::unique_ptr<TestDrives> m_drives;
    ScriptedUi* m_ui = nullptr;
    std::optional<int> m_ended;
    QString m_record;
    std::unique_ptr<StartedPrograms> m_programs;  // the compilers and Title Managers of one road
};

// A program that runs past the limit is ended, so that the wizard's wait
// returns and the road fails instead of hanging; one that a failed road left
// running is ended after it.
void WizardRoadsTest::init() { m_programs = std::make_unique<StartedPrograms>(std::chrono::seconds(180)); }

void WizardRoadsTest::cleanup()
{
    const std::vector<pid_t> overran = m_programs->Overran();
    m_programs.reset();
    QVERIFY2(overran.empty(), "a program the wizard started ran past the limit and was ended");
}

void WizardRoadsTest::initTestCase()
{
    QVERIFY(!StageRoot().empty());
    m_drives = std::make_unique<TestDrives>("E");
    DriveTable table = CurrentDriveTable();
    table['P'] = StageRoot();  // the staged installation is drive P:
    SetDriveTable(table);
    ChangeDrive('E');
    m_drives->mkdirs('E', "Pictures");
    QVERIFY(QFile::copy(QString::fromStdString(StageRoot() + "/Resources/ITEM2.BMP"),
                        QString::fromStdString(m_drives->host('E') + "/Pictures/Splash.bmp")));

    m_record = QString::fromStdString(m_drives->host('E') + "/pxauthor.txt");
    qputenv("PXAUTHOR_RECORD", m_record.toLocal8Bit());
    qputenv("PXAUTHOR_EXIT_AT_ONCE", "1");

    SetProgramIdentity("P:\\Wizards\\Catalog", "Tremlis");
    InstallProgramServices();
    m_ui = &InstallScriptedUi();
    RegisterWizardPages();
    SetEndProgramHandler([this](int status) { m_ended = status; });
}

void WizardRoadsTest::cleanupTestCase()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    qunsetenv("PXAUTHOR_RECORD");
    qunsetenv("PXAUTHOR_EXIT_AT_ONCE");
    m_drives.reset();
}

void WizardRoadsTest::StartWizard(const std::string& commandLine)
{
    // A road that ended the program leaves its last window behind here.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QTRY_VERIFY(VisibleWindows("frmWiz5").isEmpty() && VisibleWindows("frmDone").isEmpty());
    Settings() = WizardSettings{};
    m_ended.reset();
    m_ui->clear();
    SetCommandLineText(commandLine);
    QVERIFY(InitializeWizard(Settings()));
    QVERIFY(ShowWelcomePage());
}

// A title of the road's own, written by Finish's routines without the windows:
// the history list off and the bar on the left. The existing-title road so
// needs no other road to have run before it.
void WizardRoadsTest::MakeExistingTitle(const std::string& titleFile)
{
    Settings() = WizardSettings{};
    SetCommandLineText("");
    QVERIFY(InitializeWizard(Settings()));
    WizardSettings& s = Settings();
    s.TitleFile = titleFile;
    DeriveTitlePaths(s);
    s.HasHistory = false;
    s.ButtonLocation = 2;
    m_ui->clear();
    QVERIFY(BuildPlayerAndProject(FinishedProject(), Settings(), PlanFinish(Settings(), nullptr)));
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages().front().text.c_str());
    CloseProject(FinishedProject());
}

// Clicks a page's Next and waits until the page has gone.
void WizardRoadsTest::Next(const char* page, const char* button)
{
    QWidget* w = Window(page);
    QVERIFY2(w, page);
    auto* b = Control<QPushButton>(w, button);
    QVERIFY2(b && b->isEnabled(), button);
    QPointer<QWidget> guard(w);
    QTest::mouseClick(b, Qt::LeftButton);
    QTRY_VERIFY(guard.isNull() || !guard->isVisible());
}

void WizardRoadsTest::newTitleRoad()
{
    StartWizard("");
    QVERIFY(Settings().IsNewTitle);

    // Welcome page: Next opens the title name dialog; a new title in a new directory.
    m_ui->QueueAnswer(MsgResult::Yes);  // "Directory E:\Titles does not exist. Create now ?"
    ModalWatch name("frmTitleName", [](QWidget* dialog) {
        auto* text = Control<QLineEdit>(dialog, "txtTitleName");
        QTest::keyClicks(text, "E:\\Titles\\Shop");
        CLICK(dialog, QPushButton, "btnOK");
    });
    NEXT("frmStart", "btnNext");
    QVERIFY(name.fired());
    QCOMPARE(QString::fromStdString(Settings().TitleFile), QString("E:\\Titles\\Shop.PXA"));
    QCOMPARE(QString::fromStdString(m_ui->messages().at(0).caption), QString("Create Directory"));

    // Step 1: a splash picture.
    QWidget* wiz1 = Window("frmWiz1");
    QVERIFY(wiz1);
    CLICK(wiz1, QRadioButton, "optNotHome");
    QVERIFY(Control<QLineEdit>(wiz1, "txtSplashPage"));
    Control<QLineEdit>(wiz1, "txtSplashPage")->setText("E:\\Pictures\\Splash.bmp");
    NEXT("frmWiz1", "Command3");
    QCOMPARE(QString::fromStdString(Settings().SplashPageName), QString("E:\\Pictures\\Splash.bmp"));

    // Step 2: history list and printing off.
    QWidget* wiz2 = Window("frmWiz2");
    QVERIFY(wiz2);
    CLICK(wiz2, QCheckBox, "chkHistory");
    CLICK(wiz2, QCheckBox, "chkPrint");
    NEXT("frmWiz2", "btnNext");
    QVERIFY(!Settings().HasHistory);
    QVERIFY(!Settings().HasPrinting);

    // Step 3: the bar on the left.
    QWidget* wiz3 = Window("frmWiz3");
    QVERIFY(wiz3);
    auto* position = Control<QComboBox>(wiz3, "cbPosition");
    QVERIFY(position);
    position->setFocus();
    QTest::keyClick(position, Qt::Key_Down);
    QTest::keyClick(position, Qt::Key_Down);
    QCOMPARE(position->currentText(), QString("Left"));
    NEXT("frmWiz3", "btnNext");
    QCOMPARE(int(Settings().ButtonLocation), 2);

    // Step 4: the first line of the instructions made bold.
    QWidget* wiz4 = Window("frmWiz4");
    QVERIFY(wiz4);
    auto* rtf = Control<QTextEdit>(wiz4, "rtfOI");
    QVERIFY(rtf);
    QTextCursor cursor = rtf->textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    rtf->setTextCursor(cursor);
    rtf->setFocus();
    QTest::keyClick(rtf, Qt::Key_B, Qt::ControlModifier);
    NEXT("frmWiz4", "btnNext");
    QVERIFY(QString::fromStdString(Settings().OrderInstructions).startsWith("{\\rtf"));
    QVERIFY(QString::fromStdString(Settings().OrderInstructions).contains("\\b"));

    // Step 5: Finish, then the completion screen.
    QCOMPARE(Control<QLabel>(Window("frmWiz5"), "lblExplanation")->text(),
             QString("The title player is the Visual Basic application with which end users view your title's "
                     "contents.  It contains the menus and buttons that you chose earlier in the wizard."));
    m_ui->clear();
    NEXT("frmWiz5", "btnFinish");
    QTRY_VERIFY_WITH_TIMEOUT(Window("frmDone") != nullptr, 60000);
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages().front().text.c_str());

    const QString titles = QString::fromStdString(m_drives->host('E') + "/Titles");
    // The player project and its executable.
    const QString vbp = ReadHost(titles + "/Shop Player/Shop.VBP");
    QVERIFY(vbp.contains("ExeName32=\"E:\\Titles\\Shop.exe\""));
    QVERIFY(!QFile::exists(titles + "/Shop Player/CatPlayr.VBP"));
    const QString main = ReadHost(titles + "/Shop Player/CatPX.frm");
    QCOMPARE(FormProperty(main, "btnHome", "Left"), QString("30"));
    QCOMPARE(FormProperty(main, "btnHistory", "Visible"), QString("0"));
    QCOMPARE(FormProperty(main, "mnuPrintSetup", "Visible"), QString("0"));
    QCOMPARE(FormProperty(main, "mnuHelpTopics", "Visible"), QString("0"));
    QVERIFY(FormProperty(main, "mnuTextSearch", "Visible") != "0");
    QVERIFY(QFileInfo(titles + "/Shop.exe").isExecutable());
    QCOMPARE(ReadHost(titles + "/Shop.BMP"), ReadHost(QString::fromStdString(m_drives->host('E') + "/Pictures/Splash.bmp")));

    // The project database, read with sqlite3 itself.
    const QString pxa = titles + "/Shop.PXA";
    QCOMPARE(Query(pxa, "SELECT COUNT(*) FROM [Wizard Info]"), QString("1"));
    QCOMPARE(Query(pxa, "SELECT COUNT(*) FROM [Project Info]"), QString("1"));
    QCOMPARE(Query(pxa, "SELECT [Context String] FROM [Page Instances] ORDER BY [Page ID]"), QString("homepage\nItem1\nItem2"));
    QCOMPARE(Query(pxa, "SELECT [Context String] FROM Topics ORDER BY [Topic ID]"), QString("Instructions\nT1\nT2\nT3\nT4"));
    QCOMPARE(Query(pxa, "SELECT [File Name] FROM [Media Elements] ORDER BY ID"), QString("CATALOG.SHG\nITEM1.BMP\nITEM2.BMP"));
    QCOMPARE(Query(pxa, "SELECT [Has History], [Has Printing], [Button Location], [Splash Page Name] FROM [Wizard Info]"),
             QString("0|0|2|E:\\Pictures\\Splash.bmp"));
    const QString instructions = Query(pxa, "SELECT Text FROM Topics WHERE [Context String] = 'Instructions'");
    QVERIFY(instructions.startsWith("{\\rtf"));
    QVERIFY(instructions.contains("\\b"));
    QVERIFY(instructions.contains("GOTTA HAVE IT"));

    QCOMPARE(m_ui->busyChanges(), (std::vector<bool>{true, false}));
    QWidget* done = Window("frmDone");
    QCOMPARE(done->windowTitle(), QString("Wizard Complete"));
    QCOMPARE(Control<QLabel>(done, "lblCongratulations")->text(), QString("Congratulations"));
    QCOMPARE(Control<QLabel>(done, "Label1")->text(),
             QString("You now have a working title player, but only one or two pages.  The next step in creating your "
                     "title is to add the content and the connections between pages.  This process will take anywhere "
                     "from hours to weeks, depending on the size of your title and whether or not all the content has "
                     "been prepared.  You will use Pandrel Author's Title Manager to work with your content."));
    QCOMPARE(Control<QLabel>(done, "Label2")->text(),
             QString("You can rerun the wizard to make changes in the user interface at any time, simply  by choosing "
                     "Wizard from the opening screen of the Title Manager."));
    QCOMPARE(Control<QLabel>(done, "Label3")->text(),
             QString("You can make more substantial changes in the user interface with Visual Basic.  For example, you "
                     "can add custom menu functions or buttons, change the size of the panes, or change the color "
                     "scheme. For more information, see \"Customizing the Title Player\" in the documentation."));
    QCOMPARE(Control<QPushButton>(done, "Command3")->text(), QString("Exit"));
    QCOMPARE(Control<QPushButton>(done, "Command1")->text(), QString("See the Finished Title"));
    QCOMPARE(Control<QPushButton>(done, "Command2")->text(), QString("Start Title Manager"));
    QTest::keyClick(done, Qt::Key_Return);  // no default button: Enter ends nothing
    QVERIFY(!m_ended);

    // "See the Finished Title" is driven in FinishedTitleTest, with stand-ins
    // for the title compiler and the player.

    // "Start Title Manager" hands the title over from the authoring root and ends.
    QFile::remove(m_record);
    CLICK(Window("frmDone"), QPushButton, "Command2");
    QCOMPARE(m_ended, std::optional<int>(0));
    QTRY_VERIFY_WITH_TIMEOUT(ReadHost(m_record).count('\n') >= 2, 10000);
    QCOMPARE(ReadHost(m_record).split('\n').at(0), QString("E:\\Titles\\Shop.PXA"));
    QCOMPARE(ReadHost(m_record).split('\n').at(1), QString("P:\\"));

    // "Exit" on the completion screen ends the program.
    m_ended.reset();
    CLICK(Window("frmDone"), QPushButton, "Command3");
    QCOMPARE(m_ended, std::optional<int>(0));
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QTRY_VERIFY(Window("frmDone") == nullptr);
}

void WizardRoadsTest::existingTitleRoad()
{
    m_drives->mkdirs('E', "Existing");
    MakeExistingTitle("E:\\Existing\\Shop.PXA");
    if (QTest::currentTestFailed())
        return;
    const QString titles = QString::fromStdString(m_drives->host('E') + "/Existing");
    const QString pxa = titles + "/Shop.PXA";
    const QString pagesBefore = Query(pxa, "SELECT * FROM [Page Instances] ORDER BY [Page ID]");
    const QString panesBefore = Query(pxa, "SELECT * FROM Panes ORDER BY [Pane ID]");
    const QString mediaBefore = Query(pxa, "SELECT * FROM [Media Elements] ORDER BY ID");
    const QString samplesBefore = Query(pxa, "SELECT * FROM Topics WHERE [Context String] <> 'Instructions' ORDER BY [Topic ID]");
    const QString projectBefore = Query(pxa, "SELECT * FROM [Project Info]");
    const QString templatesBefore = Query(pxa, "SELECT * FROM Templates ORDER BY [Template ID]");
    QVERIFY(!pagesBefore.isEmpty());

    StartWizard("E:\\Existing\\Shop.PXA");
    QVERIFY(!Settings().IsNewTitle);
    QVERIFY(!Settings().HasHistory);
    QCOMPARE(int(Settings().ButtonLocation), 2);

    NEXT("frmStart", "btnNext");  // no title name dialog for a title given on the command line
    QVERIFY(VisibleWindows("frmTitleName").isEmpty());
    NEXT("frmWiz1", "Command3");
    QWidget* wiz2 = Window("frmWiz2");
    QVERIFY(wiz2);
    QVERIFY(Control<QCheckBox>(wiz2, "chkHistory") && !Control<QCheckBox>(wiz2, "chkHistory")->isChecked());
    CLICK(wiz2, QCheckBox, "chkHistory");  // history list back on
    NEXT("frmWiz2", "btnNext");
    NEXT("frmWiz3", "btnNext");
    NEXT("frmWiz4", "btnNext");
    QFile::remove(m_record);
    m_ui->clear();
    CLICK(Window("frmWiz5"), QPushButton, "btnFinish");
    QTRY_VERIFY_WITH_TIMEOUT(m_ended.has_value(), 60000);
    QCOMPARE(*m_ended, 0);
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages().front().text.c_str());
    QVERIFY(Window("frmDone") == nullptr);

    // The Title Manager's place, started from the authoring root with the unquoted title path.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record) && ReadHost(m_record).count('\n') >= 2, 10000);
    const QStringList record = ReadHost(m_record).split('\n');
    QCOMPARE(record.at(0), QString("E:\\Existing\\Shop.PXA"));
    QCOMPARE(record.at(1), QString("P:\\"));

    // Only Wizard Info, the Instructions topic and the template pane colours changed.
    QCOMPARE(Query(pxa, "SELECT * FROM [Page Instances] ORDER BY [Page ID]"), pagesBefore);
    QCOMPARE(Query(pxa, "SELECT * FROM Panes ORDER BY [Pane ID]"), panesBefore);
    QCOMPARE(Query(pxa, "SELECT * FROM [Media Elements] ORDER BY ID"), mediaBefore);
    QCOMPARE(Query(pxa, "SELECT * FROM Topics WHERE [Context String] <> 'Instructions' ORDER BY [Topic ID]"), samplesBefore);
    QCOMPARE(Query(pxa, "SELECT * FROM [Project Info]"), projectBefore);
    QCOMPARE(Query(pxa, "SELECT * FROM Templates ORDER BY [Template ID]"), templatesBefore);
    QCOMPARE(Query(pxa, "SELECT COUNT(*), [Has History] FROM [Wizard Info]"), QString("1|-1"));  // booleans are stored as -1 and 0
    QCOMPARE(Query(pxa, "SELECT DISTINCT NSRColor, SRColor, [BackGround Bitmap] FROM [Template Panes]"), QString("12648447|16777215|"));

    // The player was regenerated from the new choices.
    const QString main = ReadHost(titles + "/Shop Player/CatPX.frm");
    QVERIFY(FormProperty(main, "btnHistory", "Visible") != "0");
    QCOMPARE(FormProperty(main, "btnHome", "Left"), QString("30"));
    QVERIFY(QFileInfo(titles + "/Shop.exe").isExecutable());
}

// A player that cannot be built: the user is told, step 5 stays with every
// choice and its buttons, and Finish works when tried again.
void WizardRoadsTest::failedFinishStaysOnStepFive()
{
    StartWizard("");
    m_ui->QueueAnswer(MsgResult::Yes);  // create the directory
    ModalWatch name("frmTitleName", [](QWidget* dialog) {
        QTest::keyClicks(Control<QLineEdit>(dialog, "txtTitleName"), "E:\\Retry\\Gift Shop");
        CLICK(dialog, QPushButton, "btnOK");
    });
    NEXT("frmStart", "btnNext");
    NEXT("frmWiz1", "Command3");
    CLICK(Window("frmWiz2"), QCheckBox, "chkSelect");
    NEXT("frmWiz2", "btnNext");
    NEXT("frmWiz3", "btnNext");
    NEXT("frmWiz4", "btnNext");

    const QString emptyRegistry = QString::fromStdString(m_drives->host('E') + "/empty.reg");
    QFile(emptyRegistry).open(QIODevice::WriteOnly);
    qputenv("PANDREL_REGISTRY", emptyRegistry.toLocal8Bit());
    m_ui->clear();
    CLICK(Window("frmWiz5"), QPushButton, "btnFinish");
    qunsetenv("PANDREL_REGISTRY");
    QCOMPARE(m_ui->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Title Player Not Built"));
    QWidget* wiz5 = Window("frmWiz5");
    QVERIFY(wiz5);
    QVERIFY(Window("frmDone") == nullptr);
    QVERIFY(Control<QPushButton>(wiz5, "btnFinish")->isEnabled());
    QVERIFY(Control<QPushButton>(wiz5, "btnBack")->isEnabled());
    QVERIFY(Control<QPushButton>(wiz5, "btnCancel")->isEnabled());
    QVERIFY(!Settings().HasSelect);
    // The project is written all the same, with the choices of the pages.
    const QString pxa = QString::fromStdString(m_drives->host('E') + "/Retry/Gift Shop.PXA");
    QCOMPARE(Query(pxa, "SELECT [Has Select] FROM [Wizard Info]"), QString("0"));
    QCOMPARE(Query(pxa, "SELECT [Context String] FROM [Page Instances] ORDER BY [Page ID]"), QString("homepage\nItem1\nItem2"));
    QVERIFY(!QFile::exists(QString::fromStdString(m_drives->host('E') + "/Retry/Gift Shop.exe")));

    m_ui->clear();
    NEXT("frmWiz5", "btnFinish");
    QTRY_VERIFY_WITH_TIMEOUT(Window("frmDone") != nullptr, 60000);
    QVERIFY(m_ui->messages().empty());
    QCOMPARE(Query(pxa, "SELECT [Has Select] FROM [Wizard Info]"), QString("0"));
    QCOMPARE(Query(pxa, "SELECT COUNT(*) FROM [Page Instances]"), QString("3"));  // written anew, not twice
    QVERIFY(QFileInfo(QString::fromStdString(m_drives->host('E') + "/Retry/Gift Shop.exe")).isExecutable());
    Window("frmDone")->close();
}

// Next through the welcome page and steps 1 to 4 of a title given on the
// command line; on step 2 the history list is switched over.
void WizardRoadsTest::WalkToStepFive()
{
    NEXT("frmStart", "btnNext");
    NEXT("frmWiz1", "Command3");
    CLICK(Window("frmWiz2"), QCheckBox, "chkHistory");
    NEXT("frmWiz2", "btnNext");
    NEXT("frmWiz3", "btnNext");
    NEXT("frmWiz4", "btnNext");
    QVERIFY(Window("frmWiz5"));
}

// An existing title whose player cannot be built keeps the new choices in its
// project; the wizard stays on step 5 and hands the title over only after a
// Finish that built the player.
void WizardRoadsTest::existingTitleKeepsChoicesWhenThePlayerFails()
{
    m_drives->mkdirs('E', "Kept");
    MakeExistingTitle("E:\\Kept\\Shop.PXA");
    if (QTest::currentTestFailed())
        return;
    const QString pxa = QString::fromStdString(m_drives->host('E') + "/Kept/Shop.PXA");
    QCOMPARE(Query(pxa, "SELECT [Has History] FROM [Wizard Info]"), QString("0"));

    StartWizard("E:\\Kept\\Shop.PXA");
    WalkToStepFive();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(Settings().HasHistory);

    // A compiler that ends with a failure and a log.
    const QString tools = QString::fromStdString(m_drives->host('E') + "/BadTools");
    QDir().mkpath(tools);
    {
        QFile compiler(tools + "/vb32.exe");
        QVERIFY(compiler.open(QIODevice::WriteOnly));
        compiler.write("#!/bin/sh\necho 'CatPX.frm(3): the compiler is broken' > Shop.log\nexit 3\n");
    }
    QFile::setPermissions(tools + "/vb32.exe", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString registry = QString::fromStdString(m_drives->host('E') + "/bad.reg");
    {
        QFile reg(registry);
        QVERIFY(reg.open(QIODevice::WriteOnly));
        reg.write("[Programs]\r\nvb32.exe=E:\\BadTools\\vb32.exe\r\n");
    }
    qputenv("PANDREL_REGISTRY", registry.toLocal8Bit());
    QFile::remove(m_record);
    m_ui->clear();
    CLICK(Window("frmWiz5"), QPushButton, "btnFinish");
    qunsetenv("PANDREL_REGISTRY");
    QCOMPARE(m_ui->messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Title Player Not Built"));
    QVERIFY(QString::fromStdString(m_ui->messages()[0].text).contains("exit status 3"));
    QVERIFY(QString::fromStdString(m_ui->messages()[0].text).contains("the compiler is broken"));
    QVERIFY(!m_ended);
    QVERIFY(Window("frmWiz5"));
    QVERIFY(!QFile::exists(m_record));  // no hand-over to the Title Manager
    QCOMPARE(Query(pxa, "SELECT COUNT(*), [Has History] FROM [Wizard Info]"), QString("1|-1"));
    QCOMPARE(Query(pxa, "SELECT COUNT(*) FROM Topics WHERE [Topic Name] = 'INSTRUCTIONS'"), QString("1"));

    // With the compiler back, Finish builds the player and hands the title over.
    m_ui->clear();
    CLICK(Window("frmWiz5"), QPushButton, "btnFinish");
    QTRY_VERIFY_WITH_TIMEOUT(m_ended.has_value(), 60000);
    QCOMPARE(*m_ended, 0);
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages().front().text.c_str());
    QVERIFY(QFileInfo(QString::fromStdString(m_drives->host('E') + "/Kept/Shop.exe")).isExecutable());
    QCOMPARE(Query(pxa, "SELECT COUNT(*), [Has History] FROM [Wizard Info]"), QString("1|-1"));
}

// The ordering instructions topic renamed in the Title Manager is still the
// wizard's own and is replaced; a page that holds its context string stops
// Finish before anything is written, naming the page.
void WizardRoadsTest::instructionsTopicRenamedOrTaken()
{
    m_drives->mkdirs('E', "Renamed");
    MakeExistingTitle("E:\\Renamed\\Shop.PXA");
    if (QTest::currentTestFailed())
        return;
    const QString dir = QString::fromStdString(m_drives->host('E') + "/Renamed");
    const QString pxa = dir + "/Shop.PXA";
    const QString ours = "SELECT [Topic Name], [Context String] FROM Topics WHERE [Topic Name] = 'INSTRUCTIONS' OR "
                         "[Context String] = 'Instructions' OR [Context String] = 'OrderInfo'";
    Query(pxa, "UPDATE Topics SET [Context String] = 'OrderInfo', Text = '{\\rtf1\\ansi Call us at 555-0100.\\par}' "
               "WHERE [Topic Name] = 'INSTRUCTIONS'");
    QCOMPARE(Query(pxa, ours), QString("INSTRUCTIONS|OrderInfo"));

    // The renamed topic: its text is what step 4 shows, and Finish replaces it.
    StartWizard("E:\\Renamed\\Shop.PXA");
    QVERIFY(QString::fromStdString(Settings().OrderInstructions).contains("555-0100"));
    WalkToStepFive();
    if (QTest::currentTestFailed())
        return;
    m_ui->clear();
    CLICK(Window("frmWiz5"), QPushButton, "btnFinish");
    QTRY_VERIFY_WITH_TIMEOUT(m_ended.has_value(), 60000);
    QCOMPARE(*m_ended, 0);
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages().front().text.c_str());
    QCOMPARE(Query(pxa, ours), QString("INSTRUCTIONS|Instructions"));
    QVERIFY(Query(pxa, "SELECT Text FROM Topics WHERE [Topic Name] = 'INSTRUCTIONS'").contains("555-0100"));
    QCOMPARE(Query(pxa, "SELECT [Has History] FROM [Wizard Info]"), QString("-1"));

    // A page that took the context string: refused before the player or the project is touched.
    Query(pxa, "UPDATE Topics SET [Context String] = 'OrderInfo' WHERE [Topic Name] = 'INSTRUCTIONS'");
    Query(pxa, "UPDATE [Page Instances] SET [Context String] = 'INSTRUCTIONS', Title = 'Order Form' WHERE [Context String] = 'Item1'");
    const QString projectBefore = Query(pxa, "SELECT * FROM [Wizard Info]") + Query(pxa, "SELECT * FROM Topics ORDER BY [Topic ID]");
    const QString formBefore = ReadHost(dir + "/Shop Player/CatPX.frm");
    const QDateTime exeBefore = QFileInfo(dir + "/Shop.exe").lastModified();
    QVERIFY(exeBefore.isValid());

    StartWizard("E:\\Renamed\\Shop.PXA");
    WalkToStepFive();
    if (QTest::currentTestFailed())
        return;
    m_ui->clear();
    CLICK(Window("frmWiz5"), QPushButton, "btnFinish");
    QCOMPARE(m_ui->messages().size(), size_t(1));
    const QString message = QString::fromStdString(m_ui->messages()[0].text);
    QVERIFY2(message.contains("\"Order Form\"") && message.contains("context string Instructions"), qPrintable(message));
    QVERIFY(!m_ended);
    QWidget* wiz5 = Window("frmWiz5");
    QVERIFY(wiz5);
    QVERIFY(Control<QPushButton>(wiz5, "btnFinish")->isEnabled());
    QCOMPARE(Query(pxa, "SELECT * FROM [Wizard Info]") + Query(pxa, "SELECT * FROM Topics ORDER BY [Topic ID]"), projectBefore);
    QCOMPARE(ReadHost(dir + "/Shop Player/CatPX.frm"), formBefore);
    QCOMPARE(QFileInfo(dir + "/Shop.exe").lastModified(), exeBefore);
    wiz5->close();
}

QTEST_MAIN(WizardRoadsTest)
#include "WizardRoadsTest.moc"
