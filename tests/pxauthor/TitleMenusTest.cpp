// The Title Manager's Edit, File, Title and Help commands beside the page
// edits, through the main window on the wizard's title: Cut, Copy and Paste
// in the focused field; Find in Title going to the page; Replace in Title as
// one edit that Undo takes back exactly; the recent titles; the title's
// properties; About. And the window's layout kept between runs, and every
// control of its windows reachable from the keyboard with an accessible name.
#include "WizardTitleFile.h"
#include "authoring/OpenTitle.h"
#include "authoring/Relations.h"
#include "platform/WinPath.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/FindInTitleDialog.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/NewPageDialog.h"
#include "tools/pxauthor/RecentTitles.h"
#include "tools/pxauthor/TitleActions.h"
#include "tools/pxauthor/TitleManagerShell.h"
#include "tools/pxauthor/TitlePropertiesDialog.h"
#include "tools/pxauthor/frmOpening.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace {

// Every row of the title's tables, in row id order, with the sqlite3 shell.
QString Dump(const std::string& hostFile)
{
    // The row id is selected first, so a row put back under another id counts as a difference too.
    // The shell is a process of its own and sees only what has been committed to the file.
    QString all;
    for (const char* table : {"Page Instances", "Panes", "Topics"}) {
        QProcess p;
        p.start("sqlite3", {"-batch", QString::fromStdString(hostFile),
                            QString("SELECT rowid, * FROM \"%1\" ORDER BY rowid").arg(table)});
        p.waitForFinished(30000);
        all += QString("== %1\n").arg(table) + QString::fromUtf8(p.readAllStandardOutput());
    }
    return all;
}

// The widgets a user works with: they must be in the focus chain.
bool IsControl(const QWidget* w)
{
    // A header view is itself a QAbstractItemView, so it has to be turned away before the test for
    // item views below.
    if (qobject_cast<const QHeaderView*>(w))
        return false;  // reached through its view
    if (w->objectName().startsWith("qt_"))
        return false;  // Qt's own parts of a control (a dock's float button): the mouse's way to what keys do otherwise
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w);
}

QString Describe(const QWidget* w)
{
    return QString("%1 \"%2\"").arg(w->metaObject()->className(), w->objectName());
}

// Walks the window's focus chain (what Tab goes through): each widget that
// takes the focus from the keyboard has an accessible name, and every
// visible control of the window is among them.
void CheckFocusChain(QWidget& window)
{
    // Collected in Tab order first; the second half of the check then looks up every visible
    // control in this list.
    QList<const QWidget*> chain;
    QStringList unnamed;
    QWidget* w = &window;
    // The focus chain is a ring, so the walk ends when it is back at the window. The bound stops
    // it should the window never come round again.
    for (int guard = 0; guard < 1000; ++guard) {
        w = w->nextInFocusChain();
        if (w == &window)
            break;
        // A widget with a focus proxy hands Tab on to it (a tab widget to its tabs).
        if (!w->isVisibleTo(&window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->window() != &window ||
            w->focusProxy())
            continue;
        chain << w;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << Describe(w);
    }
    // A failing QVERIFY2 leaves only this function: the test is marked failed, but the caller goes
    // on to its next window.
    QVERIFY2(unnamed.isEmpty(), qPrintable(window.objectName() + ": no accessible name: " + unnamed.join(", ")));
    QStringList unreachable;
    // findChildren also reaches into dialogs whose parent is this window; comparing window()
    // leaves their controls to a check of their own.
    for (const QWidget* c : window.findChildren<QWidget*>()) {
        if (c->window() != &window || !c->isVisibleTo(&window) || !c->isEnabled() || !IsControl(c))
            continue;
        // A control with a focus proxy was passed over in the walk above, so it counts as
        // reachable when its proxy is in the chain.
        const QWidget* target = c->focusProxy() ? c->focusProxy() : c;
        if (!chain.contains(target))
            unreachable << Describe(c);
    }
    QVERIFY2(unreachable.isEmpty(), qPrintable(window.objectName() + ": not reachable by Tab: " + unreachable.join(", ")));
    // Keeps the check from passing on a window that was not shown, where both lists would be
    // empty.
    QVERIFY(chain.size() >= 2);
}

}  // namespace

class TitleMenusTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cutCopyAndPasteWorkOnTheFocusedField();
    void findInTitleListsThePlacesAndGoesToThePage();
    void replaceInTitleIsOneEditThatUndoTakesBack();
    void recentTitlesPropertiesAndAbout();
    void layoutIsKeptBetweenRuns();
    void everyControlHasANameAndIsReachableByTab();

private:
    QAction* Action(QWidget& window, const char* name)
    {
        auto* a = window.findChild<QAction*>(name);
        if (!a)
            qWarning("no action %s", name);
        return a;
    }
    // The fixture is made anew for every test. The title lies on the test drives, so it has to be
    // closed before they go; cleanup() does this in order, and the order of these members gives
    // the same when they are destroyed.
    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<QTemporaryDir> m_config;
    ScriptedUi* m_ui = nullptr;
    // The Windows path of the project file; Dump() needs it turned into a host path first.
    std::string m_file;
    std::unique_ptr<OpenTitle> m_title;
};

void TitleMenusTest::init()
{
    m_drives = std::make_unique<TestDrives>();
    m_config = std::make_unique<QTemporaryDir>();
    // Set before any window is made, so that the recent titles and the layout are kept in this
    // test's own directory and one test does not see what another left.
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    m_ui = &InstallScriptedUi();
    std::string why;
    m_file = WriteWizardTitleFile(*m_drives, &why);
    // A check that fails in init() makes QtTest skip the test function, so the tests can rely on
    // an open title.
    QVERIFY2(!m_file.empty(), why.c_str());
    m_title = std::make_unique<OpenTitle>();
    QVERIFY(m_title->Open(m_file).Ok());
    // Drops whatever was recorded while the title was made; the tests count messages from zero.
    m_ui->clear();
}

void TitleMenusTest::cleanup()
{
    // The title goes first, while the drive its file lies on is still there.
    m_title.reset();
    m_drives.reset();
    qunsetenv("XDG_CONFIG_HOME");
    m_config.reset();
}

void TitleMenusTest::cutCopyAndPasteWorkOnTheFocusedField()
{
    MainWindow window(*m_title);
    window.show();
    window.activateWindow();
    // The edit commands act on the field with the focus, and a widget gets that only in an active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* filter = window.findChild<QLineEdit*>("txtFilter");
    filter->setFocus();
    // QTRY_COMPARE wants both sides of one type, hence the cast to QWidget*.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter));
    QTest::keyClicks(filter, "Item");
    filter->selectAll();
    Action(window, "actCopy")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString("Item"));
    Action(window, "actCut")->trigger();
    QCOMPARE(filter->text(), QString());
    QCOMPARE(QApplication::clipboard()->text(), QString("Item"));
    // Cut left the field empty with "Item" on the clipboard. Each paste leaves the cursor behind
    // its text, so two of them give "ItemItem".
    Action(window, "actPaste")->trigger();
    Action(window, "actPaste")->trigger();
    QCOMPARE(filter->text(), QString("ItemItem"));
}

void TitleMenusTest::findInTitleListsThePlacesAndGoesToThePage()
{
    MainWindow window(*m_title);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const std::int32_t item2 = m_title->Pages()[2].PageId;
    // The page must not be the current one already, or going to it would prove nothing.
    QVERIFY(window.CurrentPageId() != item2);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    FindInTitleDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<FindInTitleDialog*>()) && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Find in Title"));
    // Find and Replace share one dialog class; here the replace field exists but stays hidden.
    QVERIFY(!dialog->findChild<QLineEdit*>("txtReplace")->isVisible());
    auto* field = dialog->findChild<QLineEdit*>("txtFind");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    // Typed in lower case while the title says "Item2", so the search must ignore case by default.
    QTest::keyClicks(field, "item2");
    QTest::keyClick(field, Qt::Key_Return);
    auto* found = dialog->findChild<QTreeWidget*>("lstFound");
    QTRY_VERIFY(found->topLevelItemCount() > 0);
    QStringList places;
    // Each row becomes "page|place", for example "Item2|Page title", so one lookup checks both
    // columns.
    for (int i = 0; i < found->topLevelItemCount(); ++i)
        places << found->topLevelItem(i)->text(0) + "|" + found->topLevelItem(i)->text(1);
    QVERIFY2(places.contains("Item2|Page title") && places.contains("Item2|Context string"), qPrintable(places.join(", ")));
    // Enter on the chosen place goes to its page.
    found->setCurrentItem(found->topLevelItem(places.indexOf("Item2|Context string")));
    QTest::keyClick(found, Qt::Key_Return);
    QCOMPARE(window.CurrentPageId(), item2);

    // The second search also has to clear the rows of the first, not just add none.
    field->setText("no such words anywhere");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(found->topLevelItemCount(), 0);
    QVERIFY(dialog->findChild<QLabel*>("lblFound")->text().contains("is nowhere in the title"));
}

