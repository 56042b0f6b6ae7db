// The navigator's tabs beside Pages on the wizard's title, on the offscreen
// platform: what each shows after an edit, undo and redo; drags through the
// models' drop handling and their keyboard ways (Tab, Shift+Tab, Alt+Up,
// Alt+Down) making the edits; new groups through their dialog; a page chosen
// in a tab chosen in the window.
#include "WizardTitleFile.h"
#include "authoring/ContentsEdits.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"
#include "authoring/Relations.h"
#include "engine/Dao.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/BrowseTab.h"
#include "tools/pxauthor/ContentsTab.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/NewGroupDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

// Each test works on its own fresh title. Most compare twice: the tab's view through Shown() and
// the tables through Rows(), so an edit that reaches only one of them fails.
class NavigatorTabsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void contentsAddIndentMoveDragAndUndo();
    void browseNewGroupDragKeysAndUndo();
    void keywordsAndSearchGroupsFollowEveryEdit();
    void aReadOnlyTitleOffersNoEditAndKeepsTabForTheFocus();

private:
    // Shows the window with the tab of that object name current.
    QTreeView* Open(MainWindow& window, const char* tab, const char* view);
    // The view's rows, two blanks a level, each "text" (a page's under its group).
    static QStringList Shown(const QTreeView* view);
    // The rows of a statement, fields joined by "|".
    QStringList Rows(const std::string& sql) const;
    std::int32_t Page(const std::string& contextString) const;
    void ExpectRelations();
    // Answers the group dialog the tab's button opens with a name.
    void NewGroupByDialog(QPushButton* button, const QString& caption, const QString& name);

    // The title must not outlive the drives that hold its file; the order of these members gives
    // that order of destruction, and cleanup() keeps to it too.
    std::unique_ptr<TestDrives> m_drives;
    ScriptedUi* m_ui = nullptr;
    std::unique_ptr<OpenTitle> m_title;
};

void NavigatorTabsTest::init()
{
    m_drives = std::make_unique<TestDrives>();
    m_ui = &InstallScriptedUi();
    InstallRecordingProgress();
    m_title = std::make_unique<OpenTitle>();
    const std::string why = OpenWizardTitle(*m_drives, *m_title);
    QVERIFY2(why.empty(), why.c_str());
    // Several tests expect an exact number of messages, so they must start from none.
    m_ui->clear();
}

void NavigatorTabsTest::cleanup()
{
    // Closes the title before the drives under it go.
    m_title.reset();
    m_drives.reset();
}

QTreeView* NavigatorTabsTest::Open(MainWindow& window, const char* tab, const char* view)
{
    window.show();
    window.activateWindow();
    // Keys reach the view only in an active window. On a timeout the result is null, which the
    // callers check before using the view.
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    auto* tabs = window.findChild<QTabWidget*>("tabNavigator");
    QWidget* page = window.findChild<QWidget*>(tab);
    if (!tabs || !page)
        return nullptr;
    // The tab has to be current before its view is given the focus, as a view on a hidden page
    // cannot take keys.
    tabs->setCurrentWidget(page);
    auto* tree = page->findChild<QTreeView*>(view);
    if (tree)
        tree->setFocus();
    return tree;
}

QStringList NavigatorTabsTest::Shown(const QTreeView* view)
{
    QStringList rows;
    const QAbstractItemModel* model = view->model();
    // A std::function and not auto, because the lambda has to call itself by name.
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        // Only the rows the model has at the moment are listed; nothing is fetched here. A group
        // whose pages have not been read shows alone, while one that is merely collapsed would
        // still show them.
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            // Two blanks a level: "Item1" at the top level, "  Item1" one below, "    Item1" two
            // below.
            rows << QString(depth * 2, ' ') + index.data().toString();
            walk(index, depth + 1);
        }
    };
    walk({}, 0);
    return rows;
}

QStringList NavigatorTabsTest::Rows(const std::string& sql) const
{
    QStringList rows;
    // Reads the database itself and goes round the tab's model. The rows are walked once from
    // first to last, which is what a forward-only recordset allows.
    Recordset rs = m_title->Project().Db->OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.FieldCount(); ++i)
            fields << (rs.Fields(i).IsNull() ? QString("Null") : QString::fromStdString(rs.Fields(i).AsString()));
        rows << fields.join('|');
    }
    rs.Close();
    return rows;
}

