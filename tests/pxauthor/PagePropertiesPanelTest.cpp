// The page properties panel of the main window on the wizard's title,
// driven by keys on the offscreen platform: the title (and Rename, F2), the
// context string refused as it is typed and renamed with its jumps after the
// question, the home page, the browse place, keywords with completion,
// search groups and on-entry commands; each checked in the project's rows,
// undone, and the schema's relations holding after each step.
#include "WizardTitleFile.h"
#include "authoring/Jumps.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"
#include "authoring/Relations.h"
#include "engine/Dao.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/PagePropertiesPanel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

// Each test gets new drives and a wizard title of three pages, so the tests do not depend on one
// another. A test notes the rows as text, works the panel with keys sent to widgets found by
// object name, and compares the rows again. The helpers that use QVERIFY return nothing: a failure
// in them marks the test failed but does not stop its caller.
class PagePropertiesPanelTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void titleRenamedFromF2AndUndone();
    void contextStringRefusedAsTypedKeepsTheTextAndTheRows();
    void contextStringRenameSaysHowManyJumpsFollow();
    void homePageAndBrowsePlace();
    void keywordsSearchGroupsAndEntryCommands();
    void aReadOnlyTitleOffersNoEdit();
    void everyFieldHasAMnemonicOfItsOwn();

private:
    // The field of the panel by its object name, with the focus in it.
    template <typename W>
    W* Field(MainWindow& window, const char* name)
    {
        // A popup (the keyword completions) may have taken the activation.
        window.activateWindow();
        // Null stands for any failure here, because QVERIFY cannot return from a function that has
        // a result; the callers verify the pointer instead.
        if (!QTest::qWaitForWindowActive(&window))
            return nullptr;
        // findChild matches the type as well as the name, so a field that became another kind of
        // widget is reported as missing.
        auto* w = window.findChild<W*>(name);
        if (!w)
            return nullptr;
        // The offscreen platform may still hand the activation to a popup that
        // is gone (the completions), taking the focus along: once more then.
        for (int attempt = 0; attempt < 2 && !w->hasFocus(); ++attempt) {
            window.activateWindow();
            // The focus comes as if by Tab, on which a QLineEdit selects its whole text, so the
            // keys that follow replace it.
            w->setFocus(Qt::TabFocusReason);
            // Lets a pending activation be delivered before the loop asks again who has the focus.
            QCoreApplication::processEvents();
        }
        return w->hasFocus() ? w : nullptr;
    }
    void Show(MainWindow& window, std::int32_t pageId);
    std::string Sql(const std::string& sql, const std::vector<Variant>& parameters = {}) const;
    // The rows of the tables the panel edits, for "nothing changed".
    std::string PropertyRows() const;
    // The texts are among the compared rows because renaming a context string rewrites the jumps
    // inside them.
    std::string TopicTexts() const;
    void ExpectRelations(const char* when);
    void Undo(MainWindow& window);

    // Declared before the title, and so destroyed after it: the title's file lies on these drives.
    std::unique_ptr<TestDrives> m_drives;
    ScriptedUi* m_ui = nullptr;
    std::unique_ptr<OpenTitle> m_title;
    // The ids of the wizard's three pages, set by init for each test.
    std::int32_t m_home = 0, m_item1 = 0, m_item2 = 0;
};

void PagePropertiesPanelTest::init()
{
    // New drives for each test, so that no edit, file or permission of one test reaches the next.
    m_drives = std::make_unique<TestDrives>();
    m_ui = &InstallScriptedUi();
    InstallRecordingProgress();
    m_title = std::make_unique<OpenTitle>();
    const std::string why = OpenWizardTitle(*m_drives, *m_title);
    QVERIFY2(why.empty(), why.c_str());
    const std::vector<PageEntry> pages = m_title->Pages();
    // The three lines below index the vector, so the number of pages is checked first; a wizard
    // that makes another number fails here with a clear reason.
    QCOMPARE(pages.size(), std::size_t{3});
    m_home = pages[0].PageId;
    m_item1 = pages[1].PageId;
    m_item2 = pages[2].PageId;
    QVERIFY(pages[0].IsHomePage);
    // Drops whatever opening the title put on record. The tests count messages from zero and read
    // messages()[0] as their own.
    m_ui->clear();
}

void PagePropertiesPanelTest::cleanup()
{
    // The title goes first, while the drives that hold its file are still there.
    m_title.reset();
    m_drives.reset();
}