void TitleMenusTest::replaceInTitleIsOneEditThatUndoTakesBack()
{
    MainWindow window(*m_title);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The sqlite3 shell is a host program and cannot open a "D:\" path.
    const std::string host = HostFromWindows(m_file);
    // A word the sample texts hold, found before in the topics.
    const std::vector<PaneEntry> panes = m_title->Panes(m_title->Pages()[1].PageId);
    QVERIFY(!panes.empty());
    // The state to which Undo has to return, row for row.
    const QString before = Dump(host);
    QTest::keyClick(&window, Qt::Key_H, Qt::ControlModifier);
    FindInTitleDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<FindInTitleDialog*>()) && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Replace in Title"));
    dialog->findChild<QLineEdit*>("txtFind")->setText("the");
    dialog->findChild<QLineEdit*>("txtReplace")->setText("THE");
    // With the case matched only "the" is replaced; a "THE" already in the title would not count
    // as a find.
    dialog->findChild<QCheckBox*>("chkMatchCase")->setChecked(true);
    QTest::mouseClick(dialog->findChild<QPushButton*>("btnReplaceAll"), Qt::LeftButton);
    // The message argument may be evaluated even when the check passes, so messages()[0] is read
    // only if there is one.
    QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages()[0].text.c_str());
    // Read by another process with the title still open, so the edit has to be committed by now.
    const QString after = Dump(host);
    QVERIFY(after != before);
    QVERIFY(dialog->findChild<QLabel*>("lblFound")->text().startsWith("Replaced "));
    QCOMPARE(Action(window, "actUndo")->text(), QString("&Undo Replace in Title"));
    for (const std::string& broken : CheckRelations(m_title->Project()))
        QFAIL(broken.c_str());
    // The page shown has the new text.
    window.SelectPage(m_title->Pages()[1].PageId);
    // It is enough that one text pane shows the new word; which one depends on the sample texts.
    bool shown = false;
    for (QTextEdit* pane : window.findChildren<QTextEdit*>())
        shown = shown || pane->toPlainText().contains("THE");
    QVERIFY(shown);

    // Undo must restore the rows exactly, and Redo must lead to the very state of the first
    // replacement, although many places changed.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Dump(host), before);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(Dump(host), after);
}