std::int32_t NavigatorTabsTest::Page(const std::string& contextString) const
{
    // Zero means that no page has this context string; the comparison is exact, so "homepage" and
    // "Item1" must be written as stored.
    for (const PageEntry& page : m_title->Pages())
        if (page.ContextString == contextString)
            return page.PageId;
    return 0;
}

void NavigatorTabsTest::ExpectRelations()
{
    // Run after edits and after undo alike, since an undo that leaves a row behind breaks a
    // relation as easily as an edit does. Only the first broken one is reported.
    const std::vector<std::string> broken = CheckRelations(m_title->Project());
    QVERIFY2(broken.empty(), broken.empty() ? "" : broken.front().c_str());
}

void NavigatorTabsTest::NewGroupByDialog(QPushButton* button, const QString& caption, const QString& name)
{
    QVERIFY(button);
    // A button must have a name for screen readers.
    QVERIFY(!button->accessibleName().isEmpty());
    button->click();
    NewGroupDialog* dialog = nullptr;
    // The dialog is a child of the button's window, so it is looked for there and not below the
    // button or its tab.
    QTRY_VERIFY((dialog = button->window()->findChild<NewGroupDialog*>()) && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), caption);
    auto* field = dialog->findChild<QLineEdit*>("txtGroupName");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
    // Waits until the dialog has been destroyed, so the next call cannot find this one. It has to
    // go away even when the name is refused, as happens with "kitchen" further down.
    QTRY_VERIFY(!button->window()->findChild<NewGroupDialog*>());
}

