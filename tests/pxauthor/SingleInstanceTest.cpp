// One Title Manager per title, with real PXAuthor.EXE processes: a second
// start on an open title hands it to the running one and ends, also after a
// Title Manager was killed and left its socket file behind.
#include "platform/WinPath.h"
#include "WizardTitleFile.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/StartRecord.h"
#include "tools/pxauthor/TitleChannel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// True only when a server accepts the connection within 200 ms. A false can also mean a program
// that is still starting, so the tests that wait for a manager ask again and again through
// QTRY_VERIFY_WITH_TIMEOUT.
bool Answers(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool answered = probe.waitForConnected(200);
    probe.abort();
    return answered;
}

}  // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noRunningManagerTakesNothing();
    void aLiveChannelIsNeverTakenOver();
    void secondStartHandsOverAndEnds();
    void staleSocketOfAKilledManagerIsTakenOver();
    void anotherTitleGetsItsOwnManager();

private:
    // Returns once the process has started, which is before it listens. Callers wait on Answers()
    // where the order of two starts matters, and put the result in m_running so that cleanup()
    // ends it.
    std::unique_ptr<QProcess> Start(const QStringList& arguments);
    QString ReloadRecord() const;

    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Tests keep references to the processes in here. They stay valid while the vector grows,
    // because only the owning pointers move.
    std::vector<std::unique_ptr<QProcess>> m_running;
    // The blank in the folder name is needed: secondStartHandsOverAndEnds passes this path as two
    // arguments split there.
    QString m_title = "E:\\My Titles\\Shop.PXA";
};

void SingleInstanceTest::init()
{
    m_drives = std::make_unique<TestDrives>();
    m_dir = std::make_unique<QTemporaryDir>();
    // Titles as the wizard writes them, so that each opens in the main window.
    std::string why;
    const std::string written = WriteWizardTitleFile(*m_drives, &why);
    QVERIFY2(!written.empty(), why.c_str());
    m_drives->mkdirs('E', "My Titles");
    // Both titles are copies of one file, so only their paths tell them apart.
    for (const char* name : {"Shop.PXA", "Other.PXA"})
        QVERIFY(QFile::copy(QString::fromStdString(HostFromWindows(written)),
                            QString::fromStdString(m_drives->host('E')) + "/My Titles/" + name));
}

// The processes end before the folders they work in are removed, and each wait is bounded so that
// a stuck one cannot hold up the run.
void SingleInstanceTest::cleanup()
{
    for (auto& p : m_running) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    m_running.clear();
    m_dir.reset();
    m_drives.reset();
}

std::unique_ptr<QProcess> SingleInstanceTest::Start(const QStringList& arguments)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A drive table set in this process does not reach a child by itself; the variable lets E:
    // mean the test's drive there too.
    env.insert(kDriveTableVariable, QString::fromStdString(FormatDriveTable(CurrentDriveTable())));
    env.insert("XDG_CONFIG_HOME", m_dir->filePath("config"));
    // Every process of one test gets the same record file, so the handovers of several starts add
    // up in it in order.
    env.insert(ReloadRecordVariable, m_dir->filePath("reloads.txt"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove(RecordVariable);
    env.remove(ExitAtOnceVariable);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QString::fromStdString(StageRoot()) + "/PXAuthor.EXE", arguments);
    // Only a warning, as QVERIFY returns without a value and cannot be used in a function that
    // returns one. A failed start then shows in the caller's own checks.
    if (!p->waitForStarted(10000))
        qWarning("PXAuthor.EXE did not start");
    return p;
}