void TitleMenusTest::recentTitlesPropertiesAndAbout()
{
    const std::string other = "D:\\Titles\\Other.PXA";
    // Other.PXA has to exist to be offered; Gone.PXA is listed without a file, to be shown as
    // missing.
    QVERIFY(QFile::copy(QString::fromStdString(HostFromWindows(m_file)), QString::fromStdString(HostFromWindows(other))));
    QVERIFY(WriteRecentTitles({m_file, other, "D:\\Titles\\Gone.PXA"}));
    MainWindow window(*m_title);
    auto* recent = window.findChild<QMenu*>("mnuRecent");
    QVERIFY(recent);
    // Stands in for the user opening the menu: the entries are read only after this signal.
    emit recent->aboutToShow();
    QStringList shown;
    QList<QAction*> entries = recent->actions();
    for (QAction* a : entries)
        shown << a->text() + (a->isEnabled() ? "" : " [off]");
    // The title already open and the missing one are switched off, which leaves Other.PXA as the
    // only entry to choose.
    QCOMPARE(shown, QStringList({"D:\\Titles\\Shop.PXA [off]", "D:\\Titles\\Other.PXA",
                                 "D:\\Titles\\Gone.PXA (missing) [off]"}));
    // The spy has to be connected before the entry is triggered, or it would miss the signal.
    QSignalSpy chosen(window.findChild<TitleActions*>(), &TitleActions::titleChosen);
    entries[1]->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen[0][0].toString(), QString::fromStdString(other));

    // Title > Properties.
    QTimer::singleShot(0, [&] {
        // The timer is set before the action is triggered, because trigger() does not return while
        // the dialog runs. This code runs in the dialog's event loop, and reject() at its end lets
        // the test go on.
        auto* dialog = window.findChild<TitlePropertiesDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QString("Title Properties"));
        const auto value = [&](const char* name) { return dialog->findChild<QLineEdit*>(name)->text(); };
        QCOMPARE(value("txtTitleFile"), QString("D:\\Titles\\Shop.PXA"));
        QCOMPARE(value("txtFolder"), QString("D:\\Titles"));
        QCOMPARE(value("txtPages"), QString("3"));
        QCOMPARE(value("txtHomePage"), QString("Home Page (homepage)"));
        // Only the project was written, so the compiled title is named beside it with a note that
        // it is not built.
        QCOMPARE(value("txtCompiledTitle"), QString("D:\\Titles\\Shop.P14 (not built yet)"));
        dialog->reject();
    });
    Action(window, "actTitleProperties")->trigger();

    Action(window, "actAbout")->trigger();
    // One message in all, so the Properties dialog before it raised none.
    QCOMPARE(m_ui->messages().size(), std::size_t(1));
    QCOMPARE(m_ui->messages()[0].caption, std::string("About Pandrel Author"));
}

void TitleMenusTest::layoutIsKeptBetweenRuns()
{
    m_title.reset();  // the windows below open the title themselves
    QList<int> sizes;
    {
        // The inner block destroys the first window, and with it the title it opened, before the
        // second one opens the same file.
        std::unique_ptr<QWidget> window = MakeTitleWindow(m_file);
        QVERIFY(qobject_cast<MainWindow*>(window.get()));
        window->show();
        window->resize(720, 470);
        auto* splitter = window->findChild<QSplitter*>();
        QVERIFY(splitter);
        // The splitter fits the wished sizes to the width it has, so the real ones are read back
        // for the comparison.
        splitter->setSizes({150, 500});
        sizes = splitter->sizes();
        QVERIFY(window->close());
    }
    QVERIFY(QFile::exists(m_config->filePath("Pandrel Author/Layout.ini")));
    std::unique_ptr<QWidget> window = MakeTitleWindow(m_file);
    window->show();
    // Nothing resized this second window, so its size and its splitter can only come from the kept
    // layout.
    QCOMPARE(window->size(), QSize(720, 470));
    QCOMPARE(window->findChild<QSplitter*>()->sizes(), sizes);
}

void TitleMenusTest::everyControlHasANameAndIsReachableByTab()
{
    MainWindow window(*m_title);
    window.show();
    CheckFocusChain(window);

    frmOpening opening;
    // Written before FillRecent(), so that the list has an entry when its focus chain is walked.
    WriteRecentTitles({m_file});
    opening.FillRecent();
    opening.show();
    CheckFocusChain(opening);

    // The dialogs on the stack are declared after their parent window and so are destroyed before
    // it; the other way round the window would delete them as its children.
    NewPageDialog newPage(m_title->Templates(), 0, &window);
    newPage.show();
    CheckFocusChain(newPage);

    // The Replace form is used because it shows the replace field as well, which Find keeps
    // hidden.
    Action(window, "actReplaceInTitle")->trigger();
    auto* find = window.findChild<FindInTitleDialog*>();
    QVERIFY(find);
    CheckFocusChain(*find);

    TitlePropertiesDialog properties(*m_title, &window);
    properties.show();
    CheckFocusChain(properties);
}

QTEST_MAIN(TitleMenusTest)
#include "TitleMenusTest.moc"