// Brings the window up and waits until it is active, since a field can take the keyboard focus
// only in an active window. Then it checks that the dock is visible on the right and that the
// panel follows the page chosen in the window.
void PagePropertiesPanelTest::Show(MainWindow& window, std::int32_t pageId)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.SelectPage(pageId);
    QCOMPARE(window.CurrentPageId(), pageId);
    auto* dock = window.findChild<QDockWidget*>("dockPageProperties");
    QVERIFY(dock && dock->isVisible());
    QCOMPARE(window.dockWidgetArea(dock), Qt::RightDockWidgetArea);
    QCOMPARE(window.findChild<PagePropertiesPanel*>()->PageId(), pageId);
}

// The result as text: fields parted by "|", a newline after each row, "Null" for a null. Group 2
// at position 1 reads "2|1\n", and no rows give an empty string. So a single value comes with its
// newline, which the expected strings must have too.
std::string PagePropertiesPanelTest::Sql(const std::string& sql, const std::vector<Variant>& parameters) const
{
    std::string rows;
    Recordset rs = m_title->Project().Db->OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly, parameters);
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const Variant v = rs.Fields(i).Value();
            // The null is tested before the value is asked for as a string, so a null and an empty
            // string stay different in the comparisons.
            rows += (i ? "|" : "") + (v.IsNull() ? std::string("Null") : v.AsString());
        }
        rows += "\n";
    }
    rs.Close();
    return rows;
}

// The three lists are read in rowid order, so their order counts as well: an undo that puts a row
// back in another place is seen as a change. With the topics' texts in it, the string also covers
// the jumps that a rename rewrites.
std::string PagePropertiesPanelTest::PropertyRows() const
{
    return Sql("SELECT * FROM [Page Instances] ORDER BY [Page ID]") + Sql("SELECT * FROM [Keyword Lookup] ORDER BY rowid") +
           Sql("SELECT * FROM [Search Group Lookup] ORDER BY rowid") + Sql("SELECT * FROM [On Entry Commands] ORDER BY rowid") +
           TopicTexts();
}

std::string PagePropertiesPanelTest::TopicTexts() const
{
    return Sql("SELECT [Topic ID], [Context String], [Text] FROM [Topics] ORDER BY [Topic ID]");
}

void PagePropertiesPanelTest::ExpectRelations(const char* when)
{
    // The message quotes the first broken relation; front() is guarded because the argument may be
    // evaluated even when the list is empty.
    const std::vector<std::string> broken = CheckRelations(m_title->Project());
    QVERIFY2(broken.empty(), (std::string(when) + ": " + (broken.empty() ? "" : broken.front())).c_str());
}

// Goes through the window's own action and not the title's history, so that the panel is refilled
// the way a user's undo refills it. The action must be enabled, which also catches an edit that
// was never recorded.
void PagePropertiesPanelTest::Undo(MainWindow& window)
{
    auto* undo = window.findChild<QAction*>("actUndo");
    QVERIFY(undo->isEnabled());
    undo->trigger();
    ExpectRelations("after the undo");
}

void PagePropertiesPanelTest::titleRenamedFromF2AndUndone()
{
    MainWindow window(*m_title);
    Show(window, m_item1);
    // The template shown, read-only.
    const QString templateName = QString::fromStdString(
        Sql("SELECT t.[Name] FROM [Templates] AS t INNER JOIN [Page Instances] AS p ON p.[Template ID] = t.[Template ID] "
            "WHERE p.[Page ID] = ?", {m_item1})).trimmed();
    QVERIFY(!templateName.isEmpty());
    QCOMPARE(window.findChild<QLineEdit*>("txtTemplate")->text(), templateName);
    QVERIFY(window.findChild<QLineEdit*>("txtTemplate")->isReadOnly());

    // F2 puts the focus in the title field with the title selected; typing replaces it.
    window.findChild<QTreeView*>("lstPages")->setFocus();
    QTest::keyClick(&window, Qt::Key_F2);
    auto* title = window.findChild<QLineEdit*>("txtPageTitle");
    // Waits, because the focus may arrive only when events have been handled.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(title));
    QCOMPARE(title->selectedText(), QString("Item1"));
    QTest::keyClicks(title, "Wool Blanket");
    QTest::keyClick(title, Qt::Key_Return);
    QCOMPARE(Sql("SELECT [Title] FROM [Page Instances] WHERE [Page ID] = ?", {m_item1}), std::string("Wool Blanket\n"));
    // Column 0 of the page list holds the title and column 1 the context string; the list has to
    // follow the edit without being opened again.
    QCOMPARE(window.findChild<QTreeView*>("lstPages")->currentIndex().siblingAtColumn(0).data().toString(), QString("Wool Blanket"));
    QCOMPARE(m_title->History().UndoText(), std::string("Rename Page"));
    ExpectRelations("after the rename");

    // An empty title is refused with the reason; the title stays.
    title->selectAll();
    QTest::keyClick(title, Qt::Key_Delete);
    QTest::keyClick(title, Qt::Key_Return);
    QCOMPARE(m_ui->messages().size(), std::size_t{1});
    QVERIFY(m_ui->messages()[0].text.find("needs a title") != std::string::npos);
    QCOMPARE(title->text(), QString("Wool Blanket"));
    QCOMPARE(Sql("SELECT [Title] FROM [Page Instances] WHERE [Page ID] = ?", {m_item1}), std::string("Wool Blanket\n"));

    // Ctrl+Z in the field, with nothing typed there, undoes the rename.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(title));
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    ExpectRelations("after the undo");
    QCOMPARE(Sql("SELECT [Title] FROM [Page Instances] WHERE [Page ID] = ?", {m_item1}), std::string("Item1\n"));
    // Three places have to agree after the undo: the row, the field and the page list.
    QCOMPARE(title->text(), QString("Item1"));
    QCOMPARE(window.findChild<QTreeView*>("lstPages")->currentIndex().siblingAtColumn(0).data().toString(), QString("Item1"));
}

