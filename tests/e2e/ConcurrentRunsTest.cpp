// Two runs on one title, and runs killed part way: the title held by another
// program is refused, naming the holder, with nothing changed; of two
// concurrent reruns with the title build one finishes the title and the other
// is refused; a Finish or a build killed at any moment leaves the working
// player in place, and the next run finishes the title without taking the
// wizard's own files for the author's.
#include "engine/LockFile.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "support/TestDrives.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <map>
#include <random>

namespace {

struct Run {
    int status = -1;
    qint64 pid = 0;
    QString out, err;
};

QByteArray ReadHost(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteHost(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString Sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

// The rows a statement gives, sorted, as the sqlite3 shell prints them.
QStringList Query(const QString& database, const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {"-readonly", "-bail", database, sql});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {"sqlite3 failed: " + QString::fromUtf8(p.readAllStandardError())};
    QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    rows.sort();
    return rows;
}

// Every file below a folder with its bytes and change times.
std::map<QString, QString> Snapshot(const QString& folder)
{
    std::map<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        files[QDir(folder).relativeFilePath(path)] = Sha256(ReadHost(path)) + " " +
                                                     QString::number(info.lastModified().toMSecsSinceEpoch()) + " " +
                                                     QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
    }
    return files;
}

QString OwnUser()
{
    const passwd* p = ::getpwuid(::geteuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : "uid " + QString::number(::geteuid());
}

}  // namespace

class ConcurrentRunsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aHeldTitleIsRefusedAndLeftAsItWas();
    void concurrentRerunsLeaveOneCompleteTitle();
    void killedFinishesAndBuildsLeaveAWorkingPlayer();

private:
    QProcess* Start(const QStringList& args);
    Run Finish(QProcess* p);
    Run Tremlis(const QStringList& args) { return Finish(Start(args)); }
    // What is wrong with the title as a whole; "" when it is complete.
    QString TitleProblem() const;
    QString Titles() const { return m_work.filePath("drive/Titles"); }

    QTemporaryDir m_work;
    QString m_update;             // the answers of a rerun with the build
    QString m_playerSha;          // the player as a complete run makes it
    QStringList m_compiledPages;  // the pages and topics of the compiled title
};

void ConcurrentRunsTest::initTestCase()
{
    QVERIFY(!StageRoot().empty());
    QVERIFY(m_work.isValid());
    QVERIFY(QDir().mkpath(Titles()));
    DriveTable table = CurrentDriveTable();
    table['E'] = m_work.filePath("drive").toStdString();
    SetDriveTable(table);
    SetProgramIdentity("Z:\\opt\\tests", "Holder");

    const QString made = m_work.filePath("shop.txt");
    QVERIFY(WriteHost(made, "Title = E:\\Titles\\Shop\n"));
    const Run first = Tremlis({"--answers", made, "--build"});
    QVERIFY2(first.status == 0, qPrintable(first.err));
    m_update = m_work.filePath("update.txt");
    QVERIFY(WriteHost(m_update, "Title = E:\\Titles\\Shop\nUpdate = yes\nPrint = no\n"));
    const Run rerun = Tremlis({"--answers", m_update, "--build"});
    QVERIFY2(rerun.status == 0, qPrintable(rerun.err));
    m_playerSha = Sha256(ReadHost(Titles() + "/Shop.exe"));
    m_compiledPages = Query(Titles() + "/Shop.P14", "SELECT ContextString FROM Topics WHERE ContextString NOT LIKE "
                                                    "'\\_\\_%' ESCAPE '\\'");
    QVERIFY2(m_compiledPages.contains("Item1") && m_compiledPages.contains("Item2"), qPrintable(m_compiledPages.join(',')));
    QCOMPARE(TitleProblem(), QString());
}

QProcess* ConcurrentRunsTest::Start(const QStringList& args)
{
    auto* p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("PANDREL_DRIVES", "E=" + m_work.filePath("drive"));
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(m_work.path());
    // Its own process group, so that a kill takes the compilers it started too.
    p->setChildProcessModifier([] { ::setpgid(0, 0); });
    p->start(QString::fromStdString(StageRoot() + "/Wizards/Catalog/Tremlis"), args);
    p->waitForStarted();
    return p;
}

Run ConcurrentRunsTest::Finish(QProcess* p)
{
    Run run;
    run.pid = p->processId();
    if (p->state() != QProcess::NotRunning && !p->waitForFinished(120000)) {
        p->kill();
        p->waitForFinished();
        run.err = "the wizard did not end within 120 s";
    } else {
        run.status = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    }
    run.out += QString::fromUtf8(p->readAllStandardOutput());
    run.err += QString::fromUtf8(p->readAllStandardError()).remove(QRegularExpression("QStandardPaths:[^\\n]*\\n"));
    p->deleteLater();
    return run;
}

