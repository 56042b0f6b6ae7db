/*
 * Joins a filtered page list, a page editor and a properties panel into one window, with menus
 * that act on the current page. The list's current row leads: when it moves to another page,
 * ShowPage passes the page's id to the editor and the panel. New, duplicate and delete commit the
 * editor's typing, run a command on the title and, if it succeeds, call TitleEdited, which reloads
 * the list and emits TitleChanged. While m_listing is set, row changes come from refilling the
 * list and are ignored; FilterPages and Reload show the resulting page themselves.
 */
#include "MainWindow.h"

#include "ChecksPanel.h"
#include "NavigatorTabs.h"
#include "NewPageDialog.h"
#include "PageEditor.h"
#include "TitleBuildRunner.h"
#include "PageListModel.h"
#include "TitleActions.h"
#include "ImportProductsDialog.h"
#include "PagePropertiesPanel.h"
#include "TopicActions.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageIndex.h"
#include "authoring/PageEdits.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

MainWindow::MainWindow(OpenTitle& title, QWidget* parent) : QMainWindow(parent), m_title(title)
{
    setObjectName("frmMain");
    setWindowTitle(QString::fromStdString(m_title.BaseName()) + " - Pandrel Author");

    // The navigator: the Pages tab with its filter.
    auto* pagesTab = new QWidget(this);
    m_filter = new QLineEdit(pagesTab);
    m_filter->setObjectName("txtFilter");
    m_filter->setPlaceholderText("Filter pages");
    m_filter->setAccessibleName("Filter pages");
    m_pages = new QTreeView(pagesTab);
    m_pages->setObjectName("lstPages");
    m_pages->setAccessibleName("Pages");
    m_pageList = new PageListModel(m_title, this);
    m_pages->setModel(m_pageList);
    m_pages->setRootIsDecorated(false);
    m_pages->setUniformRowHeights(true);
    m_pages->setAllColumnsShowFocus(true);
    m_pages->header()->setStretchLastSection(false);
    // Sized by the rows around the ones shown, not by all 16,000 of a large title.
    m_pages->header()->setResizeContentsPrecision(64);
    m_pages->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_pages->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_pages->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // A narrow navigator scrolls the list rather than cutting the titles to "...".
    m_pages->header()->setMinimumSectionSize(m_pages->fontMetrics().averageCharWidth() * 14);
    auto* pagesLayout = new QVBoxLayout(pagesTab);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->addWidget(m_filter);
    pagesLayout->addWidget(m_pages);
    auto* navigator = new QTabWidget(this);
    navigator->setObjectName("tabNavigator");
    navigator->addTab(pagesTab, "&Pages");
    AddNavigatorTabs(*this, *navigator, m_title);

    m_editor = new PageEditor(m_title, this);
    // An edit in the editor only refreshes the actions, while one in the properties panel goes
    // through TitleEdited and reloads the page list.
    connect(m_editor, &PageEditor::Edited, this, &MainWindow::UpdateActions);
    m_properties = AddPagePropertiesDock(*this, m_title);
    connect(m_properties, &PagePropertiesPanel::Edited, this, &MainWindow::TitleEdited);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(navigator);
    splitter->addWidget(m_editor);
    // Index 1 is the editor, so it takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);
    // The navigator wide enough for all its tabs (the window is fitted to the screen later).
    const int navigatorWidth = std::max(380, navigator->tabBar()->sizeHint().width() + 8);
    splitter->setSizes({navigatorWidth, 520});
    setCentralWidget(splitter);
    AddChecksPanel(*this, m_title);

    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Wizard...")->setObjectName("actWizard");  // the program around the window runs it
    QAction* quit = file->addAction("&Quit", this, &QWidget::close);
    quit->setObjectName("actQuit");
    quit->setShortcut(QKeySequence("Ctrl+Q"));
    QMenu* edit = menuBar()->addMenu("&Edit");
    m_undo = edit->addAction("&Undo", this, &MainWindow::Undo);
    m_undo->setObjectName("actUndo");
    m_undo->setShortcut(QKeySequence("Ctrl+Z"));
    m_redo = edit->addAction("&Redo", this, &MainWindow::Redo);
    m_redo->setObjectName("actRedo");
    m_redo->setShortcut(QKeySequence("Ctrl+Shift+Z"));
    QMenu* page = menuBar()->addMenu("&Page");
    m_newPage = page->addAction("&New Page...", this, &MainWindow::NewPage);
    m_newPage->setObjectName("actNewPage");
    m_newPage->setShortcut(QKeySequence("Ctrl+N"));
    m_duplicate = page->addAction("D&uplicate", this, &MainWindow::DuplicatePage);
    m_duplicate->setObjectName("actDuplicate");
    m_duplicate->setShortcut(QKeySequence("Ctrl+D"));
    m_delete = page->addAction("&Delete", this, &MainWindow::DeletePage);
    m_delete->setObjectName("actDelete");
    AddPictureActions(page, m_editor, m_title);
    AddRenameAction(*page, *m_properties);
    QMenu* format = menuBar()->addMenu("F&ormat");
    m_bold = format->addAction("&Bold", m_editor, &PageEditor::ToggleBold);
    m_bold->setObjectName("actBold");
    m_bold->setShortcut(QKeySequence("Ctrl+B"));
    AddBuildActions(*this, m_title);
    new TopicActions(*this, m_title, *m_editor, *edit, *format);

    m_status = new QLabel(this);
    m_status->setObjectName("lblStatus");
    statusBar()->addWidget(m_status);

    // Must come after setModel, which gives the view a new selection model; a connection to the
    // earlier one would not see these changes.
    connect(m_pages->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_listing)
            return;
        if (CurrentPageId() != m_shownPageId)
            ShowPage();
        UpdateActions();
    });
    connect(m_filter, &QLineEdit::textChanged, this, &MainWindow::FilterPages);
    Reload();
    // The connection above is already made, so choosing the first page also shows it in the editor
    // and the properties panel.
    SelectPage(m_pageList->PageIdAt(0));
    m_pages->setFocus();
    // Width the navigator needs beyond 380 is added to the window instead of being taken from the
    // editor: 450 gives a window 970 wide, 380 gives 900.
    resize(900 + navigatorWidth - 380, 680);
    AddTitleActions(*this, m_title);
    AddImportProductsAction(*this, m_title);
}

