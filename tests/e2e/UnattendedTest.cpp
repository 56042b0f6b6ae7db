// Unattended runs of the staged wizard (no display, answers from a file),
// against the same choices made through the windows; every refused value;
// the answers written from a title and run again; the list of what Finish
// will do against what it then changes; the author's edits kept.
#include "app/WizardRecord.h"
#include "app/FinishWizard.h"
#include "app/InitializeWizard.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "platform/ui/ScriptedUi.h"
#include "app/WizardApp.h"
#include "app/PageRules.h"
#include "pages/WizardPages.h"
#include "project/ProjectDatabase.h"
#include "settings/WizardSettings.h"
#include "support/ModalWindows.h"
#include "support/TestDrives.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// A missing or unreadable file gives the same empty array as an empty one, so a caller that has to
// tell them apart needs a check of its own.
QByteArray ReadHost(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the missing parent folders first and replaces whatever the file held. No text mode is set,
// so line ends such as "\r\n" reach the disk as given. False means the file could not be opened or
// was written short.
bool WriteHost(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The project as sqlite3 dumps it, line by line, the times of day taken out.
QStringList Dump(const QString& pxa)
{
    QProcess p;
    // sqlite3 is looked up on the PATH, so the machine that runs the tests needs the command line
    // tool.
    p.start("sqlite3", {pxa, ".dump"});
    p.waitForFinished(20000);
    // Two projects made at different moments would differ in their stored times alone. Each quoted
    // literal such as '2001-02-03 04:05:06' becomes '<time>', quotes included, so that the dumps
    // can be compared whole.
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QRegularExpression("'\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d'"), "'<time>'")
        .split('\n');
}

// One query's rows as sqlite3 prints them ("a|b" a row).
QString Select(const QString& pxa, const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {pxa, sql});
    p.waitForFinished(20000);
    // Trimming takes off the final newline but no column: an empty first value still leaves its
    // bar, as in "|-1|0".
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Every file below a folder (relative name -> bytes).
std::map<QString, QByteArray> Files(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // Hidden files count too, but folders do not: a folder newly made and left empty does not show
    // in the result. Tests that care about one ask QDir::exists as well.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The keys are relative to the folder, so the trees of two different drives can be
        // compared with each other.
        files[QDir(folder).relativeFilePath(path)] = ReadHost(path);
    }
    return files;
}

// Every file below a folder with what tells a rewrite: bytes and change times.
std::map<QString, QString> Snapshot(const QString& folder)
{
    std::map<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The hash alone would miss a file written again with the same bytes. With the
        // modification and metadata change times in the state, such a rewrite counts as a change
        // too.
        files[QDir(folder).relativeFilePath(path)] =
            QCryptographicHash::hash(ReadHost(path), QCryptographicHash::Sha256).toHex() + " " +
            QString::number(info.lastModified().toMSecsSinceEpoch()) + " " +
            QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
    }
    return files;
}

// A name is reported when it is new, when its state differs, or when it is gone. The second loop
// takes just the names absent from after, so none comes twice. With before {a, b} and after {b
// rewritten, c} the result is a, b, c. It is sorted so that it can be compared directly with what
// Listed returns.
QStringList Changed(const std::map<QString, QString>& before, const std::map<QString, QString>& after)
{
    QStringList changed;
    for (const auto& [name, state] : after)
        if (!before.count(name) || before.at(name) != state)
            changed << name;
    for (const auto& [name, state] : before)
        if (!after.count(name))
            changed << name;
    changed.sort();
    return changed;
}

struct Run {
    // Stays -1 for a run that crashed or was killed, which matches neither the 0 nor the 2 that
    // the tests expect.
    int status = -1;
    QString out, err;
};

}  // namespace