void PagePropertiesPanelTest::contextStringRefusedAsTypedKeepsTheTextAndTheRows()
{
    MainWindow window(*m_title);
    Show(window, m_item1);
    auto* context = Field<QLineEdit>(window, "txtContextString");
    QVERIFY(context);
    auto* problem = window.findChild<QLabel*>("lblContextStringProblem");
    QVERIFY(context && problem);
    QCOMPARE(context->text(), QString("Item1"));
    QVERIFY(problem->isHidden());
    // Taken before the first key, and compared after each refused Return.
    const std::string before = PropertyRows();

    struct Case {
        const char* typed;
        const char* reason;
    };
    // The cases cover a blank, a page's name and a topic's name in another case, and characters
    // that are not allowed. "ITEM2" clashes with "Item2" and "t1" with "T1", so case does not
    // count and pages and topics share their names. In "x{y}" the first bad character is the one
    // reported.
    const Case cases[] = {
        {"Item 1", "cannot hold a blank"},
        {"ITEM2", "already used by the page \"Item2\""},
        {"t1", "already used by the topic \"T1\""},
        {"Kettle!", "cannot hold \"!\""},
        {"x{y}", "cannot hold \"{\""},
    };
    // Counted from what is there already: each Return in the loop must add exactly one beep.
    int beeps = m_ui->beeps();
    for (const Case& c : cases) {
        context->selectAll();
        // Emptying the field is refused too, so the reason shows before the case's first character
        // is typed.
        QTest::keyClick(context, Qt::Key_Delete);
        QVERIFY(problem->isVisible());  // empty
        QTest::keyClicks(context, c.typed);
        // Refused as it is typed: the reason beside the field, the text left as typed.
        QVERIFY2(problem->isVisible() && problem->text().contains(c.reason), qPrintable(c.typed + (" -> " + problem->text())));
        // The reason is also set as the field's accessible description, so a screen reader can
        // tell it.
        QCOMPARE(context->accessibleDescription(), problem->text());
        QCOMPARE(context->text(), QString(c.typed));
        // Return renames nothing, asks nothing, and keeps both.
        QTest::keyClick(context, Qt::Key_Return);
        QCOMPARE(m_ui->beeps(), ++beeps);
        QCOMPARE(context->text(), QString(c.typed));
        QVERIFY(problem->text().contains(c.reason));
        QVERIFY(m_ui->messages().empty());
        QCOMPARE(PropertyRows(), before);
        // A refused name must leave no edit either, or Undo would become available for nothing.
        QVERIFY(!m_title->History().CanUndo());
    }
    // Mended as typed: the reason goes.
    context->selectAll();
    // The page's own name is accepted, so the check for names in use must leave out the page being
    // edited.
    QTest::keyClicks(context, "Item1");
    QVERIFY(problem->isHidden());
    // Moves the cursor to the end without selecting, so "_blanket" is added and gives
    // "Item1_blanket", a name that is free. Return is not pressed, so nothing is renamed.
    context->end(false);
    QTest::keyClicks(context, "_blanket");
    QVERIFY(problem->isHidden());
    ExpectRelations("after the refusals");
}