MainWindow::~MainWindow()
{
    // Closing the window as a widget moves the focus out of a text pane, which
    // commits its typing and tells this window, no longer a MainWindow then.
    m_editor->disconnect(this);
}

std::int32_t MainWindow::CurrentPageId() const
{
    const QModelIndex current = m_pages->currentIndex();
    return current.isValid() ? m_pageList->PageIdAt(current.row()) : 0;
}

// A page without a row in the list leaves the current row as it is.
void MainWindow::SelectPage(std::int32_t pageId)
{
    const int row = m_pageList->RowOf(pageId);
    if (row >= 0)
        m_pages->setCurrentIndex(m_pageList->index(row, 0));
}

// Tries to keep the current page across the new filter. The editor is filled again only if the
// list ends on another page than the one shown.
void MainWindow::FilterPages(const QString& filter)
{
    const std::int32_t current = CurrentPageId();
    m_listing = true;
    m_pageList->SetFilter(filter);
    SelectPage(current);
    m_listing = false;
    if (CurrentPageId() != m_shownPageId)
        ShowPage();
    UpdateActions();
}

void MainWindow::Reload()
{
    // A page an edit made is chosen at once, so that the editor is filled once.
    const std::int32_t current = m_reloadSelects != 0 ? m_reloadSelects : CurrentPageId();
    // Used up by one reload, so that the next one goes back to keeping the current page.
    m_reloadSelects = 0;
    // Refreshing and choosing can each move the current row. With the flag set those moves are
    // ignored, and the page is shown once, below.
    m_listing = true;
    m_pageList->Refresh();
    SelectPage(current);
    m_listing = false;
    m_status->setText(QString("%1: %2 pages%3")
                          .arg(QString::fromStdString(m_title.BaseName()))
                          .arg(m_pageList->Index().Pages().size())
                          .arg(m_title.ReadOnly() ? " (read-only)" : ""));
    // Not skipped when the page id is the same, because the edit may have changed the content of
    // that very page.
    ShowPage();
    UpdateActions();
}

// The only place that sets m_shownPageId, which keeps it in step with what the editor and the
// properties panel were last told to show.
void MainWindow::ShowPage()
{
    m_shownPageId = CurrentPageId();
    m_editor->ShowPage(m_shownPageId);
    m_properties->ShowPage(m_shownPageId);
}

// A read-only title keeps every edit here off, even if the history holds something to undo. The
// texts are asked for only when there is a step, and the bare "&Undo" and "&Redo" stand in
// otherwise.
void MainWindow::UpdateActions()
{
    const bool writable = !m_title.ReadOnly();
    const UndoStack& history = m_title.History();
    m_undo->setEnabled(writable && history.CanUndo());
    m_undo->setText(history.CanUndo() ? "&Undo " + QString::fromStdString(history.UndoText()) : QString("&Undo"));
    m_redo->setEnabled(writable && history.CanRedo());
    m_redo->setText(history.CanRedo() ? "&Redo " + QString::fromStdString(history.RedoText()) : QString("&Redo"));
    m_newPage->setEnabled(writable);
    m_duplicate->setEnabled(writable && CurrentPageId() != 0);
    m_delete->setEnabled(writable && CurrentPageId() != 0);
}