void NavigatorTabsTest::contentsAddIndentMoveDragAndUndo()
{
    const std::int32_t home = Page("homepage");
    const std::int32_t item1 = Page("Item1");
    const std::int32_t item2 = Page("Item2");
    MainWindow window(*m_title);
    QTreeView* view = Open(window, "tabContents", "treContents");
    QVERIFY(view);
    QCOMPARE(view->accessibleName(), QString("Contents"));
    auto* contents = qobject_cast<ContentsTab*>(window.findChild<QWidget*>("tabContents"));
    auto* add = contents->findChild<QPushButton*>("btnAddToContents");
    QVERIFY(Shown(view).isEmpty());  // the wizard writes no contents
    // The order of the contents is the order of the rowids, so the rows come back as the tab
    // should show them.
    const auto toc = [this] { return Rows("SELECT [TOC Text], [Page ID], [Indent] FROM [Table of Contents] ORDER BY rowid"); };
    // Builds the line Rows() gives for one entry, for example "Item1|3|1" for page 3 at indent 1.
    const auto entry = [](std::int32_t page, const char* text, int indent) {
        return QString("%1|%2|%3").arg(text).arg(page).arg(indent);
    };

    // The page chosen in the window goes in after the chosen entry.
    for (std::int32_t page : {home, item2, item1}) {
        window.SelectPage(page);
        // Each new entry becomes the chosen one, so the next goes in after it. Adding home, item2
        // and item1 in turn therefore gives that very order, with Item1 before its indent as the
        // third entry.
        add->click();
    }
    QCOMPARE(toc(), QStringList({entry(home, "Home Page", 0), entry(item2, "Item2", 0), entry(item1, "Item1", 0)}));
    QCOMPARE(Shown(view), QStringList({"Home Page", "Item2", "Item1"}));
    // Entries count from 0 in the order of the list, so the third and last one is 2.
    QCOMPARE(contents->CurrentEntry(), std::optional<std::size_t>(2));
    ExpectRelations();

    // Tab indents the chosen entry below the one above it, Shift+Tab brings it back.
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(toc().last(), entry(item1, "Item1", 1));
    QCOMPARE(Shown(view), QStringList({"Home Page", "Item2", "  Item1"}));
    // The view must keep the focus: in an editable title Tab indents and does not move on to the
    // next control.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
    QTest::keyClick(view, Qt::Key_Tab);  // no deeper than one below Item2
    // Item1 is at indent 1 under Item2 at indent 0, the deepest it may go. The second Tab is
    // refused with a message, changes no row and leaves no undo step; the count of undos below
    // depends on that.
    QCOMPARE(m_ui->messages().size(), std::size_t{1});
    QVERIFY(m_ui->messages()[0].text.find("at most one level below") != std::string::npos);
    QCOMPARE(toc().last(), entry(item1, "Item1", 1));
    m_ui->clear();

    // Alt+Up takes Item2 with its subentry above the home page.
    view->setCurrentIndex(view->model()->index(1, 0));
    // The chosen row is the second at the top level, Item2. The home page above it has no
    // subentries, so Item2 and Item1 move past just one entry, and Item1 keeps its indent.
    QTest::keyClick(view, Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(toc(), QStringList({entry(item2, "Item2", 0), entry(item1, "Item1", 1), entry(home, "Home Page", 0)}));
    QCOMPARE(Shown(view), QStringList({"Item2", "  Item1", "Home Page"}));
    // The moved entry stays chosen in its new place, so the Alt+Down that follows moves the same
    // entry back.
    QCOMPARE(contents->CurrentEntry(), std::optional<std::size_t>(0));
    QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(Shown(view), QStringList({"Home Page", "Item2", "  Item1"}));

    // Dragging the home page onto Item1 makes it Item1's subentry.
    ContentsModel* model = qobject_cast<ContentsModel*>(view->model());
    QVERIFY(model);
    // IndexOf takes the place in the whole list, subentries included: 0 is Home Page, 1 is Item2,
    // 2 is Item1 although it lies a level down.
    const QModelIndex homeIndex = model->IndexOf(0);
    // mimeData() makes a new object that the caller has to delete, hence the unique_ptr. In a real
    // drag Qt takes care of that.
    std::unique_ptr<QMimeData> dragged(model->mimeData({homeIndex}));
    QVERIFY(dragged);
    // Not into its own place among its subentries, nor onto itself.
    QVERIFY(!model->canDropMimeData(dragged.get(), Qt::MoveAction, -1, 0, homeIndex));
    // Row -1 with a valid parent is how Qt tells a model that the drop is on the item itself and
    // not between its children.
    QVERIFY(model->canDropMimeData(dragged.get(), Qt::MoveAction, -1, 0, model->IndexOf(2)));
    QVERIFY(model->dropMimeData(dragged.get(), Qt::MoveAction, -1, 0, model->IndexOf(2)));
    // The edit is not made inside dropMimeData() but when events run, so the test has to wait.
    // Home Page gets indent 2, one more than Item1's 1, and leaves the front of the list, so Item1
    // is now entry 1 and Home Page entry 2.
    QTRY_COMPARE(toc(), QStringList({entry(item2, "Item2", 0), entry(item1, "Item1", 1), entry(home, "Home Page", 2)}));
    QCOMPARE(Shown(view), QStringList({"Item2", "  Item1", "    Home Page"}));
    ExpectRelations();
    // Dropped between the top-level entries, at the end: back to the top level.
    model = qobject_cast<ContentsModel*>(view->model());
    // Entry 2 is the home page now. The model was taken from the view again just above, so the
    // test does not rely on the view keeping one model through an edit.
    dragged.reset(model->mimeData({model->IndexOf(2)}));
    // An invalid parent means the top level, and row 1 the gap before its second row. Item2 is the
    // only top-level row, so that is the end of the list.
    QVERIFY(model->dropMimeData(dragged.get(), Qt::MoveAction, 1, 0, QModelIndex()));
    QTRY_COMPARE(Shown(view), QStringList({"Item2", "  Item1", "Home Page"}));

    // Choosing an entry chooses its page in the window.
    view->setCurrentIndex(model->IndexOf(1));
    // Entry 1 is Item1, the subentry; choosing a row a level down works like choosing one at the
    // top.
    QCOMPARE(window.CurrentPageId(), item1);

    // Undo brings each order back, redo takes it again; then Delete takes the entry out.
    window.Undo();
    // The first undo takes back the second drag, and the next one the first drag.
    QCOMPARE(Shown(view), QStringList({"Item2", "  Item1", "    Home Page"}));
    window.Undo();
    QCOMPARE(Shown(view), QStringList({"Home Page", "Item2", "  Item1"}));
    // These two undo Alt+Down and Alt+Up, which cancel out, so the list looks the same after both
    // as it did before.
    window.Undo();
    window.Undo();
    QCOMPARE(Shown(view), QStringList({"Home Page", "Item2", "  Item1"}));
    // Takes back the Tab. Five undos for two drags, two moves and one indent show that the refused
    // Tab left no step.
    window.Undo();
    QCOMPARE(Shown(view), QStringList({"Home Page", "Item2", "Item1"}));
    ExpectRelations();
    window.Redo();
    QCOMPARE(toc().last(), entry(item1, "Item1", 1));
    // Entry 0 is the home page, chosen in the model the view has now, after the undos and the
    // redo.
    view->setCurrentIndex(qobject_cast<ContentsModel*>(view->model())->IndexOf(0));
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(Shown(view), QStringList({"Item2", "  Item1"}));
    // Deleting a page in the window takes its entries out of the tab too.
    window.SelectPage(item1);
    // DeletePage() asks before it deletes, so the answer has to be waiting.
    m_ui->QueueAnswer(MsgResult::Yes);
    window.DeletePage();
    // Item1's entry goes with the page. The undo after it has to bring back both the page and its
    // entry, with the entry's indent.
    QCOMPARE(Shown(view), QStringList({"Item2"}));
    window.Undo();
    QCOMPARE(Shown(view), QStringList({"Item2", "  Item1"}));
    ExpectRelations();

    // F2 edits the entry's text in place (the page keeps its title); undo gives the text back.
    m_ui->clear();
    view->setCurrentIndex(qobject_cast<ContentsModel*>(view->model())->IndexOf(1));
    QTest::keyClick(view, Qt::Key_F2);
    QLineEdit* editor = nullptr;
    // The view makes the line edit when editing starts, so it is waited for and taken from below
    // the view.
    QTRY_VERIFY((editor = view->findChild<QLineEdit*>()) && editor->isVisible());
    // Selecting the whole text first makes the typing replace "Item1" instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, "Kettles");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(toc().last(), entry(item1, "Kettles", 1));
    QCOMPARE(Shown(view), QStringList({"Item2", "  Kettles"}));
    // The title in the page's own row must stay "Item1": the text in the contents is a copy that
    // can differ from it.
    QCOMPARE(Rows("SELECT [Title] FROM [Page Instances] WHERE [Page ID] = " + std::to_string(item1)), QStringList({"Item1"}));
    window.Undo();
    QCOMPARE(Shown(view), QStringList({"Item2", "  Item1"}));
    QVERIFY(m_ui->messages().empty());
}

void NavigatorTabsTest::browseNewGroupDragKeysAndUndo()
{
    const std::int32_t item2 = Page("Item2");
    MainWindow window(*m_title);
    QTreeView* view = Open(window, "tabBrowse", "treBrowse");
    QVERIFY(view);
    // The pages in no group, which may be thousands, are read when that group is opened.
    QCOMPARE(Shown(view), QStringList({"Pages in no browse group"}));
    // Opening the group is what makes its pages appear in the model; before this Shown() lists the
    // group alone.
    view->expand(view->model()->index(0, 0));
    QCOMPARE(Shown(view), QStringList({"Pages in no browse group", "  Home Page", "  Item1", "  Item2"}));

    NewGroupByDialog(window.findChild<QPushButton*>("btnNewBrowseGroup"), "New Browse Group", "Kitchen");
    // The first group gets ID 1, which the comparisons of places below rely on.
    QCOMPARE(Rows("SELECT [Group ID], [Group Name] FROM [Browse Groups]"), QStringList({"1|Kitchen"}));
    QCOMPARE(Shown(view), QStringList({"Kitchen", "Pages in no browse group", "  Home Page", "  Item1", "  Item2"}));
    // The new group is chosen and comes before the pages in no group, which stay at the end.
    QCOMPARE(view->currentIndex().data().toString(), QString("Kitchen"));

    auto* model = qobject_cast<BrowseModel*>(view->model());
    QVERIFY(model);
    // Looks through all levels for the first row with exactly this text and gives an invalid index
    // if there is none. It sees only rows already read, and takes model by reference, so it
    // follows when model is set again.
    const auto find = [&](const QString& text) {
        const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.front();
    };
    // Row -1 drops on the row named in onto; 0 or more drops before that child row of it. The drop
    // only starts the edit, so each use is followed by a QTRY_COMPARE.
    const auto drag = [&](const QString& page, int row, const QString& onto) {
        std::unique_ptr<QMimeData> data(model->mimeData({find(page)}));
        QVERIFY(data);
        QVERIFY(model->dropMimeData(data.get(), Qt::MoveAction, row, 0, find(onto)));
    };
    // Group 0 means in no group and is left out. Each line is title, group ID and place, with
    // places counted from 1: "Item1|1|1" is the first page of Kitchen.
    const auto places = [this] {
        return Rows("SELECT [Title], [Browse Group ID], [Browse Group Position] FROM [Page Instances] WHERE [Browse Group ID] <> 0 "
                    "ORDER BY [Browse Group ID], [Browse Group Position]");
    };
    // Onto the group: at its end; before its first page: first.
    drag("Item1", -1, "Kitchen");
    QTRY_COMPARE(places(), QStringList({"Item1|1|1"}));
    // Taken from the view again after the edit; find and drag refer to this variable and use the
    // new value.
    model = qobject_cast<BrowseModel*>(view->model());
    // Row 0 of Kitchen is the place before Item1, so Item2 takes place 1 and Item1 moves on from 1
    // to 2.
    drag("Item2", 0, "Kitchen");
    QTRY_COMPARE(places(), QStringList({"Item2|1|1", "Item1|1|2"}));
    QCOMPARE(Shown(view), QStringList({"Kitchen", "  Item2", "  Item1", "Pages in no browse group", "  Home Page"}));
    ExpectRelations();
    // Between the groups there is no place.
    {
        // Row 1 with an invalid parent is the gap between Kitchen and the pages in no group. A
        // page has to lie inside a group, so the model must refuse it before any drop.
        std::unique_ptr<QMimeData> data(model->mimeData({find("Item1")}));
        QVERIFY(!model->canDropMimeData(data.get(), Qt::MoveAction, 1, 0, QModelIndex()));
    }

    // Alt+Down moves Item2 after Item1, Alt+Up back; undo brings back the order.
    view->setCurrentIndex(find("Item2"));
    // Choosing a page in this tab makes it the window's current page.
    QCOMPARE(window.CurrentPageId(), item2);
    QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(places(), QStringList({"Item1|1|1", "Item2|1|2"}));
    QCOMPARE(Shown(view), QStringList({"Kitchen", "  Item1", "  Item2", "Pages in no browse group", "  Home Page"}));
    // The moved page stays chosen after the refresh, so the key can be pressed again for the same
    // page.
    QCOMPARE(view->currentIndex().data().toString(), QString("Item2"));
    QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);  // last already: nothing
    QCOMPARE(places(), QStringList({"Item1|1|1", "Item2|1|2"}));
    // One undo restores the order from before the first Alt+Down, so the second, which had nowhere
    // to move the page, has left no step in the history.
    window.Undo();
    QCOMPARE(places(), QStringList({"Item2|1|1", "Item1|1|2"}));
    QCOMPARE(Shown(view), QStringList({"Kitchen", "  Item2", "  Item1", "Pages in no browse group", "  Home Page"}));
    window.Redo();
    QCOMPARE(Shown(view), QStringList({"Kitchen", "  Item1", "  Item2", "Pages in no browse group", "  Home Page"}));

    // Out of every group, onto another group's page, and back by undo.
    NewGroupByDialog(window.findChild<QPushButton*>("btnNewBrowseGroup"), "New Browse Group", "Bedroom");
    model = qobject_cast<BrowseModel*>(view->model());
    drag("Home Page", -1, "Bedroom");
    // Bedroom is listed after Kitchen. The group of pages in no group is empty now but stays in
    // the list, so that pages can still be dragged out of a group onto it.
    QTRY_COMPARE(Shown(view),
                 QStringList({"Kitchen", "  Item1", "  Item2", "Bedroom", "  Home Page", "Pages in no browse group"}));
    model = qobject_cast<BrowseModel*>(view->model());
    // Dropped on a page and not on a group: Item1 joins the group of that page, Bedroom, behind
    // it. The check leaves out the places, because Kitchen is not numbered again and Item2 keeps
    // place 2.
    drag("Item1", -1, "Home Page");
    // (the group it left keeps its order, with the place it had free)
    QTRY_COMPARE(Rows("SELECT [Title], [Browse Group ID] FROM [Page Instances] WHERE [Browse Group ID] <> 0 "
                      "ORDER BY [Browse Group ID], [Browse Group Position]"),
                 QStringList({"Item2|1", "Home Page|2", "Item1|2"}));
    model = qobject_cast<BrowseModel*>(view->model());
    // Dropping on the last group takes the page out of Kitchen, which stays in the list without
    // pages.
    drag("Item2", -1, "Pages in no browse group");
    QTRY_COMPARE(Shown(view), QStringList({"Kitchen", "Bedroom", "  Home Page", "  Item1", "Pages in no browse group", "  Item2"}));
    ExpectRelations();
    // One undo for each of the three drags since Bedroom was made. Item1 has to return to its
    // place before Item2 in Kitchen.
    for (int i = 0; i < 3; ++i)
        window.Undo();
    QCOMPARE(Shown(view), QStringList({"Kitchen", "  Item1", "  Item2", "Bedroom", "Pages in no browse group", "  Home Page"}));
    window.Undo();  // the group Bedroom
    QCOMPARE(Shown(view), QStringList({"Kitchen", "  Item1", "  Item2", "Pages in no browse group", "  Home Page"}));
    ExpectRelations();

    // A group closed through a refresh is read when a page is dropped onto it: the page goes at its end.
    view->collapse(find("Kitchen"));
    window.TitleEdited();
    // Kitchen still has two pages, but closed through the refresh it has not been read again, so
    // no rows show below it.
    QCOMPARE(Shown(view), QStringList({"Kitchen", "Pages in no browse group", "  Home Page"}));
    model = qobject_cast<BrowseModel*>(view->model());
    drag("Home Page", -1, "Kitchen");
    // Home Page gets place 3, behind the two pages that were not showing. Had the drop counted
    // only the rows in the model, it would have got place 1.
    QTRY_COMPARE(places(), QStringList({"Item1|1|1", "Item2|1|2", "Home Page|1|3"}));
    QVERIFY(m_ui->messages().empty());
}