QString ConcurrentRunsTest::TitleProblem() const
{
    const QFileInfo player(Titles() + "/Shop.exe");
    if (!player.exists() || !player.isExecutable())
        return "no executable player";
    if (Sha256(ReadHost(player.filePath())) != m_playerSha)
        return "the player differs from the one a complete run makes";
    const QStringList compiled = Query(Titles() + "/Shop.P14", "SELECT ContextString FROM Topics");
    for (const QString& page : Query(Titles() + "/Shop.PXA", "SELECT [Context String] FROM [Page Instances]"))
        if (!compiled.contains(page))
            return "the page " + page + " is not in the compiled title";
    if (Query(Titles() + "/Shop.P14", "SELECT ContextString FROM Topics WHERE ContextString NOT LIKE '\\_\\_%' ESCAPE "
                                      "'\\'") != m_compiledPages)
        return "the compiled title holds other topics: " + compiled.join(',');
    // The player folder: every generated file as its record says, no copy
    // kept as the author's, nothing half made left behind.
    const QString folder = Titles() + "/Shop Player";
    const QByteArray manifest = ReadHost(folder + "/Generated.sha256");
    if (manifest.isEmpty())
        return "no record of the generated files";
    for (const QByteArray& line : manifest.split('\n')) {
        const QByteArray entry = line.trimmed();
        if (entry.isEmpty())
            continue;
        const QString name = QString::fromUtf8(entry.mid(66));
        if (Sha256(ReadHost(folder + "/" + name)) != QString::fromLatin1(entry.left(64)))
            return "the generated file " + name + " is not what its record says";
    }
    for (const QString& dir : {Titles(), folder})
        for (const QFileInfo& entry : QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.fileName().contains(".mine"))
                return "a copy kept as the author's: " + entry.fileName();
            if (entry.fileName().startsWith('.') || entry.fileName().startsWith('~'))
                return "left behind: " + entry.filePath();
        }
    return {};
}

// Another program holds the title (as a Finish or a build in progress does):
// a rerun, a rerun with the build and a new title over it are refused,
// naming the holder, and no file of the title changes; once it is free the
// rerun works.
void ConcurrentRunsTest::aHeldTitleIsRefusedAndLeftAsItWas()
{
    const QByteArray lockFile = ReadHost(Titles() + "/Shop.LDB");
    LockFile hold;
    QVERIFY(hold.TryTake("E:\\Titles\\Shop.PXA", LockMode::Exclusive));
    const QString refusal = "The title E:\\Titles\\Shop.PXA is in use by Holder (user " + OwnUser() + ", process " +
                            QString::number(::getpid()) +
                            "). Nothing has been changed; try again once that program has finished with the title.\n";
    const QString overwrite = m_work.filePath("overwrite.txt");
    QVERIFY(WriteHost(overwrite, "Title = E:\\Titles\\Shop\nOverwrite = yes\n"));
    struct Case {
        const char* what;
        QStringList args;
        int status;
    } cases[] = {
        {"rerun", {"--answers", m_update}, 3},
        {"rerun and build", {"--answers", m_update, "--build"}, 3},
        {"new title over it", {"--answers", overwrite}, 2},
    };
    const auto held = Snapshot(Titles());
    for (const Case& c : cases) {
        const Run run = Tremlis(c.args);
        QVERIFY2(run.status == c.status, qPrintable(QString(c.what) + ": " + QString::number(run.status) + " " + run.err));
        QVERIFY2(run.err.endsWith(refusal), qPrintable(QString(c.what) + ": " + run.err));
        QVERIFY2(Snapshot(Titles()) == held, c.what);
    }
    hold.Release();
    QCOMPARE(ReadHost(Titles() + "/Shop.LDB"), lockFile);  // the holder's record went with it

    const Run free = Tremlis({"--answers", m_update, "--build"});
    QVERIFY2(free.status == 0, qPrintable(free.err));
    QCOMPARE(TitleProblem(), QString());
}

