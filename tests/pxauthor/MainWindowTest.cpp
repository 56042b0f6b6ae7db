// The Title Manager's main window on the wizard's title, driven by keys on
// the offscreen platform: its caption and page list, New Page from Ctrl+N,
// undo and redo, delete through the scripted messages, quit.
#include "WizardTitleFile.h"
#include "authoring/OpenTitle.h"
#include "authoring/Relations.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/NewPageDialog.h"
#include "tools/pxauthor/PageEditor.h"
#include "authoring/PageEdits.h"
#include "rtf/RtfReader.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest>

#include <memory>

// Qt Test runs init() before and cleanup() after each test slot, so every test starts with a fresh
// copy of the wizard's title and an empty undo history of its own.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionAndPages();
    void newPageUndoRedoAndQuit();
    void deleteAsksFirstAndRefusesTheHomePage();
    void aTextWithJumpsIsEditable();

private:
    std::string PaneText(std::int32_t pageId, int pageIndex) const;
    // Ctrl+N, the dialog's checks, typing the title and Return.
    void AddPageByKeys(MainWindow& window, const QString& title, std::int32_t expectedTemplate);
    QStringList PageTitles(MainWindow& window) const;
    void ExpectRelations();

    // Declared before the title, so that even without cleanup() the title would be destroyed
    // first, while the drives it was opened from still exist.
    std::unique_ptr<TestDrives> m_drives;
    // Not owned: it points at the object InstallScriptedUi() returns by reference, set anew for
    // each test.
    ScriptedUi* m_ui = nullptr;
    std::unique_ptr<OpenTitle> m_title;
};

void MainWindowTest::init()
{
    m_drives = std::make_unique<TestDrives>();
    m_ui = &InstallScriptedUi();
    InstallRecordingProgress();
    m_title = std::make_unique<OpenTitle>();
    const std::string why = OpenWizardTitle(*m_drives, *m_title);
    QVERIFY2(why.empty(), why.c_str());
    // Tests count messages from zero, so whatever opening the title may have recorded is dropped
    // here.
    m_ui->clear();
}

void MainWindowTest::cleanup()
{
    // The title goes first, as its file lies on the test drives.
    m_title.reset();
    m_drives.reset();
}

QStringList MainWindowTest::PageTitles(MainWindow& window) const
{
    // Titles are read from the view's model, so a filter in the window shortens the list. A
    // missing view gives an empty list, and the caller's comparison fails instead of the test
    // crashing.
    auto* pages = window.findChild<QTreeView*>("lstPages");
    QStringList titles;
    for (int i = 0; pages && i < pages->model()->rowCount(); ++i)
        titles << pages->model()->index(i, 0).data().toString();
    return titles;
}

std::string MainWindowTest::PaneText(std::int32_t pageId, int pageIndex) const
{
    // An empty result stands for an empty topic as well as for a page or pane that does not exist.
    // A check that some text is gone therefore also passes when the whole page is gone.
    for (const PaneEntry& pane : m_title->Panes(pageId))
        if (pane.PageIndex == pageIndex)
            return pane.TopicText;
    return "";
}

// The words of the bold runs of an RTF text, joined by blanks.
static std::string BoldWords(const std::string& rtf)
{
    // For "A copper kettle." with only the middle word bold this gives "copper". Each bold run
    // counts by itself, so a word split over two bold runs would come out as two words.
    std::string words;
    const RtfDocument document = ReadRtf(rtf);
    for (const RtfParagraph& paragraph : document.Paragraphs)
        for (const RtfRun& run : paragraph.Runs)
            if (paragraph.FormatOf(run).Bold)
                words += (words.empty() ? "" : " ") + std::string(paragraph.TextOf(run));
    return words;
}

void MainWindowTest::ExpectRelations()
{
    const std::vector<std::string> broken = CheckRelations(m_title->Project());
    // The message argument may be evaluated even when the check passes, so front() is guarded: on
    // an empty vector it is undefined.
    QVERIFY2(broken.empty(), broken.empty() ? "" : broken.front().c_str());
}