// Qt Test runs the slots in the order they are declared, and here that order matters. The first
// test makes the titles on m_windowsDrive and m_answersDrive; writtenAnswersReproduceTheTitle
// compares against the first of them while it is still unedited;
// theWindowsKeepTheEditedFormAndSayIt then edits that title's form, so it has to come later.
class UnattendedTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answersGiveWhatTheWindowsGive();
    void everyAnswerReachesTheTitle();
    void refusedValuesWriteNothing();
    void writtenAnswersReproduceTheTitle();
    void previewListsWhatFinishChanges();
    void theWindowsKeepTheEditedFormAndSayIt();
    void cleanupTestCase();

private:
    // The staged wizard with E: mapped to drive, no display and no platform set.
    Run Tremlis(const QString& drive, const QStringList& args);
    QString NewDrive();
    QString Tremlis() const { return QString::fromStdString(StageRoot() + "/Wizards/Catalog/Tremlis"); }

    std::unique_ptr<TestDrives> m_drives;
    // Not owned: the address of the object that InstallScriptedUi returns by reference.
    ScriptedUi* m_ui = nullptr;
    // Holds the drives made by NewDrive and the answers files, and is the working directory of the
    // started wizards. It is deleted together with this object.
    QTemporaryDir m_work;
    QString m_windowsDrive;  // the title made through the windows
    QString m_answersDrive;  // the same through an answers file
    int m_drivesMade = 0;
};

void UnattendedTest::initTestCase()
{
    QVERIFY(!StageRoot().empty());
    QVERIFY(m_work.isValid());
    m_drives = std::make_unique<TestDrives>("E");
    // This process needs P: for the installation besides the E: of TestDrives, so the current
    // table is extended, not replaced. Tremlis() gives the started wizard the same P:, which lets
    // both roads see the installation under one path.
    DriveTable table = CurrentDriveTable();
    table['P'] = StageRoot();
    SetDriveTable(table);
    ChangeDrive('E');
    SetProgramIdentity("P:\\Wizards\\Catalog", "Tremlis");
    InstallProgramServices();
    m_ui = &InstallScriptedUi();
    RegisterWizardPages();
    // Does nothing on purpose: a wizard page that ends the program must not take the test process
    // with it.
    SetEndProgramHandler([](int) {});
    // Set in this process's environment, and so also passed to the wizards that Tremlis() starts,
    // since it copies that environment.
    qputenv("PXAUTHOR_EXIT_AT_ONCE", "1");
}

// The windows and the finished project are closed first, while the drive table set up for them
// still stands; m_drives goes last.
void UnattendedTest::cleanupTestCase()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    CloseProject(FinishedProject());
    m_drives.reset();
}

// Each call gives a new folder, drive1, drive2 and so on, so no test finds another's files unless
// it keeps the path. The picture is there for answers that name E:\Pictures\Splash.bmp. No Titles
// folder is made, so the first title under E:\Titles meets the question whether to create it.
QString UnattendedTest::NewDrive()
{
    const QString dir = m_work.filePath("drive" + QString::number(++m_drivesMade));
    QDir().mkpath(dir + "/Pictures");
    QFile::copy(QString::fromStdString(StageRoot() + "/Resources/ITEM2.BMP"), dir + "/Pictures/Splash.bmp");
    return dir;
}

// Runs the staged program to its end and collects its exit status and both output streams. A run
// that outlasts the limit is killed and reported through err, so callers need only check status
// and print err.
Run UnattendedTest::Tremlis(const QString& drive, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these three the program can find no display through the environment, and no platform
    // plugin chosen for the tests can help it along.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    // The installation on P:, as the windows road of this process sees it.
    env.insert("PANDREL_DRIVES", "E=" + drive + ";P=" + QString::fromStdString(StageRoot()));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_work.path());
    p.start(Tremlis(), args);
    Run run;
    // A sanitizer build on a loaded machine is slow: the limit is generous,
    // and one that passes ends the wizard and says what it had written.
    const bool ended = p.waitForFinished(240000);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    run.status = ended && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    // Qt's own QStandardPaths warnings depend on the machine, so they are taken out and do not
    // clutter the messages shown when a check fails.
    run.err = QString::fromUtf8(p.readAllStandardError()).remove(QRegularExpression("QStandardPaths:[^\\n]*\\n"));
    if (!ended)
        run.err = "the wizard did not end within 240 s; it had written:\n" + run.out + run.err;
    return run;
}