void PagePropertiesPanelTest::contextStringRenameSaysHowManyJumpsFollow()
{
    // The wizard's sample details of Item1 jump once to Item2.
    const std::string detailsBefore = m_title->Panes(m_item1)[1].TopicText;
    // Exactly one jump to begin with: the question's "1 jump leads" and the counts after the
    // rename rest on it.
    QCOMPARE(CountJumpsTo(detailsBefore, "Item2"), 1);
    const std::string before = PropertyRows();

    MainWindow window(*m_title);
    Show(window, m_item2);
    auto* context = Field<QLineEdit>(window, "txtContextString");
    QVERIFY(context);
    context->selectAll();
    QTest::keyClicks(context, "Blanket");
    QVERIFY(window.findChild<QLabel*>("lblContextStringProblem")->isHidden());

    // No: nothing renamed, the typed text kept for another try.
    m_ui->QueueAnswer(MsgResult::No);
    QTest::keyClick(context, Qt::Key_Return);
    QCOMPARE(m_ui->messages().size(), std::size_t{1});
    // Kept as a copy, since the record is cleared further down.
    const MessageRequest question = m_ui->messages()[0];
    QCOMPARE(question.caption, std::string("Rename Context String"));
    QCOMPARE(question.buttons, MsgButtons::YesNo);
    QVERIFY2(question.text.find("1 jump leads to \"Item2\"") != std::string::npos, question.text.c_str());
    QVERIFY(question.text.find("\"Blanket\"") != std::string::npos);
    // After No, neither the name nor a jump has changed, while the field still holds the new name;
    // so the next Return asks again without more typing.
    QCOMPARE(PropertyRows(), before);
    QCOMPARE(context->text(), QString("Blanket"));

    // Empties the record, so that the second question is counted as one again.
    m_ui->clear();
    m_ui->QueueAnswer(MsgResult::Yes);
    QTest::keyClick(context, Qt::Key_Return);
    QCOMPARE(m_ui->messages().size(), std::size_t{1});
    QCOMPARE(Sql("SELECT [Context String] FROM [Page Instances] WHERE [Page ID] = ?", {m_item2}), std::string("Blanket\n"));
    // Read again from the title: the one jump now leads to the new name and none is left to the
    // old, so it was changed and not doubled.
    const std::string detailsAfter = m_title->Panes(m_item1)[1].TopicText;
    QCOMPARE(CountJumpsTo(detailsAfter, "Blanket"), 1);
    QCOMPARE(CountJumpsTo(detailsAfter, "Item2"), 0);
    QCOMPARE(window.findChild<QTreeView*>("lstPages")->currentIndex().siblingAtColumn(1).data().toString(), QString("Blanket"));
    QCOMPARE(context->text(), QString("Blanket"));
    ExpectRelations("after the rename");

    // One undo for the name and the jumps together. Were they two edits, the rows would not be
    // back at their start here.
    Undo(window);
    QCOMPARE(PropertyRows(), before);
    // The whole text is compared, not just the count of jumps, so the undo must also bring back
    // everything around the jump.
    QCOMPARE(m_title->Panes(m_item1)[1].TopicText, detailsBefore);
    QCOMPARE(context->text(), QString("Item2"));
}