void MainWindowTest::captionAndPages()
{
    MainWindow window(*m_title);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QString("Shop - Pandrel Author"));
    QCOMPARE(PageTitles(window), QStringList({"Home Page", "Item1", "Item2"}));
    // Nothing has been selected yet, so this pins down that the window starts on the first page.
    QCOMPARE(window.CurrentPageId(), m_title->Pages()[0].PageId);
    QCOMPARE(window.findChild<QLabel*>("lblStatus")->text(), QString("Shop: 3 pages"));
    // The filter matches titles and context strings as one types.
    auto* filter = window.findChild<QLineEdit*>("txtFilter");
    // Typed in lower case against "Item1" and "Item2", so the match must ignore case.
    QTest::keyClicks(filter, "item");
    QCOMPARE(PageTitles(window), QStringList({"Item1", "Item2"}));
    // Adds to what is in the field, so the filter now reads "item2".
    QTest::keyClicks(filter, "2");
    QCOMPARE(PageTitles(window), QStringList({"Item2"}));
    filter->clear();
    // The title "Home Page" has a blank after "Home" and does not hold "homep"; the match can only
    // come from the context string "homepage".
    QTest::keyClicks(filter, "homep");
    QCOMPARE(PageTitles(window), QStringList({"Home Page"}));
}

void MainWindowTest::AddPageByKeys(MainWindow& window, const QString& title, std::int32_t expectedTemplate)
{
    // Shortcuts and keyboard focus work only in the active window, and a dialog closed earlier may
    // have left none active.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    NewPageDialog* dialog = nullptr;
    // The dialog is looked up again on each try until it is there and visible, as it may appear
    // only after events have run.
    QTRY_VERIFY((dialog = window.findChild<NewPageDialog*>()) && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("New Page"));
    QCOMPARE(dialog->TemplateId(), expectedTemplate);
    auto* field = dialog->findChild<QLineEdit*>("txtPageTitle");
    // The dialog must put the focus in the title field by itself; the test does not click there.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    QTest::keyClicks(field, title);
    QTest::keyClick(field, Qt::Key_Return);
    // findChild also finds hidden children, so this waits for the dialog to be destroyed and not
    // just closed. Otherwise the next Ctrl+N could pick up the old one.
    QTRY_VERIFY(!window.findChild<NewPageDialog*>());
}

