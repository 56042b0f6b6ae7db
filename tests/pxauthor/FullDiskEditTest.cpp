// A full disk while an edit commits, through the main window, on a small
// file system of its own (full_disk_edit.sh gives its folder in
// CW_FULL_DISK_DIR): the message names the full disk, the window shows the
// edit undone (the page list as before, nothing to undo), the project holds
// exactly its rows and is whole; with room again the same edit is made.
#include "WizardTitleFile.h"
#include "authoring/OpenTitle.h"
#include "platform/WinPath.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTreeView>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTextEdit>
#include <QTextCursor>
#include <QtTest>

#include <filesystem>

namespace {

QString Sqlite(const QString& hostFile, const QString& sql)
{
    QProcess p;
    p.start("sqlite3", {"-readonly", "-batch", hostFile, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

QString Rows(const QString& hostFile)
{
    QString all;
    for (const char* table : {"Page Instances", "Panes", "Topics", "Keyword Lookup", "Search Group Lookup"})
        all += Sqlite(hostFile, QString("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table));
    return all;
}

int PageRows(QWidget& window)
{
    return window.findChild<QTreeView*>("lstPages")->model()->rowCount();
}

}  // namespace

class FullDiskEditTest : public QObject {
    Q_OBJECT
private slots:
    void anEditOnAFullDiskIsUndoneAndTheProjectKept();
};

void FullDiskEditTest::anEditOnAFullDiskIsUndoneAndTheProjectKept()
{
    const QString disk = qEnvironmentVariable("CW_FULL_DISK_DIR");
    QVERIFY2(!disk.isEmpty(), "run by full_disk_edit.sh, on a small file system of its own");
    TestDrives drives;
    ScriptedUi& ui = InstallScriptedUi();
    std::string why;
    const std::string written = WriteWizardTitleFile(drives, &why);
    QVERIFY2(!written.empty(), why.c_str());
    QVERIFY(QDir(disk).mkpath("Titles"));
    const QString host = disk + "/Titles/Shop.PXA";
    QVERIFY(QFile::copy(QString::fromStdString(HostFromWindows(written)), host));
    DriveTable table = CurrentDriveTable();
    table['F'] = disk.toStdString();
    SetDriveTable(table);

    OpenTitle title;
    const Outcome opened = title.Open("F:\\Titles\\Shop.PXA");
    QVERIFY2(opened.Ok(), opened.Failure() ? opened.Failure()->text.c_str() : "");
    MainWindow window(title);
    window.show();
    window.SelectPage(title.Pages()[1].PageId);
    const QString before = Rows(host);
    QVERIFY2(before.contains("|Item2|"), qPrintable(before));

    // Fill the disk up to the last byte.
    QFile filler(disk + "/filler");
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(64 * 1024, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    while (filler.write("x", 1) == 1 && filler.flush()) {
    }
    filler.close();

    ui.clear();
    window.findChild<QAction*>("actDuplicate")->trigger();
    const std::vector<MessageRequest> messages = ui.messages();
    QCOMPARE(messages.size(), std::size_t(1));
    QVERIFY2(QString::fromStdString(messages[0].text).contains("the disk is full"), messages[0].text.c_str());
    QCOMPARE(PageRows(window), 3);
    QVERIFY(!window.findChild<QAction*>("actUndo")->isEnabled());
    QCOMPARE(Rows(host), before);
    QCOMPARE(Sqlite(host, "PRAGMA integrity_check").trimmed(), QString("ok"));
    QVERIFY(!QFile::exists(host + "-journal"));

    // Typed text that cannot be committed: the pane shows what the title
    // holds, and the words typed are on the clipboard, not lost.
    auto* pane = window.findChild<QTextEdit*>("txtPane1");
    QVERIFY(pane);
    pane->setFocus();
    pane->moveCursor(QTextCursor::End);
    ui.clear();
    QTest::keyClicks(pane, " Typed on a full disk.");
    window.findChild<QLineEdit*>("txtFilter")->setFocus();
    QTRY_COMPARE(ui.messages().size(), std::size_t(1));
    const QString said = QString::fromStdString(ui.messages()[0].text);
    QVERIFY2(said.contains("the disk is full") && said.contains("on the clipboard"), qPrintable(said));
    QVERIFY(!window.findChild<QTextEdit*>("txtPane1")->toPlainText().contains("Typed on a full disk."));
    QVERIFY(QGuiApplication::clipboard()->text().contains("Typed on a full disk."));
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat("text/rtf"));
    QCOMPARE(Rows(host), before);
    QVERIFY(!window.findChild<QAction*>("actUndo")->isEnabled());

    // With room again, the edit is made and can be undone.
    QVERIFY(QFile::remove(disk + "/filler"));
    ui.clear();
    window.findChild<QAction*>("actDuplicate")->trigger();
    QVERIFY2(ui.messages().empty(), ui.messages().empty() ? "" : ui.messages()[0].text.c_str());
    QCOMPARE(PageRows(window), 4);
    window.findChild<QAction*>("actUndo")->trigger();
    QCOMPARE(PageRows(window), 3);
    QCOMPARE(Rows(host), before);
}

QTEST_MAIN(FullDiskEditTest)
#include "FullDiskEditTest.moc"
