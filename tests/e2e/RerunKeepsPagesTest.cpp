// Reruns of the wizard on a title that the author has filled: every page and
// topic of the project is still in the title built after each rerun, and the
// ordering instructions topic keeps its row.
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

// The rows a statement gives, one line each, as the sqlite3 shell prints them.
QStringList Query(const QString& database, const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {"-bail", database, sql});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {"sqlite3 failed: " + QString::fromUtf8(p.readAllStandardError())};
    QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    rows.sort();
    return rows;
}

bool WriteHost(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The author's work between two runs: a third item page, a copy of Item2
// with two topics of its own, as the Title Manager adds one.
const char* const kAddItem3 = R"SQL(
BEGIN;
INSERT INTO Topics ("Topic Name", "Context String", Type, Searchable, Text, "NSR Position")
  SELECT 'T5', 'T5', Type, Searchable, Text, "NSR Position" FROM Topics WHERE "Topic Name" = 'T3';
INSERT INTO Topics ("Topic Name", "Context String", Type, Searchable, Text, "NSR Position")
  SELECT 'T6', 'T6', Type, Searchable, Text, "NSR Position" FROM Topics WHERE "Topic Name" = 'T4';
INSERT INTO "Page Instances" ("Context String", Title, "Template ID")
  SELECT 'Item3', 'Item3', "Template ID" FROM "Page Instances" WHERE "Context String" = 'Item2';
INSERT INTO Panes ("Page ID", "Page Index", "Pane Type", "Pane Info ID", Name, "Topic ID", "Media Element ID",
                   EWString, Options, "Non-scrolling")
  SELECT (SELECT "Page ID" FROM "Page Instances" WHERE "Context String" = 'Item3'), p."Page Index", p."Pane Type",
         p."Pane Info ID", p.Name,
         CASE t."Topic Name" WHEN 'T3' THEN (SELECT "Topic ID" FROM Topics WHERE "Topic Name" = 'T5')
                             WHEN 'T4' THEN (SELECT "Topic ID" FROM Topics WHERE "Topic Name" = 'T6')
                             ELSE p."Topic ID" END,
         p."Media Element ID", p.EWString, p.Options, p."Non-scrolling"
  FROM Panes p JOIN "Page Instances" g ON g."Page ID" = p."Page ID" LEFT JOIN Topics t ON t."Topic ID" = p."Topic ID"
  WHERE g."Context String" = 'Item2' ORDER BY p."Pane ID";
COMMIT;
)SQL";

}  // namespace

class RerunKeepsPagesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyPageIsBuiltAfterReruns();

private:
    Run Tremlis(const QStringList& args);
    QTemporaryDir m_work;
};

void RerunKeepsPagesTest::initTestCase()
{
    QVERIFY(!StageRoot().empty());
    QVERIFY(m_work.isValid());
    QVERIFY(QDir().mkpath(m_work.filePath("drive/Titles")));
}

Run RerunKeepsPagesTest::Tremlis(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("PANDREL_DRIVES", "E=" + m_work.filePath("drive"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_work.path());
    p.start(QString::fromStdString(StageRoot() + "/Wizards/Catalog/Tremlis"), args);
    Run run;
    // A sanitizer build on a loaded machine is slow: the limit is generous,
    // and one that passes ends the wizard and says what it had written.
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        run.err = "the wizard did not end within 240 s; it had written:\n" + QString::fromUtf8(p.readAllStandardOutput()) +
                  QString::fromUtf8(p.readAllStandardError());
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err += QString::fromUtf8(p.readAllStandardError());
    return run;
}

void RerunKeepsPagesTest::everyPageIsBuiltAfterReruns()
{
    const QString answers = m_work.filePath("shop.txt");
    QVERIFY(WriteHost(answers, "Title = E:\\Titles\\Shop\n"));
    const Run made = Tremlis({"--answers", answers, "--build"});
    QVERIFY2(made.status == 0, qPrintable(made.err));

    const QString pxa = m_work.filePath("drive/Titles/Shop.PXA");
    const QString p14 = m_work.filePath("drive/Titles/Shop.P14");
    const char* const builtTopics =
        "SELECT ContextString || '|' || SourceFile FROM Topics WHERE ContextString NOT LIKE '\\_\\_%' ESCAPE '\\'";
    QCOMPARE(Query(p14, builtTopics),
             QStringList({"Item1|T1.RTF", "Item2|T3.RTF", "T2|T2.RTF", "T4|T4.RTF", "homepage|__Pages.RTF"}));
    QCOMPARE(Query(pxa, kAddItem3), QStringList());
    const QStringList instructionsId =
        Query(pxa, "SELECT \"Topic ID\" FROM Topics WHERE \"Context String\" = 'Instructions'");
    QCOMPARE(instructionsId.size(), 1);

    // Every page with its own topic file and its picture, every other topic
    // but the ordering instructions.
    const QStringList expected = {"Item1|T1.RTF", "Item2|T3.RTF", "Item3|T5.RTF", "T2|T2.RTF",
                                  "T4|T4.RTF",    "T6|T6.RTF",    "homepage|__Pages.RTF"};
    QVERIFY(WriteHost(answers, "Title = E:\\Titles\\Shop\nUpdate = yes\n"));
    for (int rerun = 1; rerun <= 2; ++rerun) {
        const Run again = Tremlis({"--answers", answers, "--build"});
        QVERIFY2(again.status == 0, qPrintable(again.err));
        QCOMPARE(Query(p14, builtTopics), expected);
        QCOMPARE(Query(p14, "SELECT count(*) FROM Topics WHERE IsPlaceholder = 1 AND EmbeddedWindow LIKE '%ITEM%'"),
                 QStringList({"3"}));
        QCOMPARE(Query(pxa, "SELECT \"Topic ID\" FROM Topics WHERE \"Context String\" = 'Instructions'"),
                 instructionsId);
        const QString log = QString::fromUtf8([&] {
            QFile f(m_work.filePath("drive/Titles/Shop.LOG"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }());
        QVERIFY2(!log.contains("unknown", Qt::CaseInsensitive), qPrintable(log));
    }
}

QTEST_MAIN(RerunKeepsPagesTest)
#include "RerunKeepsPagesTest.moc"
