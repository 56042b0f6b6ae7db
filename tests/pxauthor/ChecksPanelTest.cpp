// Checks in the Title Manager's main window on the wizard's title: a delete
// that breaks a jump shows its finding at once, undo takes it away and redo
// brings it back; double-click and Return go to the page (and pane) of the
// finding; the compiler's findings of a build join the list.
#include "WizardTitleFile.h"
#include "authoring/OpenTitle.h"
#include "authoring/Relations.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/ChecksPanel.h"
#include "tools/pxauthor/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

class ChecksPanelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aBrokenJumpComesWithTheEditAndGoesWithItsUndo();
    void compilerFindingsJoinTheList();

private:
    // The rows of the list: number, check, message, page, joined by " | ".
    static QStringList Rows(QTreeWidget* list);
    void ExpectRelations();

    std::unique_ptr<TestDrives> m_drives;
    ScriptedUi* m_ui = nullptr;
    std::unique_ptr<OpenTitle> m_title;
};

void ChecksPanelTest::init()
{
    m_drives = std::make_unique<TestDrives>();
    m_ui = &InstallScriptedUi();
    InstallRecordingProgress();
    m_title = std::make_unique<OpenTitle>();
    const std::string why = OpenWizardTitle(*m_drives, *m_title);
    QVERIFY2(why.empty(), why.c_str());
    m_ui->clear();
}

void ChecksPanelTest::cleanup()
{
    m_title.reset();
    m_drives.reset();
}

QStringList ChecksPanelTest::Rows(QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows << QStringList({item->text(0), item->text(1), item->text(2), item->text(3)}).join(" | ");
    }
    return rows;
}

void ChecksPanelTest::ExpectRelations()
{
    const std::vector<std::string> broken = CheckRelations(m_title->Project());
    QVERIFY2(broken.empty(), broken.empty() ? "" : broken.front().c_str());
}

void ChecksPanelTest::aBrokenJumpComesWithTheEditAndGoesWithItsUndo()
{
    MainWindow window(*m_title);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* panel = window.findChild<ChecksPanel*>("dockChecks");
    QVERIFY(panel);
    QCOMPARE(window.dockWidgetArea(panel), Qt::BottomDockWidgetArea);
    QTreeWidget* list = panel->List();
    QCOMPARE(list->accessibleName(), QString("Checks"));
    QCOMPARE(Rows(list), QStringList());

    // Item2 goes: the jumps of Item1's details to it lead nowhere (and
    // nothing leads to Item1 any more).
    const std::vector<PageEntry> pages = m_title->Pages();
    window.SelectPage(pages[2].PageId);
    m_ui->QueueAnswer(MsgResult::Yes);
    window.findChild<QAction*>("actDelete")->trigger();
    ExpectRelations();
    QTRY_VERIFY(list->topLevelItemCount() > 0);
    const QStringList broken = Rows(list);
    int jump = -1;
    for (int i = 0; i < broken.size() && jump < 0; ++i)
        if (broken[i].startsWith("4644 | Jump to nothing | the jump \"") &&
            broken[i].endsWith("names the unknown context string \"Item2\" | Item1"))
            jump = i;
    QVERIFY2(jump >= 0, qPrintable(broken.join("\n")));
    QCOMPARE(panel->windowTitle(), QString("Checks (%1)").arg(broken.size()));

    window.findChild<QAction*>("actUndo")->trigger();
    ExpectRelations();
    QTRY_COMPARE(Rows(list), QStringList());
    window.findChild<QAction*>("actRedo")->trigger();
    QTRY_COMPARE(Rows(list), broken);

    // Double-click goes to the page of the jump and into its pane.
    QTreeWidgetItem* item = list->topLevelItem(jump);
    std::int32_t expected = 0, other = 0;
    for (const PageEntry& entry : m_title->Pages())
        (QString::fromStdString(entry.Title) == item->text(3) ? expected : other) = entry.PageId;
    QVERIFY(expected != 0 && other != 0);
    window.SelectPage(other);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QVERIFY(list->viewport()->rect().contains(at));
    // The first click of the double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(window.CurrentPageId(), other);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(window.CurrentPageId(), expected);
    // The jump is in the text of the pane beside the master pane.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "txtPane2");

    // Return from the keyboard does the same.
    window.SelectPage(other);
    QCOMPARE(window.CurrentPageId(), other);
    list->setFocus();
    list->setCurrentItem(item);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(window.CurrentPageId(), expected);

    // A page the page list's filter hides is shown all the same.
    auto* filter = window.findChild<QLineEdit*>("txtFilter");
    QTest::keyClicks(filter, "Home");
    QVERIFY(window.CurrentPageId() != expected);
    list->setFocus();
    list->setCurrentItem(item);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(window.CurrentPageId(), expected);
    QCOMPARE(filter->text(), QString());

    // F8 from anywhere steps to the next finding and its page; the list keeps the focus.
    window.SelectPage(other);
    list->setCurrentItem(list->topLevelItem(broken.size() - 1));
    auto* pageList = window.findChild<QWidget*>("lstPages");
    QVERIFY(pageList);
    pageList->setFocus();
    QTest::keyClick(pageList, Qt::Key_F8);
    QCOMPARE(list->currentItem(), list->topLevelItem(0));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
    QTest::keyClick(list, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(list->currentItem(), list->topLevelItem(broken.size() - 1));
    for (int i = 0; i < broken.size() && list->currentItem() != item; ++i)
        QTest::keyClick(list, Qt::Key_F8);
    QCOMPARE(list->currentItem(), item);
    QTRY_COMPARE(window.CurrentPageId(), expected);
}

void ChecksPanelTest::compilerFindingsJoinTheList()
{
    MainWindow window(*m_title);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* panel = window.findChild<ChecksPanel*>("dockChecks");
    QVERIFY(panel);
    const std::string item1 = m_title->Pages()[1].ContextString;
    // A finding only the compiler sees joins the list with its page; one of
    // a rule checked here is the panel's own to keep current, and the title
    // has no such fault now.
    panel->ShowCompilerLog("Compiling D:\\Titles\\Shop.PXP\r\n"
                           "Warning 4612: T1.RTF: the topic file is not an RTF document\r\n"
                           "Warning 4642: T1.RTF, topic " + item1 + ": the entry macro \"@X\" names the unknown context string \"X\"\r\n"
                           "Warning 4644: T1.RTF, topic " + item1 + ": the jump \"a\" names the unknown context string \"b\"\r\n"
                           "7 topics, 0 keywords, 4 baggage files, 3 findings\r\n");
    QCOMPARE(Rows(panel->List()),
             QStringList({"4612 | Topic file unreadable (last build) | T1.RTF: the topic file is not an RTF document | ",
                          "4642 | Entry macro to nothing (last build) | T1.RTF, topic " + QString::fromStdString(item1) +
                              ": the entry macro \"@X\" names the unknown context string \"X\" | Item1"}));
    // The next build's findings take their place.
    panel->ShowCompilerFindings({});
    QCOMPARE(Rows(panel->List()), QStringList());
}

QTEST_MAIN(ChecksPanelTest)
#include "ChecksPanelTest.moc"
