/*
 * Puts commands into the main window's menus and carries them out on the open title. Commands that
 * read or replace the title's text, or leave for another title, first have the page editor commit
 * what is being typed. A recent title and a saved copy both end in the titleChosen signal, and
 * whoever receives it opens the file; nothing is opened here. A file watcher and a timer feed the
 * same check of the title's file, which can lead into Save Title As.
 */
#include "tools/pxauthor/TitleActions.h"

#include "authoring/EditCommand.h"
#include "authoring/OpenTitle.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/WinPath.h"
#include "platform/ui/Outcome.h"
#include "tools/pxauthor/FindInTitleDialog.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/PageEditor.h"
#include "tools/pxauthor/RecentTitles.h"
#include "tools/pxauthor/TitlePropertiesDialog.h"
#include "tools/pxauthor/frmOpening.h"

#include <QAction>
#include <QApplication>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The text field that has the focus, as the one Cut, Copy and Paste work on.
template <typename Act>
void OnFocusedField(Act act)
{
    // With no focus, or the focus on some other widget, the casts all give null and the command
    // does nothing. QTextEdit and QPlainTextEdit do not inherit from each other, so both are asked
    // for.
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        act(line);
    else if (auto* text = qobject_cast<QTextEdit*>(focus))
        act(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        act(plain);
}

QAction* AddAction(QMenu* menu, const char* name, const QString& text, const QKeySequence& keys = {})
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    if (!keys.isEmpty())
        action->setShortcut(keys);
    return action;
}

}  // namespace

QMenu* MenuOf(MainWindow& window, const QString& title)
{
    // The text is compared with its ampersand: "&File" finds the menu, "File" would add a second
    // one.
    for (QAction* action : window.menuBar()->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return window.menuBar()->addMenu(title);
}

TitleActions* AddTitleActions(MainWindow& window, OpenTitle& title)
{
    // The window is the QObject parent and deletes the object, so the caller must not.
    return new TitleActions(window, title);
}

TitleActions::TitleActions(MainWindow& window, OpenTitle& title) : QObject(&window), m_window(window), m_title(title)
{
    setObjectName("titleActions");
    QMenu* file = MenuOf(window, "&File");
    // New entries go before the first one already there, giving Recent Titles, Save Title As, a
    // separator, then the rest. In an empty menu this is null, and Qt then appends, which keeps
    // the same order.
    QAction* first = file->actions().isEmpty() ? nullptr : file->actions().front();
    auto* recent = new QMenu("&Recent Titles", file);
    recent->setObjectName("mnuRecent");
    file->insertMenu(first, recent);
    // Filled again at each opening, because files come and go and the list changes while the
    // window is up.
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { FillRecent(recent); });
    FillRecent(recent);
    QAction* saveAs = new QAction("Save Title &As...", file);
    saveAs->setObjectName("actSaveTitleAs");
    file->insertAction(first, saveAs);
    file->insertSeparator(first);
    connect(saveAs, &QAction::triggered, this, &TitleActions::SaveTitleAs);

    QMenu* edit = MenuOf(window, "&Edit");
    edit->addSeparator();
    connect(AddAction(edit, "actCut", "Cu&t", QKeySequence::Cut), &QAction::triggered, this, &TitleActions::Cut);
    connect(AddAction(edit, "actCopy", "&Copy", QKeySequence::Copy), &QAction::triggered, this, &TitleActions::Copy);
    connect(AddAction(edit, "actPaste", "&Paste", QKeySequence::Paste), &QAction::triggered, this, &TitleActions::Paste);
    edit->addSeparator();
    connect(AddAction(edit, "actFindInTitle", "&Find in Title...", QKeySequence("Ctrl+Shift+F")), &QAction::triggered, this,
            &TitleActions::FindInTitle);
    QAction* replace = AddAction(edit, "actReplaceInTitle", "R&eplace in Title...", QKeySequence("Ctrl+H"));
    connect(replace, &QAction::triggered, this, &TitleActions::ReplaceInTitle);
    // Set once, when the menu is made; ReplaceInTitle asks again for callers that do not come
    // through the menu.
    replace->setEnabled(!m_title.ReadOnly());

    QMenu* titleMenu = MenuOf(window, "&Title");
    titleMenu->addSeparator();
    connect(AddAction(titleMenu, "actTitleProperties", "&Properties..."), &QAction::triggered, this,
            &TitleActions::ShowProperties);
    QMenu* help = MenuOf(window, "&Help");
    connect(AddAction(help, "actAbout", "&About Pandrel Author"), &QAction::triggered, this, &TitleActions::ShowAbout);

    // Another program may remove or rename the file: told at once where the
    // file system says so, else within a moment.
    m_watcher = new QFileSystemWatcher(this);
    // A path that cannot be turned into a host path leaves the watcher with nothing to watch; the
    // timer below still looks every two seconds.
    try {
        m_watcher->addPath(QString::fromStdString(HostFromWindows(m_title.TitleFile())));
    } catch (const std::exception&) {
    }
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &TitleActions::CheckTitleFile);
    m_poll.setInterval(2000);
    connect(&m_poll, &QTimer::timeout, this, &TitleActions::CheckTitleFile);
    m_poll.start();
}