void NavigatorTabsTest::keywordsAndSearchGroupsFollowEveryEdit()
{
    const std::int32_t item1 = Page("Item1");
    const std::int32_t item2 = Page("Item2");
    MainWindow window(*m_title);
    QTreeView* keywords = Open(window, "tabKeywords", "treKeywords");
    QVERIFY(keywords);
    QVERIFY(Shown(keywords).isEmpty());

    // Edits made elsewhere (the page's properties) show here.
    auto group = std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Keyword, "Products", "K");
    // Kept before the move, which leaves group empty; the ID of the new group is read through it
    // once Do() has run the command.
    NewGroupCommand* made = group.get();
    QVERIFY(m_title->Do(std::move(group)).Ok());
    QVERIFY(m_title->Do(AddKeyword(item2, made->GroupId(), "kettle")).Ok());
    QVERIFY(m_title->Do(AddKeyword(item1, made->GroupId(), "kettle")).Ok());
    QVERIFY(m_title->Do(AddKeyword(item1, made->GroupId(), "blanket")).Ok());
    // Edits made directly on the title do not reach the window by themselves here; this call
    // refreshes its tabs.
    window.TitleEdited();
    // A group's keywords are read when it is opened, and it stays open through the refreshes.
    QCOMPARE(Shown(keywords), QStringList({"Products"}));
    keywords->expand(keywords->model()->index(0, 0));
    // The keywords are sorted by name and not by when they were added: "blanket" came last and
    // shows first. The pages below "kettle" are in order too, though Item2 was added first, and
    // Item1 shows once under each of its keywords.
    QCOMPARE(Shown(keywords), QStringList({"Products", "  blanket", "    Item1", "  kettle", "    Item1", "    Item2"}));
    const QModelIndexList found =
        keywords->model()->match(keywords->model()->index(0, 0), Qt::DisplayRole, "Item2", 1, Qt::MatchExactly | Qt::MatchRecursive);
    // Item2 has only the keyword "kettle", so the first row found is the one meant.
    QCOMPARE(found.size(), 1);
    keywords->setCurrentIndex(found.front());
    QCOMPARE(window.CurrentPageId(), item2);
    // Takes back the last edit, the keyword "blanket". It had no other page, so its row goes from
    // the tab as well.
    window.Undo();
    QCOMPARE(Shown(keywords), QStringList({"Products", "  kettle", "    Item1", "    Item2"}));
    // The chosen keyword page stays chosen through the refresh.
    QCOMPARE(keywords->currentIndex().data().toString(), QString("Item2"));

    // A page the Pages filter hides is chosen with the filter cleared.
    QTest::keyClicks(window.findChild<QLineEdit*>("txtFilter"), "home");
    const QModelIndexList item1Row =
        keywords->model()->match(keywords->model()->index(0, 0), Qt::DisplayRole, "Item1", 1, Qt::MatchExactly | Qt::MatchRecursive);
    // The filter "home" hides Item1 in the Pages list, so it could not be chosen there without the
    // filter being cleared.
    keywords->setCurrentIndex(item1Row.front());
    QCOMPARE(window.CurrentPageId(), item1);
    QVERIFY(window.findChild<QLineEdit*>("txtFilter")->text().isEmpty());

    // Search groups: New Group... makes one; a name taken is refused with the reason.
    QTreeView* search = Open(window, "tabSearchGroups", "treSearchGroups");
    QVERIFY(search);
    QVERIFY(Shown(search).isEmpty());
    auto* newGroup = window.findChild<QPushButton*>("btnNewSearchGroup");
    NewGroupByDialog(newGroup, "New Search Group", "Kitchen");
    QCOMPARE(Rows("SELECT [Group ID], [Group Name] FROM [Search Groups]"), QStringList({"1|Kitchen"}));
    QCOMPARE(Shown(search), QStringList({"Kitchen"}));
    // The group is made as an undo step of its own, which the undo at the end of this test takes
    // back.
    QCOMPARE(m_title->History().UndoText(), std::string("New Search Group"));
    // Differs from the existing name only in case, and still counts as taken.
    NewGroupByDialog(newGroup, "New Search Group", "kitchen");
    QCOMPARE(m_ui->messages().size(), std::size_t{1});
    QVERIFY(m_ui->messages()[0].text.find("already") != std::string::npos);
    QCOMPARE(Rows("SELECT [Group Name] FROM [Search Groups]"), QStringList({"Kitchen"}));
    // Written straight to the table, past the undo history, so the newest step stays "New Search
    // Group". The group has ID 1, as compared above.
    m_title->Project().Db->Execute("INSERT INTO [Search Group Lookup] ([Group ID], [Page ID]) VALUES (1, ?)", {item2});
    window.TitleEdited();
    // The page does not show yet, as the group has not been opened. Once it is open, the second
    // refresh must keep it open with its page.
    QCOMPARE(Shown(search), QStringList({"Kitchen"}));
    search->expand(search->model()->index(0, 0));
    QCOMPARE(Shown(search), QStringList({"Kitchen", "  Item2"}));
    window.TitleEdited();
    QCOMPARE(Shown(search), QStringList({"Kitchen", "  Item2"}));
    ExpectRelations();
    // The row was not made by an undoable edit, so no undo would remove it. It is deleted here
    // first, or it would point at a group that the next undo takes away.
    m_title->Project().Db->Execute("DELETE * FROM [Search Group Lookup]");
    window.Undo();
    QVERIFY(Shown(search).isEmpty());
    QVERIFY(Rows("SELECT * FROM [Search Groups]").isEmpty());
    ExpectRelations();
}

