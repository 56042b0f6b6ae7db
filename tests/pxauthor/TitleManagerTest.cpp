/*
 * Checks the Title Manager's window from inside the process and its staged program from outside.
 * The window tests build a TitleManagerWindow on a title path and read its caption and labels,
 * once for each data row, then press its close button. The program test hands PXAuthor.EXE a
 * command line and reads back the record file that the program wrote. TestDrives provides the
 * Windows drives, and has to exist before a path on them is used.
 */
#include "platform/PathHelpers.h"
#include "platform/Process.h"
#include "tools/pxauthor/StartRecord.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/TitleManagerWindow.h"
#include "platform/WinPath.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

class TitleManagerTest : public QObject {
    Q_OBJECT
private slots:
    void windowNamesTheTitle_data();
    void windowNamesTheTitle();
    void closingEndsTheWindow();
    void stagedProgramRecordsItsStart();
};

void TitleManagerTest::windowNamesTheTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("caption");
    QTest::newRow("existing title with blanks")
        << "E:\\My Titles\\Shop.PXA" << "Title: E:\\My Titles\\Shop.PXA" << "The title's project file is there."
        << "Shop - Pandrel Author";
    // Lookup ignores letter case, as on Windows, but the label and caption repeat the letters as
    // given.
    QTest::newRow("letter case aside") << "e:\\my titles\\SHOP.pxa" << "Title: e:\\my titles\\SHOP.pxa"
                                       << "The title's project file is there." << "SHOP - Pandrel Author";
    QTest::newRow("missing title") << "E:\\My Titles\\Gone.PXA" << "Title: E:\\My Titles\\Gone.PXA"
                                   << "There is no project file by that name." << "Gone - Pandrel Author";
    // Only the last dot starts the extension: "v1.2 Shop.PXA" gives "v1.2 Shop", not "v1".
    QTest::newRow("dots in the name") << "E:\\v1.2 Shop.PXA" << "Title: E:\\v1.2 Shop.PXA"
                                      << "There is no project file by that name." << "v1.2 Shop - Pandrel Author";
    QTest::newRow("no title") << "" << "No title was given." << "" << "Pandrel Author - Title Manager";
}

void TitleManagerTest::windowNamesTheTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    QFETCH(QString, status);
    QFETCH(QString, caption);
    TestDrives drives;
    // The one project file on the drive; its content is a mere "x", so the window's status depends
    // on the file being there and not on a readable title.
    drives.write('E', "My Titles/Shop.PXA", "x");
    TitleManagerWindow window(title.toStdString());
    window.show();
    QCOMPARE(window.windowTitle(), caption);
    QCOMPARE(window.findChild<QLabel*>("lblTitle")->text(), shown);
    QCOMPARE(window.findChild<QLabel*>("lblStatus")->text(), status);
}

void TitleManagerTest::closingEndsTheWindow()
{
    TitleManagerWindow window("E:\\Shop.PXA");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* close = window.findChild<QPushButton*>("btnClose");
    QVERIFY(close);
    close->click();
    QTRY_VERIFY(!window.isVisible());
}

// The staged PXAuthor.EXE, found by name in the authoring root as the wizard
// finds it, takes the unquoted path with its blanks as one title.
void TitleManagerTest::stagedProgramRecordsItsStart()
{
    TestDrives drives;
    QTemporaryDir dir;
    const QString record = dir.filePath("record.txt");
    // Both variables are set before the start so that the program can inherit them, and cleared
    // after it so that nothing started later sees them.
    qputenv(RecordVariable, record.toLocal8Bit());
    qputenv(ExitAtOnceVariable, "1");
    const std::string root = WindowsFromHost(StageRoot());
    ChangeDriveAndDir(root);

    const int pid = StartProgram("PXAuthor.EXE E:\\My Titles\\Shop Two.PXA", WindowStyle::NormalFocus);
    WaitForProcess(pid);
    qunsetenv(RecordVariable);
    qunsetenv(ExitAtOnceVariable);
    QCOMPARE(ProcessExitCode(pid).value_or(-1), 0);

    QFile f(record);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // The record's two lines each end in a newline, so splitting yields a third, empty part,
    // checked below.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QString("E:\\My Titles\\Shop Two.PXA"));
    QCOMPARE(lines[1], QString::fromStdString(root));
    QCOMPARE(lines[2], QString());
}

QTEST_MAIN(TitleManagerTest)
#include "TitleManagerTest.moc"