void PagePropertiesPanelTest::homePageAndBrowsePlace()
{
    QVERIFY(m_title->Do(std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Browse, "Bedroom")).Ok());
    QVERIFY(m_title->Do(std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Browse, "Kitchen")).Ok());
    // stoi stops at the newline that Sql adds. It throws if the query gives no row, so the groups
    // must have been made first.
    const std::int32_t bedroom = std::stoi(Sql("SELECT [Group ID] FROM [Browse Groups] WHERE [Group Name] = 'Bedroom'"));
    const std::int32_t kitchen = std::stoi(Sql("SELECT [Group ID] FROM [Browse Groups] WHERE [Group Name] = 'Kitchen'"));
    // The last argument is the page to follow, with 0 for the front. Kitchen so begins with the
    // home page at 1 and Item2 at 2, and Item1 is in no group.
    QVERIFY(m_title->Do(SetBrowsePlace(m_home, kitchen, 0)).Ok());
    QVERIFY(m_title->Do(SetBrowsePlace(m_item2, kitchen, m_home)).Ok());
    // Taken after the preparations. Their edits stay in the history below those of the panel, and
    // the test must undo four steps and no more.
    const std::string start = PropertyRows();
    auto place = [this](std::int32_t pageId) {
        return Sql("SELECT [Browse Group ID], [Browse Group Position] FROM [Page Instances] WHERE [Page ID] = ?", {pageId});
    };

    MainWindow window(*m_title);
    Show(window, m_item1);
    auto* home = Field<QCheckBox>(window, "chkHomePage");
    QVERIFY(home);
    QVERIFY(!home->isChecked());
    QTest::keyClick(home, Qt::Key_Space);
    // The query would list every page marked as home, so a single row proves that the old home
    // page lost its mark.
    QCOMPARE(Sql("SELECT [Page ID] FROM [Page Instances] WHERE [Is Home Page] <> 0"), std::to_string(m_item1) + "\n");
    QVERIFY(home->isChecked());
    ExpectRelations("after the home page");
    // Unchecking says another must be chosen first, and leaves it the home page.
    QTest::keyClick(home, Qt::Key_Space);
    QCOMPARE(m_ui->messages().size(), std::size_t{1});
    QVERIFY2(m_ui->messages()[0].text.find("choose another page first") != std::string::npos, m_ui->messages()[0].text.c_str());
    QVERIFY(home->isChecked());
    QCOMPARE(Sql("SELECT [Page ID] FROM [Page Instances] WHERE [Is Home Page] <> 0"), std::to_string(m_item1) + "\n");
    // The last edit is still the first one: the refused unchecking recorded nothing.
    QCOMPARE(m_title->History().UndoText(), std::string("Home Page"));

    // Into Kitchen (chosen with the keyboard): at its end.
    auto* group = Field<QComboBox>(window, "cboBrowseGroup");
    QVERIFY(group);
    QCOMPARE(group->currentText(), QString("(none)"));
    // "(none)" and the two groups.
    QCOMPARE(group->count(), 3);
    // Each press of Down commits at once. The first puts Item1 into Bedroom, where it is alone at
    // 1; the second moves it to Kitchen, after the two pages there, at 3. That makes two edits,
    // which the undos below count on.
    QTest::keyClick(group, Qt::Key_Down);
    QCOMPARE(place(m_item1), std::to_string(bedroom) + "|1\n");
    QTest::keyClick(group, Qt::Key_Down);
    QCOMPARE(place(m_item1), std::to_string(kitchen) + "|3\n");
    // Moving on has to take the page out of Bedroom, not leave it in both.
    QCOMPARE(Sql("SELECT Count(*) FROM [Page Instances] WHERE [Browse Group ID] = ?", {bedroom}), std::string("0\n"));
    auto* position = window.findChild<QSpinBox*>("spnBrowsePosition");
    QCOMPARE(position->value(), 3);
    // The highest position is the number of pages in the group, this one included.
    QCOMPARE(position->maximum(), 3);
    // First in the group: the others move up one.
    position->setFocus();
    position->selectAll();
    QTest::keyClicks(position, "1");
    QTest::keyClick(position, Qt::Key_Return);
    // Item1 goes from 3 to 1, so the home page moves from 1 to 2 and Item2 from 2 to 3; the
    // positions stay 1 to 3 without a gap or a double.
    QCOMPARE(place(m_item1), std::to_string(kitchen) + "|1\n");
    QCOMPARE(place(m_home), std::to_string(kitchen) + "|2\n");
    QCOMPARE(place(m_item2), std::to_string(kitchen) + "|3\n");
    QCOMPARE(position->value(), 1);
    QVERIFY(position->hasFocus());  // the window filled again, the keyboard where it was
    ExpectRelations("after the browse place");
    const std::string placed = PropertyRows();

    // Undo gives back each step: the position, the group, the group before, the home page.
    Undo(window);
    QCOMPARE(place(m_item1), std::to_string(kitchen) + "|3\n");
    QCOMPARE(position->value(), 3);
    Undo(window);
    QCOMPARE(place(m_item1), std::to_string(bedroom) + "|1\n");
    QCOMPARE(group->currentText(), QString("Bedroom"));
    // These two take back the step into Bedroom and the choice of the home page.
    Undo(window);
    Undo(window);
    QVERIFY(!home->isChecked());
    QCOMPARE(PropertyRows(), start);
    // And redone: the same rows as before the undos.
    for (int i = 0; i < 4; ++i)
        window.findChild<QAction*>("actRedo")->trigger();
    ExpectRelations("after the redos");
    QCOMPARE(PropertyRows(), placed);
    QVERIFY(home->isChecked());
    QCOMPARE(position->value(), 1);
    QCOMPARE(group->currentText(), QString("Kitchen"));
}