// A record not yet written reads as empty, so callers can poll before the first reload.
QString SingleInstanceTest::ReloadRecord() const
{
    QFile f(m_dir->filePath("reloads.txt"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void SingleInstanceTest::noRunningManagerTakesNothing()
{
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!HandTitleToRunningManager(m_title.toStdString()));
    QVERIFY(clock.elapsed() < 2000);
}

void SingleInstanceTest::aLiveChannelIsNeverTakenOver()
{
    TitleChannel running;
    QVERIFY(running.Listen(m_title.toStdString()));
    TitleChannel late;
    QVERIFY(!late.Listen(m_title.toStdString()));
    QVERIFY(running.IsListening());
    QVERIFY(!late.IsListening());
    // A refused Listen leaves the object usable: the same channel can still take a free title.
    QVERIFY(late.Listen("E:\\My Titles\\Other.PXA"));
}

void SingleInstanceTest::secondStartHandsOverAndEnds()
{
    const QString name = TitleChannelName(m_title.toStdString());
    // The wizard's way: the path unquoted, split at its blank.
    m_running.push_back(Start({"E:\\My", "Titles\\Shop.PXA"}));
    QProcess& first = *m_running.back();
    // Without this wait the second start could find nobody listening and become the manager
    // itself.
    QTRY_VERIFY_WITH_TIMEOUT(Answers(name), 15000);

    // The same file by its host path and another letter case.
    const QString host = QString::fromStdString(m_drives->host('E')) + "/my titles/SHOP.pxa";
    QElapsedTimer clock;
    clock.start();
    m_running.push_back(Start({host}));
    QProcess& second = *m_running.back();
    QVERIFY(second.waitForFinished(10000));
    const qint64 took = clock.elapsed();
    qInfo("the second start ended after %lld ms", static_cast<long long>(took));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The host path comes back as a drive path, in the letter case it was given. Polled, because
    // the second process may end before the first has written the line.
    QTRY_COMPARE(ReloadRecord(), QString("E:\\my titles\\SHOP.pxa\n"));
    QCOMPARE(first.state(), QProcess::Running);

    // And again: the first keeps listening after a reload.
    m_running.push_back(Start({"E:\\My Titles\\Shop.PXA"}));
    QVERIFY(m_running.back()->waitForFinished(10000));
    QCOMPARE(m_running.back()->exitCode(), 0);
    // Three starts but two lines: opening the title in the first one records nothing, only the
    // handovers do.
    QTRY_COMPARE(ReloadRecord(), QString("E:\\my titles\\SHOP.pxa\nE:\\My Titles\\Shop.PXA\n"));
}

void SingleInstanceTest::staleSocketOfAKilledManagerIsTakenOver()
{
    const QString name = TitleChannelName(m_title.toStdString());
    m_running.push_back(Start({m_title}));
    QTRY_VERIFY_WITH_TIMEOUT(Answers(name), 15000);
    m_running.back()->kill();  // SIGKILL: no chance to remove its socket
    QVERIFY(m_running.back()->waitForFinished(5000));
    // Makes sure the case is real: without a leftover file the next start would have nothing to
    // take over.
    QVERIFY2(QFile::exists(QDir(QDir::tempPath()).filePath(name)), "the killed one left no socket file");
    QVERIFY(!Answers(name));

    m_running.push_back(Start({m_title}));
    QProcess& first = *m_running.back();
    QTRY_VERIFY_WITH_TIMEOUT(Answers(name), 15000);
    m_running.push_back(Start({m_title}));
    QVERIFY(m_running.back()->waitForFinished(10000));
    QCOMPARE(m_running.back()->exitCode(), 0);
    // Exactly one line: the start that took over the stale socket opened the title itself, and
    // only the one after it handed over.
    QTRY_COMPARE(ReloadRecord(), m_title + "\n");
    QCOMPARE(first.state(), QProcess::Running);
}

void SingleInstanceTest::anotherTitleGetsItsOwnManager()
{
    const QString other = "E:\\My Titles\\Other.PXA";
    // Checked first, since equal names would turn the second start into a handover.
    QVERIFY(TitleChannelName(m_title.toStdString()) != TitleChannelName(other.toStdString()));
    m_running.push_back(Start({m_title}));
    QTRY_VERIFY_WITH_TIMEOUT(Answers(TitleChannelName(m_title.toStdString())), 15000);
    m_running.push_back(Start({other}));
    QTRY_VERIFY_WITH_TIMEOUT(Answers(TitleChannelName(other.toStdString())), 15000);
    QCOMPARE(m_running.back()->state(), QProcess::Running);
    // Needs no polling: the second manager already answers on its own channel, so an empty record
    // shows that it handed nothing to the first.
    QCOMPARE(ReloadRecord(), QString());
}

QTEST_MAIN(SingleInstanceTest)
#include "SingleInstanceTest.moc"