// A macro and not a function, because QVERIFY returns from the function it stands in: here a
// failure leaves the calling test at once and is reported at the caller's line. The click may
// delete the window as well as hide it, so a QPointer watches it; a plain pointer could dangle
// while QTRY_VERIFY handles events and waits.
#define NEXT(page, button)                                          \
    do {                                                            \
        QWidget* w_ = Window(page);                                 \
        QVERIFY2(w_, page);                                         \
        auto* b_ = Control<QPushButton>(w_, button);                \
        QVERIFY2(b_ && b_->isEnabled(), button);                    \
        QPointer<QWidget> guard_(w_);                               \
        QTest::mouseClick(b_, Qt::LeftButton);                      \
        QTRY_VERIFY(guard_.isNull() || !guard_->isVisible());       \
    } while (0)

void UnattendedTest::answersGiveWhatTheWindowsGive()
{
    // Through the windows, on drive E of this process.
    m_windowsDrive = NewDrive();
    DriveTable table = CurrentDriveTable();
    table['E'] = m_windowsDrive.toStdString();
    SetDriveTable(table);
    ChangeDrive('E');
    // The settings are shared by the whole process, so they start from a new title's values and an
    // empty command line.
    Settings() = WizardSettings{};
    SetCommandLineText("");
    QVERIFY(InitializeWizard(Settings()));
    QVERIFY(ShowWelcomePage());
    m_ui->clear();
    // The answer and the watch on the title name dialog are set up before the click on Next: the
    // dialog is modal, so the test gets no turn of its own until it has closed.
    m_ui->QueueAnswer(MsgResult::Yes);  // "Directory E:\Titles does not exist. Create now ?"
    ModalWatch name("frmTitleName", [](QWidget* dialog) {
        Control<QLineEdit>(dialog, "txtTitleName")->setText("E:\\Titles\\Shop");
        QTest::mouseClick(Control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    NEXT("frmStart", "btnNext");
    QVERIFY(name.fired());
    // A click goes to the widget's centre by default, which can lie beyond the text of a wide
    // button, where it does not react. The point 8, 8 is near the mark at the left.
    QTest::mouseClick(Control<QRadioButton>(Window("frmWiz1"), "optNotHome"), Qt::LeftButton, {}, QPoint(8, 8));
    Control<QLineEdit>(Window("frmWiz1"), "txtSplashPage")->setText("E:\\Pictures\\Splash.bmp");
    NEXT("frmWiz1", "Command3");
    // The boxes start checked for a new title, so one click each turns them off, the counterpart
    // of the three "= no" lines in the answers file below.
    for (const char* box : {"chkHistory", "chkPrint", "chkKeyword"})
        QTest::mouseClick(Control<QCheckBox>(Window("frmWiz2"), box), Qt::LeftButton, {}, QPoint(8, 8));
    NEXT("frmWiz2", "btnNext");
    // Entry 2, counted from 0, has to be the same choice as "Button bar position = Left" below, or
    // the two dumps differ.
    Control<QComboBox>(Window("frmWiz3"), "cbPosition")->setCurrentIndex(2);
    NEXT("frmWiz3", "btnNext");
    NEXT("frmWiz4", "btnNext");
    auto* list = Control<QListWidget>(Window("frmWiz5"), "lstFinishPreview");
    QVERIFY(list);
    // Read before Finish is clicked, since the page and its list are gone afterwards.
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    NEXT("frmWiz5", "btnFinish");
    QTRY_VERIFY_WITH_TIMEOUT(Window("frmDone") != nullptr, 60000);
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    // Closed before sqlite3 opens the same project file from a process of its own.
    CloseProject(FinishedProject());

    // The same choices through an answers file, on a drive of their own.
    m_answersDrive = NewDrive();
    const QString answers = m_work.filePath("shop.txt");
    // Just the choices changed in the windows are named; the others rely on both roads starting
    // from the same values for a new title.
    QVERIFY(WriteHost(answers, "# the shop\n"
                               "Title = E:\\Titles\\Shop\n"
                               "Create directory = yes\n"
                               "Splash screen = E:\\Pictures\\Splash.bmp\n"
                               "History list = no\n"
                               "Print = no\n"
                               "Keyword index = no\n"
                               "Button bar position = Left\n"));
    const Run dry = Tremlis(m_answersDrive, {"--answers", answers, "--dry-run"});
    QCOMPARE(dry.status, 0);
    QStringList printed = dry.out.split('\n', Qt::SkipEmptyParts);
    // Keeps the lines after the heading. If the heading is absent, indexOf gives -1 and mid(0)
    // keeps the whole output, which the failed comparison then prints.
    printed = printed.mid(printed.indexOf("What Finish will do:") + 1);
    QCOMPARE(printed, shown);  // step 5 and a dry run list the same
    QVERIFY(!QDir(m_answersDrive + "/Titles").exists());

    const Run run = Tremlis(m_answersDrive, {"--answers", answers});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(run.out.contains("Initializing Project Database"));
    QVERIFY(run.out.contains("Loading Pages"));
    QVERIFY(run.out.contains("step 1 of"));

    // Each folder was E: to the run that filled it, so the paths stored in the projects and player
    // files agree although the host folders differ.
    const QString a = m_windowsDrive + "/Titles", b = m_answersDrive + "/Titles";
    QCOMPARE(Dump(b + "/Shop.PXA"), Dump(a + "/Shop.PXA"));
    // Two empty dumps would also be equal; finding the picture's path shows that the project was
    // really read.
    QVERIFY(Dump(a + "/Shop.PXA").join("\n").contains("'E:\\Pictures\\Splash.bmp'"));
    QCOMPARE(Files(b + "/Shop Player"), Files(a + "/Shop Player"));
    QCOMPARE(ReadHost(b + "/Shop.BMP"), ReadHost(a + "/Shop.BMP"));
    QVERIFY(QFileInfo(b + "/Shop.exe").isExecutable());
}

// Each answer that differs from a new title's value, stored, generated and
// written back; then each changed again on the title and named by a dry run.
void UnattendedTest::everyAnswerReachesTheTitle()
{
    const QString drive = NewDrive();
    // The blank in the name is deliberate: the path has to come through the answers file, the
    // project, the copy and the generated form in one piece.
    QVERIFY(WriteHost(drive + "/Help/Shop Help.HLP", "help"));
    const QString answers = m_work.filePath("every.txt");
    QVERIFY(WriteHost(answers, "Title = E:\\Titles\\Shop\n"
                               "Create directory = yes\n"
                               "Splash screen = E:\\Pictures\\Splash.bmp\n"
                               "Full-text search = no\nKeyword index = no\nBrowse sequences = no\nHistory list = no\n"
                               "Backtrack = no\nPrint = no\nCopy = no\nHelp = yes\n"
                               "Help file = E:\\Help\\Shop Help.HLP\n"
                               "Menu bar = no\n"
                               "Button bar position = right\n"));
    const Run run = Tremlis(drive, {"--answers", answers});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString pxa = drive + "/Titles/Shop.PXA";
    // In the row, -1 stands for yes and 0 for no, in the order of the columns asked for. So the
    // seven zeros run from search to copy, -1 is Help, the 0 after the path is the menu bar, the
    // next -1 is the button bar, which the answers leave out, and 3 is the position Right.
    QCOMPARE(Select(pxa, "SELECT [Splash Page Name], [Has Search], [Has Keyword], [Has Browse], [Has History], "
                        "[Has Back], [Has Printing], [Has Select], [Has Help], [Help File Name], [Has Menus], "
                        "[Has Buttons], [Button Location] FROM [Wizard Info]"),
             QString("E:\\Pictures\\Splash.bmp|0|0|0|0|0|0|0|-1|E:\\Help\\Shop Help.HLP|0|-1|3"));
    QCOMPARE(ReadHost(drive + "/Titles/Shop Help.HLP"), QByteArray("help"));
    const QByteArray form = ReadHost(drive + "/Titles/Shop Player/CatPX.frm");
    // The help file was copied beside the title, and the form names it without a folder.
    QVERIFY2(form.contains("\"Shop Help.HLP\""), form.constData());

    const QString written = m_work.filePath("every.answers");
    const Run back = Tremlis(drive, {"--write-answers", written, "E:\\Titles\\Shop"});
    QVERIFY2(back.status == 0, qPrintable(back.err));
    const QByteArray text = ReadHost(written);
    // The position was given as "right" and comes back as "Right": the written file uses the
    // wizard's own spelling, not that of the first answers.
    for (const char* line : {"Button bar position = Right\n", "Help file = E:\\Help\\Shop Help.HLP\n", "Copy = no\n",
                             "Help = yes\n", "Menu bar = no\n"})
        QVERIFY2(text.contains(line), qPrintable(QString(line) + " in\n" + text));

    // Each answer changed back names its change; Finish then stores it.
    QVERIFY(WriteHost(answers, "Update = yes\nSplash screen =\nFull-text search = yes\nKeyword index = yes\n"
                               "Browse sequences = yes\nHistory list = yes\nBacktrack = yes\nPrint = yes\n"
                               "Copy = yes\nHelp = no\nHelp file =\nMenu bar = yes\nButton bar position = Bottom\n"));
    // These answers name no title, so it comes from the command line. The dry run must come before
    // the real one, which stores the values and leaves no difference to list.
    const Run dry = Tremlis(drive, {"--answers", answers, "E:\\Titles\\Shop", "--dry-run"});
    QCOMPARE(dry.status, 0);
    QStringList changes;
    for (const QString& line : dry.out.split('\n'))
        if (line.startsWith("change  "))
            changes << line;
    QCOMPARE(changes, (QStringList{"change  Splash screen: E:\\Pictures\\Splash.bmp -> (none)",
                                   "change  Full-text search: no -> yes", "change  Keyword index: no -> yes",
                                   "change  Browse sequences: no -> yes", "change  History list: no -> yes",
                                   "change  Backtrack: no -> yes", "change  Print: no -> yes", "change  Copy: no -> yes",
                                   "change  Help: yes -> no", "change  Help file: E:\\Help\\Shop Help.HLP -> (none)",
                                   "change  Menu bar: no -> yes", "change  Button bar position: Right -> Bottom"}));
    const Run update = Tremlis(drive, {"--answers", answers, "E:\\Titles\\Shop"});
    QVERIFY2(update.status == 0, qPrintable(update.err));
    // The row begins with a bar because the splash screen name is now empty, and the two bars
    // after the 0 for Help enclose the empty help file name. The final 1 is the position Bottom.
    QCOMPARE(Select(pxa, "SELECT [Splash Page Name], [Has Search], [Has Keyword], [Has Browse], [Has History], "
                        "[Has Back], [Has Printing], [Has Select], [Has Help], [Help File Name], [Has Menus], "
                        "[Has Buttons], [Button Location] FROM [Wizard Info]"),
             QString("|-1|-1|-1|-1|-1|-1|-1|0||-1|-1|1"));
}

void UnattendedTest::refusedValuesWriteNothing()
{
    struct Case {
        // Names the case when a check fails, as all cases share the same lines of code.
        const char* what;
        QByteArray answers;
        // Only a part of the error output, looked for anywhere in it.
        QString message;
    };
    // Put before most wrong answers, so that the title and its folder are settled and the line
    // added is the one thing left to refuse.
    const QByteArray title = "Title = E:\\Titles\\Shop\nCreate directory = yes\n";
    const std::vector<Case> cases = {
        {"title name", "Title = E:\\Titles\\..\\Shop\n", "is not a valid title name"},
        {"missing picture", title + "Splash screen = E:\\Pictures\\Gone.bmp\n",
         "The splash screen picture E:\\Pictures\\Gone.bmp does not exist."},
        {"both bars off", title + "Menu bar = no\nButton bar = no\n", kNoBarsText},
        {"position", title + "Button bar position = Middle\n", "must be Top, Bottom, Left or Right"},
        {"yes or no", title + "Print = maybe\n", "must be yes or no"},
        {"unknown answer", title + "Colour = red\n", "is no answer"},
        {"missing help file", title + "Help = yes\nHelp file = E:\\Gone.HLP\n", "The help file E:\\Gone.HLP does not exist."},
        {"missing instructions", title + "Ordering instructions = gone.rtf\n", "cannot be read"},
        {"no title", "Print = no\n", "names no title"},
        {"directory unanswered", "Title = E:\\Titles\\Shop\n", "Directory E:\\Titles does not exist. Create now ?"},
        {"directory refused", "Title = E:\\Titles\\Shop\nCreate directory = no\n",
         "Directory E:\\Titles does not exist. Create now ?"},
        {"drive", "Title = Q:\\Shop\n", "Please enter a valid drive."},
    };
    for (const Case& c : cases) {
        // A new drive for each case, so that nothing left by one can hide or cause a failure in
        // the next.
        const QString drive = NewDrive();
        const auto before = Files(drive);
        const QString answers = m_work.filePath("refused.txt");
        QVERIFY(WriteHost(answers, c.answers));
        const Run run = Tremlis(drive, {"--answers", answers});
        QVERIFY2(run.status == 2, c.what);
        QVERIFY2(run.err.contains(c.message), qPrintable(QString(c.what) + ": " + run.err));
        QVERIFY2(Files(drive) == before, c.what);
        // Files() lists no folders, so an empty Titles left behind would pass the comparison
        // above.
        QVERIFY2(!QDir(drive + "/Titles").exists(), c.what);
    }

    // An existing project without an answer to the overwrite question is left as it was.
    const QString drive = NewDrive();
    // The text is no database, so any attempt to open or replace it would show in the bytes; the
    // file only has to exist for the question to arise.
    QVERIFY(WriteHost(drive + "/Titles/Shop.PXA", "the author's project"));
    const QString answers = m_work.filePath("exists.txt");
    QVERIFY(WriteHost(answers, "Title = E:\\Titles\\Shop\n"));
    const Run run = Tremlis(drive, {"--answers", answers});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("File already exists. Overwrite with new project?"), qPrintable(run.err));
    QCOMPARE(ReadHost(drive + "/Titles/Shop.PXA"), QByteArray("the author's project"));
    // Neither a player folder's files nor any copy may have appeared beside the project.
    QCOMPARE(Files(drive + "/Titles").size(), size_t(1));
}

void UnattendedTest::writtenAnswersReproduceTheTitle()
{
    // The first test sets this after the windows have finished their title, so it also shows that
    // the title on m_windowsDrive, used below, was made.
    QVERIFY(!m_answersDrive.isEmpty());
    // The answers written from the title made through the windows ...
    const QString answers = m_work.filePath("written/shop.answers");
    QDir().mkpath(m_work.filePath("written"));
    const Run written = Tremlis(m_windowsDrive, {"--write-answers", answers, "E:\\Titles\\Shop"});
    QVERIFY2(written.status == 0, qPrintable(written.err));
    QVERIFY(QFile::exists(answers + ".rtf"));
    // ... make it again on a fresh drive, and under another name beside it.
    const QString fresh = NewDrive();
    // The fresh drive has no Titles folder, so even a dry run stops at the open question, with the
    // status of a refusal.
    const Run again = Tremlis(fresh, {"--answers", answers, "--dry-run"});
    QVERIFY2(again.err.contains("Directory E:\\Titles does not exist. Create now ?"), qPrintable(again.err));
    QCOMPARE(again.status, 2);  // the written file answers no question
    {
        // Appended, so that the answers the wizard wrote stay exactly as they are and just the
        // missing one is added.
        QFile f(answers);
        QVERIFY(f.open(QIODevice::Append));
        f.write("Create directory = yes\n");
    }
    const Run run = Tremlis(fresh, {"--answers", answers});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString a = m_windowsDrive + "/Titles", c = fresh + "/Titles";
    QCOMPARE(Dump(c + "/Shop.PXA"), Dump(a + "/Shop.PXA"));
    QCOMPARE(Files(c + "/Shop Player"), Files(a + "/Shop Player"));

    // The title on the command line takes the place of the one in the answers file, so the same
    // answers serve for a second title in the same folder.
    const Run other = Tremlis(fresh, {"--answers", answers, "E:\\Titles\\Outlet", "--build"});
    QVERIFY2(other.status == 0, qPrintable(other.err));
    QVERIFY(QFileInfo(c + "/Outlet.exe").isExecutable());
    QVERIFY2(other.out.contains("Creating RTF Files..."), qPrintable(other.out));
    // QFileInfo gives size 0 for a missing file, so this checks both that the file exists and that
    // it has content.
    QVERIFY(QFileInfo(c + "/Outlet.P14").size() > 0);  // the title build ran the title compiler
    // The path must be the one under E:, as the wizard knows it, and not the host folder behind
    // the drive.
    QVERIFY(ReadHost(c + "/Outlet Player/Outlet.VBP").contains("ExeName32=\"E:\\Titles\\Outlet.exe\""));
    QCOMPARE(Dump(c + "/Shop.PXA"), Dump(a + "/Shop.PXA"));  // the first title is untouched
}

// The paths a dry run names, as host names relative to the drive.
static QStringList Listed(const QString& out)
{
    QStringList paths;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        // Takes one path from each line. For "keep    E:\Titles\A.frm as E:\Titles\A.frm.mine" the
        // greedy ".* as " skips the first path, because the copy is the new file, and group 2 is
        // "Titles\A.frm.mine". A note in brackets at the end is cut off, so a path with an opening
        // bracket would not match. Lines that begin with "change" are passed over.
        static const QRegularExpression item("^(create|replace|delete|keep)\\s+(?:.* as )?E:\\\\([^(]*?)( \\(.*)?$");
        const QRegularExpressionMatch m = item.match(line);
        if (m.hasMatch())
            paths << QString(m.captured(2)).replace('\\', '/');
    }
    paths.sort();
    return paths;
}

void UnattendedTest::previewListsWhatFinishChanges()
{
    const QString drive = NewDrive();
    const QString answers = m_work.filePath("preview.txt");
    QVERIFY(WriteHost(answers, "Title = E:\\Titles\\Shop\nCreate directory = yes\nSplash screen = E:\\Pictures\\Splash.bmp\n"));

    // A new title.
    auto before = Snapshot(drive);
    Run dry = Tremlis(drive, {"--answers", answers, "--dry-run"});
    QCOMPARE(dry.status, 0);
    // Even the change times must be the same, so a dry run may not rewrite a file with its own
    // bytes either.
    QCOMPARE(Snapshot(drive), before);
    Run run = Tremlis(drive, {"--answers", answers});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Equality works both ways: a file changed but not listed fails, and so does one listed but
    // not changed.
    QCOMPARE(Listed(dry.out), Changed(before, Snapshot(drive)));

    // The existing title, its main form edited by the author, the splash screen dropped.
    const QString form = drive + "/Titles/Shop Player/CatPX.frm";
    // One line more than the wizard generated is enough to make the form count as edited.
    const QByteArray edited = ReadHost(form) + "' my own line\r\n";
    QVERIFY(WriteHost(form, edited));
    QVERIFY(WriteHost(answers, "Update = yes\nSplash screen =\nPrint = no\n"));
    // Taken after the test's own edit, which would otherwise show up among the wizard's changes.
    before = Snapshot(drive);
    dry = Tremlis(drive, {"--answers", answers, "E:\\Titles\\Shop", "--dry-run"});
    QCOMPARE(dry.status, 0);
    QVERIFY2(dry.out.contains("change  Print: yes -> no"), qPrintable(dry.out));
    QVERIFY(dry.out.contains("change  Splash screen: E:\\Pictures\\Splash.bmp -> (none)"));
    QVERIFY(dry.out.contains("delete  E:\\Titles\\Shop.BMP"));
    QVERIFY(dry.out.contains("CatPX.frm.mine"));
    QCOMPARE(Snapshot(drive), before);
    run = Tremlis(drive, {"--answers", answers, "E:\\Titles\\Shop"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(Listed(dry.out), Changed(before, Snapshot(drive)));
    // The author's version is in the copy byte for byte, while the form itself has been generated
    // anew.
    QCOMPARE(ReadHost(form + ".mine"), edited);
    QVERIFY(!ReadHost(form).contains("my own line"));
    QVERIFY2(run.out.contains("CatPX.frm as CatPX.frm.mine"), qPrintable(run.out));

    // Unedited, nothing more is kept.
    run = Tremlis(drive, {"--answers", answers, "E:\\Titles\\Shop"});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(!run.out.contains(".mine"));
    // The star after .mine would also catch a second copy under a longer name; the first copy must
    // be the only one.
    QStringList mine = QDir(drive + "/Titles/Shop Player").entryList({"*.mine*"}, QDir::Files);
    QCOMPARE(mine, QStringList{"CatPX.frm.mine"});
}

// The title made through the windows, its main form edited, run again on it
// through the windows: step 5 names the copy, Finish keeps it and says so.
void UnattendedTest::theWindowsKeepTheEditedFormAndSayIt()
{
    QVERIFY(!m_windowsDrive.isEmpty());
    // E: of this process is pointed at the drive of the first test again, whatever the table held
    // in between.
    DriveTable table = CurrentDriveTable();
    table['E'] = m_windowsDrive.toStdString();
    SetDriveTable(table);
    ChangeDrive('E');
    const QString form = m_windowsDrive + "/Titles/Shop Player/CatPX.frm";
    // With no copy there beforehand, the one found at the end must come from this run.
    QVERIFY(!QFile::exists(form + ".mine"));
    const QByteArray edited = ReadHost(form) + "' a button of my own\r\n";
    QVERIFY(WriteHost(form, edited));

    Settings() = WizardSettings{};
    // The existing title is named on the command line, so Next on the first page is clicked with
    // no answer queued and no watch for the title name dialog. The pages after it are passed
    // without a change.
    SetCommandLineText("E:\\Titles\\Shop.PXA");
    QVERIFY(InitializeWizard(Settings()));
    QVERIFY(ShowWelcomePage());
    // Messages from starting up are dropped, because the check below looks at the first one in the
    // list.
    m_ui->clear();
    NEXT("frmStart", "btnNext");
    NEXT("frmWiz1", "Command3");
    NEXT("frmWiz2", "btnNext");
    NEXT("frmWiz3", "btnNext");
    NEXT("frmWiz4", "btnNext");
    auto* list = Control<QListWidget>(Window("frmWiz5"), "lstFinishPreview");
    QVERIFY(list);
    QVERIFY(!list->findItems("keep    E:\\Titles\\Shop Player\\CatPX.frm as E:\\Titles\\Shop Player\\CatPX.frm.mine",
                             Qt::MatchStartsWith)
                 .isEmpty());
    // Finish hands the title to the Title Manager and ends (here: stays).
    QTest::mouseClick(Control<QPushButton>(Window("frmWiz5"), "btnFinish"), Qt::LeftButton);
    // The message is awaited instead of the window closing, as NEXT would do. Once it is there,
    // the copy and the new form are expected on the disk.
    QTRY_VERIFY_WITH_TIMEOUT(!m_ui->messages().empty(), 60000);
    QVERIFY2(QString::fromStdString(m_ui->messages().front().text).contains("CatPX.frm as CatPX.frm.mine"),
             m_ui->messages().front().text.c_str());
    QCOMPARE(ReadHost(form + ".mine"), edited);
    QVERIFY(!ReadHost(form).contains("a button of my own"));
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    CloseProject(FinishedProject());
}

// Makes a QApplication, which the pages shown in this process need; the wizards started by
// Tremlis() do without a display.
QTEST_MAIN(UnattendedTest)
#include "UnattendedTest.moc"