void PagePropertiesPanelTest::keywordsSearchGroupsAndEntryCommands()
{
    QVERIFY(m_title->Do(std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Keyword, "Products", "K")).Ok());
    const std::int32_t products = std::stoi(Sql("SELECT [Group ID] FROM [Keyword Groups]"));
    // Two keywords on Item2 give the completion something to offer while Item1 has none yet. They
    // are also the two that the panel must list when Item2 is shown.
    QVERIFY(m_title->Do(AddKeyword(m_item2, products, "kettle")).Ok());
    QVERIFY(m_title->Do(AddKeyword(m_item2, products, "blanket")).Ok());
    // Written straight into the table, not as an edit, so undoing cannot take the groups away. It
    // is done before the window is made, which then finds them.
    m_title->Project().Db->Execute("INSERT INTO [Search Groups] ([Group ID], [Group Name]) VALUES (1, 'Kitchen'), (2, 'Garden')");
    const std::string start = PropertyRows();

    MainWindow window(*m_title);
    Show(window, m_item1);

    // A keyword completed from the title's keywords.
    auto* keyword = Field<QLineEdit>(window, "txtKeyword");
    QVERIFY(keyword);
    QCOMPARE(window.findChild<QComboBox*>("cboKeywordGroup")->currentText(), QString("Products"));
    // Upper case on purpose: "KET" must still complete to "kettle", and the field takes the
    // keyword's own spelling.
    QTest::keyClicks(keyword, "KET");
    QCompleter* completer = keyword->completer();
    // The popup opens a little after the typing, so the test waits for it before sending it keys.
    QTRY_VERIFY(completer->popup()->isVisible());
    QCOMPARE(completer->currentCompletion(), QString("kettle"));
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    QTRY_VERIFY(!completer->popup()->isVisible());
    QCOMPARE(keyword->text(), QString("kettle"));
    // Choosing a completion fills the field and stores nothing; the Return after it, in the field,
    // adds the keyword.
    QCOMPARE(Sql("SELECT Count(*) FROM [Keyword Lookup] WHERE [Page ID] = ?", {m_item1}), std::string("0\n"));
    QTest::keyClick(keyword, Qt::Key_Return);
    QCOMPARE(Sql("SELECT [Group ID], [Keyword] FROM [Keyword Lookup] WHERE [Page ID] = ?", {m_item1}),
             std::to_string(products) + "|kettle\n");
    // Emptied after a keyword was added, ready for the next one. A refused keyword stays in the
    // field instead.
    QCOMPARE(keyword->text(), QString());
    auto* keywords = window.findChild<QTreeWidget*>("lstPageKeywords");
    QCOMPARE(keywords->topLevelItemCount(), 1);
    QCOMPARE(keywords->topLevelItem(0)->text(0), QString("Products"));
    QCOMPARE(keywords->topLevelItem(0)->text(1), QString("kettle"));
    // One that would split the title's keyword list is refused with the reason.
    QTest::keyClicks(keyword, "tea;pot");
    QTest::keyClick(keyword, Qt::Key_Return);
    QCOMPARE(m_ui->messages().size(), std::size_t{1});
    QVERIFY(m_ui->messages()[0].text.find("\";\"") != std::string::npos);
    QCOMPARE(keyword->text(), QString("tea;pot"));
    QCOMPARE(Sql("SELECT Count(*) FROM [Keyword Lookup] WHERE [Page ID] = ?", {m_item1}), std::string("1\n"));
    ExpectRelations("after the keyword");

    // A search group, checked with Space.
    auto* groups = Field<QListWidget>(window, "lstPageSearchGroups");
    QVERIFY(groups);
    QCOMPARE(groups->count(), 2);
    // Row 1 is the second group, Garden, whose id is 2; hence the "2|" in the expected row.
    groups->setCurrentRow(1);
    QTest::keyClick(groups, Qt::Key_Space);
    // The row may be written only after the key press has been handled, so the query is repeated
    // until it matches.
    QTRY_COMPARE(Sql("SELECT [Group ID], [Page ID] FROM [Search Group Lookup]"), "2|" + std::to_string(m_item1) + "\n");
    QCOMPARE(groups->item(1)->checkState(), Qt::Checked);
    QCOMPARE(groups->item(0)->checkState(), Qt::Unchecked);
    ExpectRelations("after the search group");
    // Space again takes it out, and once more puts it back: the keyboard stays on the row.
    QCOMPARE(groups->currentRow(), 1);
    QVERIFY(groups->hasFocus());
    // Taking the page out and putting it back are edits of their own. With the first check that
    // makes three, each undone by itself at the end.
    QTest::keyClick(groups, Qt::Key_Space);
    QTRY_COMPARE(Sql("SELECT Count(*) FROM [Search Group Lookup]"), std::string("0\n"));
    QCOMPARE(groups->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(groups->currentRow(), 1);
    QTest::keyClick(groups, Qt::Key_Space);
    QTRY_COMPARE(Sql("SELECT [Group ID], [Page ID] FROM [Search Group Lookup]"), "2|" + std::to_string(m_item1) + "\n");
    ExpectRelations("after the search group again");

    // On-entry commands, one a line, committed when the focus leaves them; one left open is kept with the reason.
    auto* commands = Field<QPlainTextEdit>(window, "txtEntryCommands");
    QVERIFY(commands);
    QTest::keyClicks(commands, "PlaySound(\"bell.wav\")");
    QTest::keyClick(commands, Qt::Key_Return);
    QTest::keyClicks(commands, "Flash(`on");
    auto* problem = window.findChild<QLabel*>("lblEntryCommandsProblem");
    QVERIFY(problem->isVisible() && problem->text().contains("leaves a quote open"));
    // Tab moves the focus on and with that tries to commit. The open quote holds back both lines,
    // so the good first command is not stored alone.
    QTest::keyClick(commands, Qt::Key_Tab);
    QVERIFY(!commands->hasFocus());
    QCOMPARE(Sql("SELECT Count(*) FROM [On Entry Commands]"), std::string("0\n"));
    QCOMPARE(commands->toPlainText(), QString("PlaySound(\"bell.wav\")\nFlash(`on"));
    QCOMPARE(Field<QPlainTextEdit>(window, "txtEntryCommands"), commands);
    // The cursor is put at the end first, because coming back to the field need not leave it
    // there. The two characters then make "Flash(`on')", where the single quote closes the
    // backquote.
    commands->moveCursor(QTextCursor::End);
    QTest::keyClicks(commands, "')");
    QVERIFY(problem->isHidden());
    QTest::keyClick(commands, Qt::Key_Tab);
    // Two lines give two rows for the page, in the order typed; rowid is what shows that order.
    QCOMPARE(Sql("SELECT [Page ID], [Command] FROM [On Entry Commands] ORDER BY rowid"),
             std::to_string(m_item1) + "|PlaySound(\"bell.wav\")\n" + std::to_string(m_item1) + "|Flash(`on')\n");
    ExpectRelations("after the commands");

    // Another page shows its own; back on Item1 the keyword goes with Delete.
    window.SelectPage(m_item2);
    // The pointers fetched for Item1 still serve: the panel fills the same widgets again for
    // another page.
    QCOMPARE(commands->toPlainText(), QString());
    QCOMPARE(keywords->topLevelItemCount(), 2);
    QCOMPARE(groups->item(1)->checkState(), Qt::Unchecked);
    window.SelectPage(m_item1);
    keywords->setFocus();
    // Delete acts on the current row, so one is made current first.
    keywords->setCurrentItem(keywords->topLevelItem(0));
    QTest::keyClick(keywords, Qt::Key_Delete);
    QCOMPARE(Sql("SELECT Count(*) FROM [Keyword Lookup] WHERE [Page ID] = ?", {m_item1}), std::string("0\n"));
    QCOMPARE(keywords->topLevelItemCount(), 0);

    // Undo each, back to the start.
    Undo(window);
    QCOMPARE(keywords->topLevelItemCount(), 1);
    Undo(window);
    // Both commands go with one undo, so the field was committed as a single edit.
    QCOMPARE(Sql("SELECT Count(*) FROM [On Entry Commands]"), std::string("0\n"));
    QCOMPARE(commands->toPlainText(), QString());
    Undo(window);
    QCOMPARE(groups->item(1)->checkState(), Qt::Unchecked);
    Undo(window);
    QCOMPARE(groups->item(1)->checkState(), Qt::Checked);
    Undo(window);
    QCOMPARE(groups->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(Sql("SELECT Count(*) FROM [Search Group Lookup]"), std::string("0\n"));
    Undo(window);
    QCOMPARE(keywords->topLevelItemCount(), 0);
    // The rows are back where the panel found them. The group and the two keywords made beforehand
    // stay, being older edits.
    QCOMPARE(PropertyRows(), start);
}

void PagePropertiesPanelTest::aReadOnlyTitleOffersNoEdit()
{
    // The two groups are put in while the title can still be written; without them the lists
    // checked below would have nothing to show.
    m_title->Project().Db->Execute("INSERT INTO [Search Groups] ([Group ID], [Group Name]) VALUES (1, 'Kitchen')");
    QVERIFY(m_title->Do(std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Keyword, "Products", "K")).Ok());
    const std::string file = m_title->TitleFile();
    // Closed before the permissions change, so that the title is opened anew and finds a file it
    // may not write.
    m_title->Close();
    // The path on the host for the file the title knows as a path on drive D; chmod needs the
    // host's.
    const std::string host = m_drives->host('D') + "/Titles/Shop.PXA";
    QCOMPARE(chmod(host.c_str(), 0444), 0);
    QVERIFY(m_title->Open(file).Ok());
    QVERIFY(m_title->ReadOnly());
    const std::string before = PropertyRows();

    MainWindow window(*m_title);
    Show(window, m_item1);
    // The text fields are read-only and not disabled, so they can still take the focus and their
    // text can be read and copied. The controls after them are disabled.
    for (const char* name : {"txtPageTitle", "txtContextString", "txtTemplate"})
        QVERIFY2(window.findChild<QLineEdit*>(name)->isReadOnly(), name);
    QVERIFY(window.findChild<QPlainTextEdit*>("txtEntryCommands")->isReadOnly());
    for (const char* name : {"chkHomePage", "cboBrowseGroup", "spnBrowsePosition", "cboKeywordGroup", "txtKeyword", "btnAddKeyword"})
        QVERIFY2(!window.findChild<QWidget*>(name)->isEnabled(), name);
    auto* groups = window.findChild<QListWidget*>("lstPageSearchGroups");
    QCOMPARE(groups->count(), 1);
    // The group is still listed, so the reader sees which groups there are, but its box cannot be
    // ticked.
    QVERIFY(!(groups->item(0)->flags() & Qt::ItemIsUserCheckable));
    // Keys change nothing.
    auto* title = Field<QLineEdit>(window, "txtPageTitle");
    QVERIFY(title);
    QTest::keyClicks(title, "Blanket");
    QTest::keyClick(title, Qt::Key_Return);
    groups->setFocus();
    QTest::keyClick(groups, Qt::Key_Space);
    QCOMPARE(title->text(), QString("Item1"));
    QCOMPARE(PropertyRows(), before);
    // The edits are not offered, so there is nothing to refuse and no message may appear.
    QVERIFY(m_ui->messages().empty());
    // The title is closed before the file is made writable again.
    m_title->Close();
    chmod(host.c_str(), 0644);
}