void TitleActions::Cut()
{
    OnFocusedField([](auto* field) { field->cut(); });
}

void TitleActions::Copy()
{
    OnFocusedField([](auto* field) { field->copy(); });
}

void TitleActions::Paste()
{
    OnFocusedField([](auto* field) { field->paste(); });
}

void TitleActions::ShowFind(bool replace)
{
    // Made at the first use and kept for the window's life, so the signals are connected once.
    // Until then FindDialog() gives null.
    if (!m_find) {
        m_find = new FindInTitleDialog(m_title, &m_window);
        connect(m_find, &FindInTitleDialog::goToPage, &m_window, &MainWindow::SelectPage);
        // The dialog stays up while the author goes on typing, so the commit in ReplaceInTitle is
        // not enough: each replacement needs its own, just before it changes the text.
        connect(m_find, &FindInTitleDialog::aboutToReplace, this, [this] { m_window.Editor()->CommitTyping(); });
        connect(m_find, &FindInTitleDialog::replaced, &m_window, &MainWindow::TitleEdited);
    }
    m_find->ShowForm(replace);
}

void TitleActions::FindInTitle()
{
    // Text still in the editor is committed first, so that the search can meet it.
    m_window.Editor()->CommitTyping();
    ShowFind(false);
}

void TitleActions::ReplaceInTitle()
{
    if (m_title.ReadOnly())
        return;
    m_window.Editor()->CommitTyping();
    ShowFind(true);
}

void TitleActions::FillRecent(QMenu* recent)
{
    recent->clear();
    for (const std::string& titleFile : ReadRecentTitles()) {
        const bool there = FileExists(titleFile);
        QAction* action = recent->addAction(QString::fromStdString(titleFile) + (there ? "" : " (missing)"));
        // A missing title stays in the list but cannot be chosen, nor can the one already open,
        // which is recognised by the same spelling of its path.
        action->setEnabled(there && titleFile != m_title.TitleFile());
        const QString chosen = QString::fromStdString(titleFile);
        // The name is captured by value, since the loop's string is gone when the entry is chosen.
        connect(action, &QAction::triggered, this, [this, chosen] {
            m_window.Editor()->CommitTyping();
            emit titleChosen(chosen);
        });
    }
    if (recent->isEmpty())
        recent->addAction("(none)")->setEnabled(false);
}

void TitleActions::SaveTitleAs()
{
    // With the file gone, as when CheckTitleFile leads here, the commit is skipped and the save
    // goes ahead without it.
    if (m_title.FileIsThere())
        m_window.Editor()->CommitTyping();
    FileDialogRequest request;
    request.filter = kAuthorFilesFilter;
    request.initialDir = DirectoryPart(m_title.TitleFile());
    request.flags = DlgOverwritePrompt | DlgPathMustExist | DlgHideReadOnly;
    const std::optional<std::string> chosen = Ui().ShowSaveDialog(request);
    if (!chosen)
        return;
    std::string titleFile = *chosen;
    // A name without a dot gets the extension: "Spring" becomes "Spring.PXA", while "Spring.v2"
    // stays as typed.
    if (FileNamePart(titleFile).find('.') == std::string::npos)
        titleFile += ".PXA";
    // Only a save that succeeded moves the author to the copy. TitleManagerShell takes the signal
    // queued, because opening the copy destroys this window and this object with it.
    if (ShowOutcome(m_title.SaveAs(titleFile)))
        emit titleChosen(QString::fromStdString(titleFile));
}

void TitleActions::ShowProperties()
{
    TitlePropertiesDialog dialog(m_title, &m_window);
    dialog.exec();
}

void TitleActions::ShowAbout()
{
    MsgBox("Pandrel Author Title Manager\n\nWhere the author fills a catalog title made by the Catalog Wizard: pages "
           "from templates, their text and pictures, the title's navigation, and its build.",
           "About Pandrel Author", MsgButtons::OK, MsgIcon::Information);
}

void TitleActions::CheckTitleFile()
{
    // The watcher and the timer can both report one loss, and the watcher also reports plain
    // changes of the content; a file still in its place ends the check here.
    if (m_toldGone || !m_title.IsOpen() || m_title.FileIsThere())
        return;
    // Set before the message box, whose own event loop lets the watcher's signal in: set
    // afterwards, a second box could open over the first. It is not reset, so the author is told
    // once for the life of this object.
    m_toldGone = true;
    m_poll.stop();
    if (MsgBox(m_title.FileGoneText() + "\n\nSave the title under a name now?", kTitleManagerCaption, MsgButtons::YesNo,
               MsgIcon::Exclamation) == MsgResult::Yes)
        SaveTitleAs();
}