void MainWindow::NewPage()
{
    // When the typing cannot be committed the action stops here, before any dialog opens or the
    // page changes.
    if (!m_editor->CommitTyping())
        return;
    if (m_title.ReadOnly())
        return;
    auto* dialog = new NewPageDialog(m_title.Templates(), ReadTemplateLayouts(m_title.Project()), m_lastTemplateId, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // Runs when the dialog is accepted, so the current page is the one at that moment, not the
        // one when the dialog was opened.
        auto command = std::make_unique<NewPageCommand>(dialog->TemplateId(), dialog->PageTitle(), CurrentPageId());
        NewPageCommand* made = command.get();
        const std::int32_t templateId = dialog->TemplateId();
        if (!ShowOutcome(m_title.Do(std::move(command))))
            return;
        // Remembered only once the page has been made, then passed to the next New Page dialog; it
        // is 0 until then.
        m_lastTemplateId = templateId;
        const std::int32_t pageId = made->PageId();
        // The list must be reloaded first, as SelectPage can only choose a page that already has a
        // row.
        TitleEdited();
        SelectPage(pageId);
        // After the dialog has given the focus back to where it was.
        QTimer::singleShot(0, this, [this] {
            if (QTextEdit* pane = m_editor->FirstTextPane())
                pane->setFocus();
            else
                m_pages->setFocus();
        });
    });
    dialog->open();
}

void MainWindow::DuplicatePage()
{
    if (!m_editor->CommitTyping())
        return;
    const std::int32_t pageId = CurrentPageId();
    if (pageId == 0)
        return;
    auto command = std::make_unique<DuplicatePageCommand>(pageId);
    DuplicatePageCommand* made = command.get();
    if (!ShowOutcome(m_title.Do(std::move(command))))
        return;
    const std::int32_t copy = made->PageId();
    // Makes the reload inside TitleEdited choose the copy directly; otherwise the editor would be
    // filled with the old page and then again with the copy.
    m_reloadSelects = copy;
    TitleEdited();
    SelectPage(copy);
}

// Works out what the deletion takes along before asking, so that the question can name the topics
// and count the keywords, contents entries and broken jumps. Nothing is changed until the command
// runs at the end.
void MainWindow::DeletePage()
{
    if (!m_editor->CommitTyping())
        return;
    const std::int32_t pageId = CurrentPageId();
    if (pageId == 0)
        return;
    const ListedPage* listed = m_pageList->PageAt(m_pages->currentIndex().row());
    // The home page is refused by the edit itself, with the reason.
    const DeletePlan plan = PlanDelete(m_title.Project(), pageId);
    // With topics A and B, 1 keyword and 3 contents entries, the question ends in "with its panes,
    // its topics A, B, its 1 keyword and 3 contents entries?". A page without topics skips that
    // part.
    std::string question = "Delete the page \"" + (listed ? listed->Page.Title : std::string()) + "\" with its panes";
    if (!plan.Topics.empty()) {
        question += ", its topics";
        for (std::size_t i = 0; i < plan.Topics.size(); ++i)
            question += (i ? ", " : " ") + plan.Topics[i];
    }
    question += ", its " + std::to_string(plan.Keywords) + (plan.Keywords == 1 ? " keyword" : " keywords") + " and " +
                std::to_string(plan.ContentsEntries) + (plan.ContentsEntries == 1 ? " contents entry?" : " contents entries?");
    if (plan.BrokenJumps > 0) {
        question += "\n\n" + std::to_string(plan.BrokenJumps) + (plan.BrokenJumps == 1 ? " jump" : " jumps") +
                    " to it will lead nowhere, in";
        for (std::size_t i = 0; i < plan.TopicsWithJumps.size(); ++i)
            question += (i ? ", " : " ") + plan.TopicsWithJumps[i];
        question += ".";
    }
    // For the home page no question is put, since the command run below turns it down anyway.
    if (!plan.IsHomePage &&
        MsgBox(question, "Delete Page", MsgButtons::YesNo, MsgIcon::Question, 2) != MsgResult::Yes)
        return;
    // The leading :: is needed to reach the free function that makes the command; inside the class
    // the plain name means this method.
    if (ShowOutcome(m_title.Do(::DeletePage(pageId))))
        TitleEdited();
}

// Pending text in the editor and the properties panel is committed first, so that it is in the
// title before the history steps back. The window is reloaded whatever the outcome.
void MainWindow::Undo()
{
    m_editor->CommitTyping();
    m_properties->CommitPending();
    ShowOutcome(m_title.Undo());
    TitleEdited();
}

void MainWindow::Redo()
{
    // The same order as in Undo: pending text goes in before the history moves.
    m_editor->CommitTyping();
    m_properties->CommitPending();
    ShowOutcome(m_title.Redo());
    TitleEdited();
}

// Reloads before emitting, so that whoever receives TitleChanged and asks for CurrentPageId gets
// the page chosen after the edit.
void MainWindow::TitleEdited()
{
    Reload();
    emit TitleChanged();
}
