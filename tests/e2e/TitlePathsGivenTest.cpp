// Paths given to the wizard from outside: an answers file written under a
// relative path with a folder, an instructions file of another's beside it
// left alone, a title path with a line break refused before anything is
// made, and the title handed to the Title Manager as one argument.
#include "app/FinishWizard.h"
#include "app/TitleName.h"
#include "platform/Process.h"
#include "platform/WinPath.h"
#include "platform/ui/ScriptedUi.h"
#include "settings/WizardSettings.h"
#include "support/TestDrives.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    QString out, err;
};

QByteArray ReadHost(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteHost(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

class TitlePathsGivenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answersWrittenUnderARelativePathWithAFolder();
    void anInstructionsFileOfAnothersIsNotReplaced();
    void aTitlePathWithALineBreakIsRefused();
    void theTitleManagerGetsTheTitleAsOneArgument();

private:
    Run Tremlis(const QStringList& args);
    QString Drive() const { return m_work.filePath("drive"); }
    QTemporaryDir m_work;
};

void TitlePathsGivenTest::initTestCase()
{
    QVERIFY(!StageRoot().empty());
    QVERIFY(m_work.isValid());
    QVERIFY(QDir().mkpath(Drive()));
    QVERIFY(WriteHost(m_work.filePath("shop.txt"), "Title = E:\\Titles\\Shop\nCreate directory = yes\n"));
    const Run made = Tremlis({"--answers", "shop.txt"});
    QVERIFY2(made.status == 0, qPrintable(made.err));
}

Run TitlePathsGivenTest::Tremlis(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("PANDREL_DRIVES", "E=" + Drive());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_work.path());
    p.start(QString::fromStdString(StageRoot() + "/Wizards/Catalog/Tremlis"), args);
    Run run;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        run.err = "the wizard did not end within 120 s";
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err += QString::fromUtf8(p.readAllStandardError()).remove(QRegularExpression("QStandardPaths:[^\\n]*\\n"));
    return run;
}

// "wa/out.txt" is taken in the directory the run starts in (it used to fail
// with "Path not found: wa/out.txt.rtf"), and the answers read back from
// there give the same title.
void TitlePathsGivenTest::answersWrittenUnderARelativePathWithAFolder()
{
    QVERIFY(QDir().mkpath(m_work.filePath("wa")));
    const Run written = Tremlis({"--write-answers", "wa/out.txt", "E:\\Titles\\Shop"});
    QVERIFY2(written.status == 0, qPrintable(written.err));
    const QByteArray answers = ReadHost(m_work.filePath("wa/out.txt"));
    QVERIFY2(answers.contains("Title = E:\\Titles\\Shop.PXA\n"), answers.constData());
    QVERIFY2(answers.contains("Ordering instructions = out.txt.rtf\n"), answers.constData());
    QVERIFY(!ReadHost(m_work.filePath("wa/out.txt.rtf")).isEmpty());

    // Written again over its own earlier copy, and read from the same place.
    const Run again = Tremlis({"--write-answers", "wa/out.txt", "E:\\Titles\\Shop"});
    QVERIFY2(again.status == 0, qPrintable(again.err));
    const Run dry = Tremlis({"--answers", "wa/out.txt", "E:\\Titles\\Outlet", "--dry-run"});
    QVERIFY2(dry.status == 0, qPrintable(dry.err));
}

// Beside an absolute answers path, an ".rtf" that this answers file did not
// write is left as it is (it used to be overwritten without a word).
void TitlePathsGivenTest::anInstructionsFileOfAnothersIsNotReplaced()
{
    const QString answers = m_work.filePath("mine/order.txt");
    QVERIFY(WriteHost(answers + ".rtf", "{\\rtf1 someone's own letter}"));
    const Run refused = Tremlis({"--write-answers", answers, "E:\\Titles\\Shop"});
    QCOMPARE(refused.status, 2);
    QVERIFY2(refused.err.contains("order.txt.rtf exists and is not its ordering instructions"), qPrintable(refused.err));
    QVERIFY2(refused.err.contains("nothing has been written"), qPrintable(refused.err));
    QCOMPARE(ReadHost(answers + ".rtf"), QByteArray("{\\rtf1 someone's own letter}"));
    QVERIFY(!QFile::exists(answers));
}

// A line break in the title's path would split the player project file's
// ExeName32 line: refused from an answers file, from the command line and on
// the title name page, with nothing made.
void TitlePathsGivenTest::aTitlePathWithALineBreakIsRefused()
{
    const QString answers = m_work.filePath("broken.txt");
    QVERIFY(WriteHost(answers, "Title = E:\\Titles\\Sh\rop\nCreate directory = yes\n"));
    const QStringList before = QDir(Drive() + "/Titles").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QStringList& args :
         {QStringList{"--answers", answers}, QStringList{"--answers", "shop.txt", "E:\\Titles\\Sh\nop"}}) {
        const Run run = Tremlis(args);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(kControlCharacterText), qPrintable(run.err));
        QCOMPARE(QDir(Drive() + "/Titles").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // The title name page's OK, with a name a file dialog gave.
    TestDrives drives("E");
    ScriptedUi& ui = InstallScriptedUi();
    WizardSettings s;
    s.AuthorRootDir = "E:\\";
    QCOMPARE(int(CommitTitleFile(s, "E:\\Titles\\New\nShop.PXA")), int(TitleNameOutcome::StayOpen));
    QCOMPARE(ui.messages().size(), size_t(1));
    QCOMPARE(QString::fromStdString(ui.messages()[0].text), QString(kControlCharacterText));
    QCOMPARE(QString::fromStdString(ui.messages()[0].caption), QString("File name error"));
    QCOMPARE(s.TitleFile, std::string());
    QVERIFY(!drives.exists('E', "Titles"));
}

// A title path with two blanks in a row reaches the Title Manager whole.
void TitlePathsGivenTest::theTitleManagerGetsTheTitleAsOneArgument()
{
    const QString record = m_work.filePath("pxauthor.txt");
    qputenv("PXAUTHOR_RECORD", record.toLocal8Bit());
    qputenv("PXAUTHOR_EXIT_AT_ONCE", "1");
    WizardSettings s;
    s.AuthorRootDir = WindowsFromHost(StageRoot());
    s.TitleFile = "E:\\My  Titles\\Shop  Two.PXA";
    InstallScriptedUi();
    QVERIFY(StartTitleManager(s));
    QTRY_VERIFY_WITH_TIMEOUT(ReadHost(record).count('\n') >= 2, 20000);
    qunsetenv("PXAUTHOR_RECORD");
    qunsetenv("PXAUTHOR_EXIT_AT_ONCE");
    QCOMPARE(QString::fromUtf8(ReadHost(record)).split('\n').value(0), QString("E:\\My  Titles\\Shop  Two.PXA"));
}

QTEST_GUILESS_MAIN(TitlePathsGivenTest)
#include "TitlePathsGivenTest.moc"