void NavigatorTabsTest::aReadOnlyTitleOffersNoEditAndKeepsTabForTheFocus()
{
    const std::int32_t item1 = Page("Item1");
    const std::int32_t item2 = Page("Item2");
    // The entries and the group are made while the title can still be written, so that the
    // read-only tabs have something to show and to refuse.
    QVERIFY(m_title->Do(AddToContents(item1, kContentsEnd)).Ok());
    QVERIFY(m_title->Do(AddToContents(item2, kContentsEnd)).Ok());
    auto group = std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Browse, "Kitchen");
    NewGroupCommand* made = group.get();
    QVERIFY(m_title->Do(std::move(group)).Ok());
    QVERIFY(m_title->Do(SetBrowsePlace(item1, made->GroupId(), 0)).Ok());
    // Taken before Close(), as it is needed to open the same title again.
    const std::string file = m_title->TitleFile();
    m_title->Close();
    // The mode is changed while the title is closed, so the opening that follows meets a file
    // without write permission.
    QCOMPARE(chmod((m_drives->host('D') + "/Titles/Shop.PXA").c_str(), 0444), 0);
    QVERIFY(m_title->Open(file).Ok());
    QVERIFY(m_title->ReadOnly());
    // Covers whole tables, rowids of the contents included, so a changed order, indent, group or
    // place would show as well as an added or missing row.
    const auto rows = [this] {
        return Rows("SELECT rowid, * FROM [Table of Contents]") + Rows("SELECT * FROM [Page Instances]") +
               Rows("SELECT * FROM [Browse Groups]") + Rows("SELECT * FROM [Search Groups]");
    };
    const QStringList before = rows();

    MainWindow window(*m_title);
    QTreeView* contents = Open(window, "tabContents", "treContents");
    QVERIFY(contents);
    QCOMPARE(Shown(contents), QStringList({"Item1", "Item2"}));
    for (const char* name : {"btnAddToContents", "btnRemoveFromContents"})
        QVERIFY2(!window.findChild<QPushButton*>(name)->isEnabled(), name);
    auto* model = qobject_cast<ContentsModel*>(contents->model());
    const QModelIndex second = model->IndexOf(1);
    // The flags have to rule out dragging, editing in place and dropping alike, as the view goes
    // by them to decide what it offers.
    QVERIFY(!(model->flags(second) & (Qt::ItemIsDragEnabled | Qt::ItemIsEditable | Qt::ItemIsDropEnabled)));
    // Calls the model directly, past the view and the flags, to show that the model itself refuses
    // the drop.
    std::unique_ptr<QMimeData> data(model->mimeData({second}));
    QVERIFY(!model->dropMimeData(data.get(), Qt::MoveAction, 0, 0, QModelIndex()));
    // Tab goes on to the next control; Alt+Up and Delete change nothing.
    contents->setCurrentIndex(second);
    QTest::keyClick(contents, Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(contents, Qt::Key_Delete);
    QTest::keyClick(contents, Qt::Key_Tab);
    // The reverse of the editable title, where Tab indents and the focus stays in the view.
    QVERIFY(QApplication::focusWidget() != contents);
    QCOMPARE(Shown(contents), QStringList({"Item1", "Item2"}));

    QTreeView* browse = Open(window, "tabBrowse", "treBrowse");
    QVERIFY(browse);
    QVERIFY(!window.findChild<QPushButton*>("btnNewBrowseGroup")->isEnabled());
    auto* browseModel = qobject_cast<BrowseModel*>(browse->model());
    const QModelIndex kitchen = browseModel->index(0, 0);
    // Kitchen's page can be reached although the test has not expanded the group.
    const QModelIndex page = browseModel->index(0, 0, kitchen);
    QCOMPARE(page.data().toString(), QString("Item1"));
    QVERIFY(!(browseModel->flags(page) & Qt::ItemIsDragEnabled));
    data.reset(browseModel->mimeData({page}));
    // Row 1 at the top level is the group of pages in no group; dropping there would take Item1
    // out of Kitchen if the title could be written.
    QVERIFY(!browseModel->dropMimeData(data.get(), Qt::MoveAction, -1, 0, browseModel->index(1, 0)));
    browse->setCurrentIndex(page);
    QTest::keyClick(browse, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(!window.findChild<QPushButton*>("btnNewSearchGroup")->isEnabled());

    QCoreApplication::processEvents();  // a queued edit would have run
    // Compared only after the events have run, because a drop makes its edit later and an earlier
    // look could miss it.
    QCOMPARE(rows(), before);
    QVERIFY(m_ui->messages().empty());
    // Closed before the file is made writable again, so cleanup() later only destroys a title that
    // is already closed.
    m_title->Close();
    chmod((m_drives->host('D') + "/Titles/Shop.PXA").c_str(), 0644);
}

// Supplies main() and the application object; the test slots run in the order they are declared in
// the class.
QTEST_MAIN(NavigatorTabsTest)
#include "NavigatorTabsTest.moc"