void PagePropertiesPanelTest::everyFieldHasAMnemonicOfItsOwn()
{
    // Item1 is put into a browse group first, so that the position field has a position to show
    // when its mnemonic is tried.
    QVERIFY(m_title->Do(std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Browse, "Kitchen")).Ok());
    QVERIFY(m_title->Do(SetBrowsePlace(m_item1, std::stoi(Sql("SELECT [Group ID] FROM [Browse Groups]")), 0)).Ok());
    MainWindow window(*m_title);
    Show(window, m_item1);
    // One letter for each field, pressed with Alt. The home page box is left out, because its
    // mnemonic clicks it and does not just move the focus.
    const std::pair<Qt::Key, const char*> mnemonics[] = {
        {Qt::Key_L, "txtPageTitle"},        {Qt::Key_X, "txtContextString"},    {Qt::Key_W, "cboBrowseGroup"},
        {Qt::Key_I, "spnBrowsePosition"},   {Qt::Key_Y, "lstPageKeywords"},     {Qt::Key_U, "lstPageSearchGroups"},
        {Qt::Key_R, "txtEntryCommands"},
    };
    for (const auto& [key, name] : mnemonics) {
        // Back to the page list each time, so that a field focused by the previous letter cannot
        // pass for the next one.
        window.findChild<QTreeView*>("lstPages")->setFocus();
        QTest::keyClick(&window, key, Qt::AltModifier);
        // focusWidget() is null while nothing has the focus, so it is tested before its name is
        // asked for.
        QTRY_VERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == name, name);
        QVERIFY2(!window.findChild<QWidget*>(name)->accessibleName().isEmpty(), name);
    }
    // The home page box's own: Alt+G makes the page the home page (the box clicks itself a moment later).
    QTest::keyClick(&window, Qt::Key_G, Qt::AltModifier);
    // The wizard's first page is the home page at the start, so Item1's id in the one row shows
    // that the key did it.
    QTRY_COMPARE(Sql("SELECT [Page ID] FROM [Page Instances] WHERE [Is Home Page] <> 0"), std::to_string(m_item1) + "\n");
    ExpectRelations("after the home page");
}

// Makes a main() with a QApplication for the window and its widgets; the moc output follows
// because the class is declared in this .cpp file.
QTEST_MAIN(PagePropertiesPanelTest)
#include "PagePropertiesPanelTest.moc"