// Fifteen pairs of reruns with the build, each pair started at once: one of
// each pair finishes the title, the other is refused naming the first. The
// first to say anything holds the title; it is held still (its process group
// stopped) until the other has ended, so that the two meet whatever the load
// of the machine.
void ConcurrentRunsTest::concurrentRerunsLeaveOneCompleteTitle()
{
    QElapsedTimer clock;
    clock.start();
    const QStringList args{"--answers", m_update, "--build"};
    for (int pair = 1; pair <= 15; ++pair) {
        QProcess* runs[2] = {Start(args), Start(args)};
        int holder = -1;
        QElapsedTimer waited;
        waited.start();
        while (holder < 0 && waited.elapsed() < 60000)
            for (int i = 0; i < 2 && holder < 0; ++i) {
                // Standard output only: what the run says once it holds the title.
                if (runs[i]->bytesAvailable() > 0 || (runs[i]->waitForReadyRead(5) && runs[i]->bytesAvailable() > 0))
                    holder = i;
                else if (runs[i]->state() == QProcess::NotRunning)
                    holder = 1 - i;  // refused before the other said anything
            }
        QVERIFY(holder >= 0);
        const qint64 holderPid = runs[holder]->processId();
        const bool stopped = holderPid > 0 && ::kill(-static_cast<pid_t>(holderPid), SIGSTOP) == 0;
        const Run refused = Finish(runs[1 - holder]);
        if (stopped)
            ::kill(-static_cast<pid_t>(holderPid), SIGCONT);
        const Run done = Finish(runs[holder]);
        const QString what = "pair " + QString::number(pair) + ": " + QString::number(done.status) + " " + done.err +
                             " / " + QString::number(refused.status) + " " + refused.err;
        QVERIFY2(done.status == 0 && done.out.contains("Finished: E:\\Titles\\Shop.PXA"), qPrintable(what));
        QVERIFY2(refused.status == 3, qPrintable(what));
        QVERIFY2(refused.err.contains("The title E:\\Titles\\Shop.PXA is in use by Tremlis (user " + OwnUser() +
                                      ", process " + QString::number(done.pid) + "). Nothing has been changed"),
                 qPrintable(what));
        QVERIFY2(refused.out.isEmpty(), qPrintable(what + "\n" + refused.out));
        const QString problem = TitleProblem();
        QVERIFY2(problem.isEmpty(), qPrintable("pair " + QString::number(pair) + ": " + problem));
    }
    qInfo("15 pairs of concurrent reruns with the build: %lld ms", static_cast<long long>(clock.elapsed()));
}

// Twenty Finishes and twenty builds killed at random moments (the wizard's
// process group, its compilers with it), each followed by a rerun with the
// build: the player executable is there after every kill, and each rerun
// finishes the title without keeping the wizard's own files as the author's.
// The moments come from a seeded generator (CW_KILL_SEED repeats a run).
void ConcurrentRunsTest::killedFinishesAndBuildsLeaveAWorkingPlayer()
{
    const QByteArray given = qgetenv("CW_KILL_SEED");
    const unsigned seed = given.isEmpty() ? std::random_device{}() : given.toUInt();
    std::mt19937 random(seed);
    qInfo("kill moments from seed %u (CW_KILL_SEED=%u repeats them)", seed, seed);

    // How long a Finish takes, and a build after it.
    QElapsedTimer clock;
    clock.start();
    const Run finish = Tremlis({"--answers", m_update});
    QVERIFY2(finish.status == 0, qPrintable(finish.err));
    const qint64 finishMs = std::max<qint64>(clock.elapsed(), 1);
    QProcess* timed = Start({"--answers", m_update, "--build"});
    clock.restart();
    while (!timed->readAllStandardOutput().contains("Building the title") && timed->waitForReadyRead(60000)) {
    }
    const qint64 buildStart = clock.elapsed();
    const Run built = Finish(timed);
    QVERIFY2(built.status == 0, qPrintable(built.err));
    const qint64 buildMs = std::max<qint64>(clock.elapsed() - buildStart, 1);

    int killed = 0, endedFirst = 0;
    clock.restart();
    for (int trial = 1; trial <= 40; ++trial) {
        const bool build = trial > 20;
        const qint64 moment = std::uniform_int_distribution<qint64>(0, build ? buildMs : finishMs)(random);
        const QString what = QString("seed %1, trial %2 (%3 killed %4 ms in)")
                                 .arg(seed)
                                 .arg(trial)
                                 .arg(build ? "build" : "Finish")
                                 .arg(moment);
        QProcess* run = Start(build ? QStringList{"--answers", m_update, "--build"} : QStringList{"--answers", m_update});
        if (build)
            while (!run->readAllStandardOutput().contains("Building the title") && run->waitForReadyRead(60000)) {
            }
        if (run->waitForFinished(static_cast<int>(moment))) {
            ++endedFirst;
        } else {
            ::kill(-static_cast<pid_t>(run->processId()), SIGKILL);
            ++killed;
        }
        Finish(run);
        const QFileInfo player(Titles() + "/Shop.exe");
        QVERIFY2(player.exists() && player.isExecutable(), qPrintable(what + ": no player after the kill"));

        const Run rerun = Tremlis({"--answers", m_update, "--build"});
        QVERIFY2(rerun.status == 0, qPrintable(what + ": the rerun gave " + QString::number(rerun.status) + " " + rerun.err));
        const QString problem = TitleProblem();
        QVERIFY2(problem.isEmpty(), qPrintable(what + ": after the rerun " + problem));
    }
    qInfo("40 trials (%d killed, %d ended before their moment), each with its rerun: %lld ms; Finish %lld ms, "
          "build %lld ms",
          killed, endedFirst, static_cast<long long>(clock.elapsed()), static_cast<long long>(finishMs),
          static_cast<long long>(buildMs));
}

QTEST_GUILESS_MAIN(ConcurrentRunsTest)
#include "ConcurrentRunsTest.moc"