void MainWindowTest::newPageUndoRedoAndQuit()
{
    const std::vector<TemplateEntry> templates = m_title->Templates();
    // Zero means not found yet, so the loop keeps the first template in list order that has a text
    // pane. The dialog is expected to offer that one the first time it opens.
    std::int32_t firstWithText = 0;
    for (const TemplateEntry& t : templates)
        if (t.TextPanes > 0 && firstWithText == 0)
            firstWithText = t.TemplateId;
    QVERIFY(firstWithText != 0);

    MainWindow window(*m_title);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const std::int32_t item2 = m_title->Pages()[2].PageId;
    // Makes the last page current, so the new page is expected fourth in the list.
    window.SelectPage(item2);

    AddPageByKeys(window, "Copper Kettle", firstWithText);
    QCOMPARE(PageTitles(window), QStringList({"Home Page", "Item1", "Item2", "Copper Kettle"}));
    // A copy of the list that outlives the edits below: the ID in pages[3] is used again after the
    // page has been undone and redone.
    const std::vector<PageEntry> pages = m_title->Pages();
    QCOMPARE(pages.size(), std::size_t{4});
    QCOMPARE(pages[3].Title, std::string("Copper Kettle"));
    QCOMPARE(pages[3].TemplateId, firstWithText);
    QCOMPARE(window.CurrentPageId(), pages[3].PageId);
    QCOMPARE(window.findChild<QLabel*>("lblStatus")->text(), QString("Shop: 4 pages"));
    ExpectRelations();

    // The focus is in the first text pane; typed text goes into its topic, Ctrl+B turning bold on and off.
    auto* pane = window.findChild<QTextEdit*>("txtPane1");
    QVERIFY(pane);
    // focusWidget() is null while no window of the application is active, so the window is
    // activated again after the dialog before the focus is checked.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pane));
    QTest::keyClicks(pane, "A ");
    QTest::keyClick(pane, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(pane, "copper");
    QTest::keyClick(pane, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(pane, " kettle.");
    // Committed after a second without typing.
    QTRY_VERIFY_WITH_TIMEOUT(PaneText(pages[3].PageId, 1).find("kettle.") != std::string::npos, 5000);
    // The wait above looked for the last word typed, so the whole text is stored by now, and the
    // bold part must be just what was typed between the two Ctrl+B.
    QCOMPARE(BoldWords(PaneText(pages[3].PageId, 1)), std::string("copper"));
    // The key presses, with both changes of format, have become one undo step; the single Ctrl+Z
    // below relies on that.
    QCOMPARE(m_title->History().UndoText(), std::string("Typing"));
    ExpectRelations();

    // The next dialog starts with the template of the page just made; Escape makes nothing.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    NewPageDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<NewPageDialog*>()) && dialog->isVisible());
    QCOMPARE(dialog->TemplateId(), firstWithText);
    // Return with no title makes nothing either.
    QTest::keyClick(dialog->findChild<QLineEdit*>("txtPageTitle"), Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!window.findChild<NewPageDialog*>());
    // Still four: neither the Return without a title nor the Escape made a page.
    QCOMPARE(m_title->Pages().size(), std::size_t{4});

    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The typing first, then the page.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    // An empty pane text also satisfies this, so the next line looks at the editor, which must
    // still show the page's pane, now empty.
    QTRY_COMPARE(PaneText(pages[3].PageId, 1).find("kettle."), std::string::npos);
    QVERIFY(window.findChild<QTextEdit*>("txtPane1")->toPlainText().isEmpty());
    // The second undo takes out the page itself. The dialog that was escaped left no step in
    // between, or the page would still be listed.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(PageTitles(window), QStringList({"Home Page", "Item1", "Item2"}));
    QCOMPARE(m_title->Pages().size(), std::size_t{3});
    ExpectRelations();
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(PageTitles(window), QStringList({"Home Page", "Item1", "Item2", "Copper Kettle"}));
    QCOMPARE(m_title->Pages()[3].PageId, pages[3].PageId);  // the same page, the same ID
    // The second redo puts the typing back with its formatting, so the text is stored as RTF and
    // not as plain words.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(BoldWords(PaneText(pages[3].PageId, 1)), std::string("copper"));
    ExpectRelations();
    // None of the steps above, the refused Return included, may put up a message.
    QVERIFY(m_ui->messages().empty());

    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    // The window is a local object, so quitting shows as the window being hidden and not as it
    // being destroyed.
    QTRY_VERIFY(!window.isVisible());
}

void MainWindowTest::deleteAsksFirstAndRefusesTheHomePage()
{
    MainWindow window(*m_title);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* remove = window.findChild<QAction*>("actDelete");
    // Taken before the deletes, so the IDs can still be used by position after the list has become
    // shorter.
    const std::vector<PageEntry> pages = m_title->Pages();

    // No: nothing goes.
    window.SelectPage(pages[1].PageId);
    // Queued before the trigger, because the question is asked and answered inside trigger(),
    // which does not return until the action's slots have run.
    m_ui->QueueAnswer(MsgResult::No);
    remove->trigger();
    // A single message: the question itself. After No there is no second one to confirm that
    // nothing was done.
    QCOMPARE(m_ui->messages().size(), std::size_t{1});
    QCOMPARE(m_ui->messages()[0].caption, std::string("Delete Page"));
    QVERIFY(m_ui->messages()[0].text.find("\"Item1\"") != std::string::npos);
    // What goes with it, and the jumps to it that break (the wizard's sample details jump to both items).
    QVERIFY2(m_ui->messages()[0].text.find("its topics T1, T2, its 0 keywords and 0 contents entries?") != std::string::npos,
             m_ui->messages()[0].text.c_str());
    QCOMPARE(m_title->Pages().size(), std::size_t{3});

    // Clearing the earlier message makes the counts below start from zero again.
    m_ui->clear();
    m_ui->QueueAnswer(MsgResult::Yes);
    remove->trigger();
    // Compared without a wait: the list must be up to date when trigger() returns.
    QCOMPARE(PageTitles(window), QStringList({"Home Page", "Item2"}));
    ExpectRelations();

    // The home page is refused with the reason.
    m_ui->clear();
    // The ID comes from the copy made at the start; no answer is queued, as the refusal is not a
    // question.
    window.SelectPage(pages[0].PageId);
    remove->trigger();
    // No question first: only the reason it cannot go.
    QCOMPARE(m_ui->messages().size(), std::size_t{1});
    QVERIFY(m_ui->messages()[0].text.find("is the home page") != std::string::npos);
    // The caption is the program's name here, where the question before had "Delete Page", so the
    // two messages can be told apart.
    QCOMPARE(m_ui->messages()[0].caption, std::string("Pandrel Author"));
    QCOMPARE(PageTitles(window), QStringList({"Home Page", "Item2"}));

    // One undo must bring Item1 back to its old place between the others, which shows that the
    // refused delete left no step of its own in the history.
    window.findChild<QAction*>("actUndo")->trigger();
    QCOMPARE(PageTitles(window), QStringList({"Home Page", "Item1", "Item2"}));
    ExpectRelations();
}

// The editor keeps hidden text, so a text that holds jumps is offered for
// typing like any other, and showing it writes nothing back.
void MainWindowTest::aTextWithJumpsIsEditable()
{
    // Index 1 is Item1, as the page list of the wizard's title is Home Page, Item1, Item2.
    const std::int32_t item1 = m_title->Pages()[1].PageId;
    std::int32_t topic = 0;
    // Finds the topic shown in pane 1 of the page; topic stays 0 if the page has no such pane.
    for (const PaneEntry& pane : m_title->Panes(item1))
        if (pane.PageIndex == 1)
            topic = pane.TopicId;
    // A jump is an underlined run followed by a hidden run that names the target: "blanket" is
    // shown, "Item2" is in the {\v} group and not seen.
    const std::string jump = "{\\rtf1\\ansi See the {\\ul blanket}{\\v Item2}.\\par}";
    // Made before the window exists, so this is the only edit in the history, which the end of the
    // test relies on.
    QVERIFY(m_title->Do(SetTopicText(topic, jump)).Ok());
    // Read back from the title and not compared with the literal, so the check below holds
    // whatever form the text is stored in.
    const std::string stored = PaneText(item1, 1);
    MainWindow window(*m_title);
    window.show();
    window.SelectPage(item1);
    auto* pane = window.findChild<QTextEdit*>("txtPane1");
    QVERIFY(pane);
    QVERIFY(!pane->isReadOnly());
    // The details keep the wizard's sample jumps: editable too.
    QVERIFY(!window.findChild<QTextEdit*>("txtPane2")->isReadOnly());
    // Moves away from the page, so a write on leaving it would be caught as well as one made on
    // showing it.
    window.SelectPage(m_title->Pages()[2].PageId);
    QCOMPARE(PaneText(item1, 1), stored);
    // This is the step made by SetTopicText above, not a sign that the editor wrote something. The
    // undo after it must leave the history empty; a write by the editor would have added a second
    // step.
    QCOMPARE(m_title->History().UndoText(), std::string("Typing"));
    QVERIFY(m_title->Undo().Ok());
    QVERIFY(!m_title->History().CanUndo());
}

// Supplies main() with an application object. The .moc file is included below because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
