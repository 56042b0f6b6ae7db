#include "tools/pxauthor/TitleManagerShell.h"

#include "authoring/EditCommand.h"
#include "authoring/OpenTitle.h"
#include "platform/FileOps.h"
#include "platform/ui/Outcome.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/RecentTitles.h"
#include "tools/pxauthor/StartRecord.h"
#include "tools/pxauthor/TitleActions.h"
#include "tools/pxauthor/TitleManagerWindow.h"
#include "tools/pxauthor/WindowLayout.h"
#include "tools/pxauthor/WizardWaitWindow.h"
#include "tools/pxauthor/PageEditor.h"
#include "tools/pxauthor/frmOpening.h"
#include "platform/Process.h"
#include "platform/RuntimeError.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QWidget>

#include <optional>
#include <utility>

namespace {

// The main window together with the title it works on: the title is a base
// so that it is made before the window and goes after it.
struct TitleHolder {
    std::unique_ptr<OpenTitle> held;
};

class OwningMainWindow : private TitleHolder, public MainWindow {
public:
    explicit OwningMainWindow(std::unique_ptr<OpenTitle> title) : TitleHolder{std::move(title)}, MainWindow(*held) {}
};

}  // namespace

std::unique_ptr<QWidget> MakeTitleWindow(const std::string& titleFile)
{
    // A title that opens gets the main window; otherwise the window that
    // names what was given (after the reason it did not open).
    if (FileExists(titleFile)) {
        auto title = std::make_unique<OpenTitle>();
        Outcome opened = title->Open(titleFile);
        // Held by another program: looking at it is still possible.
        if (!opened.Ok() && !title->HeldBy().empty()) {
            if (MsgBox(opened.Failure()->text + "\n\nOpen it read-only, to look at its pages without changing them?",
                       kTitleManagerCaption, MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
                return std::make_unique<TitleManagerWindow>(titleFile);
            opened = title->Open(titleFile, TitleAccess::ReadOnly);
        }
        if (opened.Ok()) {
            if (title->ReadOnly())
                MsgBox(title->ReadOnlyNotice(), kTitleManagerCaption, MsgButtons::OK, MsgIcon::Information);
            auto window = std::make_unique<OwningMainWindow>(std::move(title));
            RememberLayout(*window);
            return window;
        }
        ShowOutcome(opened);
    }
    return std::make_unique<TitleManagerWindow>(titleFile);
}

void BringForward(QWidget& window)
{
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

TitleManagerShell::TitleManagerShell(QObject* parent) : QObject(parent)
{
    connect(&m_channel, &TitleChannel::reloadRequested, this, &TitleManagerShell::ReloadTitle);
    m_retryReload.setSingleShot(true);
    m_retryReload.setInterval(200);
    connect(&m_retryReload, &QTimer::timeout, this, &TitleManagerShell::TakePendingReloads);
    // A title handed back is opened as soon as no dialog is up, like a reload.
    m_handBack.ListenOn(HandBackChannelName());
    connect(&m_handBack, &TitleChannel::reloadRequested, this, [this](const QString& titleFile) {
        m_pendingHandBacks << titleFile;
        TakePendingReloads();
    });
    connect(&m_children, &StartedChildren::ended, this, &TitleManagerShell::WizardEnded);
}

TitleManagerShell::~TitleManagerShell() = default;

void TitleManagerShell::ShowOpeningScreen()
{
    if (!m_opening) {
        m_opening = std::make_unique<frmOpening>();
        connect(m_opening.get(), &frmOpening::titleChosen, this,
                [this](const QString& titleFile) { ShowTitle(titleFile.toStdString()); });
        // The wizard it starts hands its title back here; it outlives this screen.
        m_opening->SetStarter([this](const std::string& commandLine) { m_children.Watch(StartWizardProgram(commandLine)); });
    }
    m_opening->FillRecent();
    BringForward(*m_opening);
}

bool TitleManagerShell::ShowTitle(const std::string& titleFile)
{
    const bool ours = m_titleWindow && titleFile == m_titleFile;
    if (!ours && HandTitleToRunningManager(titleFile)) {
        if (m_opening)
            m_opening->close();
        return false;
    }
    // Listened for before the window is made: a start while the title opens
    // (or while it says why it did not) comes here, not to a second window.
    m_channel.Listen(titleFile);
    m_making = true;
    // Remembered for the opening screen; a list that cannot be written costs only that.
    WriteRecentTitles(WithTitleFirst(ReadRecentTitles(), titleFile));

    // The window before lets go of its title first: the title is opened anew.
    std::optional<QRect> place;
    if (m_titleWindow) {
        place = m_titleWindow->geometry();
        const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        m_titleWindow.reset();
        QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
    }
    m_titleWindow = MakeTitleWindow(titleFile);
    m_wizard = 0;
    WatchTitleWindow();
    if (place)
        m_titleWindow->setGeometry(*place);
    // A recent title or a saved copy chosen in the window opens in its place.
    if (auto* actions = m_titleWindow->findChild<TitleActions*>())
        connect(actions, &TitleActions::titleChosen, this,
                [this](const QString& chosen) { ShowTitle(chosen.toStdString()); }, Qt::QueuedConnection);
    m_titleWindow->show();
    m_titleFile = titleFile;
    m_making = false;
    BringForward(*m_titleWindow);
    if (m_opening)
        m_opening->close();
    // Starts that asked while it opened: the title they asked for is open now.
    for (const QString& asked : std::exchange(m_pendingReloads, {})) {
        RecordReloadIfAsked(asked.toStdString());
        emit titleReloaded(asked);
    }
    return true;
}

void TitleManagerShell::ReloadTitle(const QString& titleFile)
{
    m_pendingReloads << titleFile;
    TakePendingReloads();
}

void TitleManagerShell::TakePendingReloads()
{
    if ((m_pendingReloads.isEmpty() && m_pendingHandBacks.isEmpty() && !m_reopenTitle) || m_making)
        return;  // while the window is being made, the title is being opened already
    // A dialog of the window is up (its own event loop runs below it): the
    // window must not go from under it. The reload waits until it closes.
    if (QApplication::activeModalWidget()) {
        if (!m_retryReload.isActive())
            m_retryReload.start();
        return;
    }
    if (std::exchange(m_reopenTitle, false) && m_pendingReloads.isEmpty() && m_pendingHandBacks.isEmpty())
        ShowTitle(std::string(m_titleFile));
    // A title handed back by a wizard this one started: the last one asked is opened.
    if (const QStringList handedBack = std::exchange(m_pendingHandBacks, {}); !handedBack.isEmpty()) {
        ShowTitle(handedBack.last().toStdString());
        for (const QString& title : handedBack)
            RecordReloadIfAsked(title.toStdString());
    }
    const QStringList asked = std::exchange(m_pendingReloads, {});
    if (asked.isEmpty())
        return;
    if (m_titleWindow)
        ShowTitle(std::string(m_titleFile));
    for (const QString& title : asked) {
        RecordReloadIfAsked(title.toStdString());
        emit titleReloaded(title);
    }
}

void TitleManagerShell::WatchTitleWindow()
{
    if (QAction* wizard = m_titleWindow->findChild<QAction*>("actWizard"))
        // Queued: the window that the action belongs to goes.
        connect(wizard, &QAction::triggered, this, &TitleManagerShell::RunWizardOnTitle, Qt::QueuedConnection);
}

void TitleManagerShell::RunWizardOnTitle()
{
    if (!m_titleWindow || m_titleFile.empty() || m_wizard)
        return;
    if (auto* main = qobject_cast<MainWindow*>(m_titleWindow.get()))
        if (!main->Editor()->CommitTyping())
            return;
    const std::string title = m_titleFile;
    // The project is closed before the wizard opens it: the window goes,
    // and one that says why takes its place. The channel on the title stays,
    // for the wizard's hand-back.
    const QRect place = m_titleWindow->geometry();
    const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    m_titleWindow.reset();
    m_titleWindow = std::make_unique<WizardWaitWindow>(title);
    m_titleWindow->setGeometry(place);
    BringForward(*m_titleWindow);
    QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
    try {
        m_wizard = StartWizardProgram(WizardCommandLine(title));
        m_children.Watch(m_wizard);
    } catch (const RuntimeError& e) {
        MsgBox("The Catalog Wizard could not be started (" + WizardCommandLine(title) + "): " + e.what(),
               kTitleManagerCaption, MsgButtons::OK, MsgIcon::Exclamation);
        ShowTitle(title);
    }
}

void TitleManagerShell::WizardEnded(int processId)
{
    // A wizard that ended without handing the title back (Exit, or its
    // "Start Title Manager" reached another program): the title opens again.
    if (processId != m_wizard || !m_titleWindow)
        return;
    m_wizard = 0;
    if (qobject_cast<WizardWaitWindow*>(m_titleWindow.get())) {
        m_reopenTitle = true;
        TakePendingReloads();
    }
}
