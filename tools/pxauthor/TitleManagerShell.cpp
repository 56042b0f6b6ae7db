#include "tools/pxauthor/TitleManagerShell.h"

#include "tools/pxauthor/RecentTitles.h"
#include "tools/pxauthor/StartRecord.h"
#include "tools/pxauthor/TitleManagerWindow.h"
#include "tools/pxauthor/frmOpening.h"

#include <QWidget>

std::unique_ptr<QWidget> MakeTitleWindow(const std::string& titleFile)
{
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
    connect(&m_channel, &TitleChannel::reloadRequested, this, &TitleManagerShell::Reload);
}

TitleManagerShell::~TitleManagerShell() = default;

void TitleManagerShell::ShowOpeningScreen()
{
    if (!m_opening) {
        m_opening = std::make_unique<frmOpening>();
        connect(m_opening.get(), &frmOpening::titleChosen, this,
                [this](const QString& titleFile) { ShowTitle(titleFile.toStdString()); });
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
    // Remembered for the opening screen; a list that cannot be written costs only that.
    WriteRecentTitles(WithTitleFirst(ReadRecentTitles(), titleFile));

    std::unique_ptr<QWidget> window = MakeTitleWindow(titleFile);
    if (m_titleWindow)
        window->setGeometry(m_titleWindow->geometry());
    window->show();
    m_titleWindow = std::move(window);  // the window before closes here, after the new one shows
    m_titleFile = titleFile;
    m_channel.Listen(titleFile);
    BringForward(*m_titleWindow);
    if (m_opening)
        m_opening->close();
    return true;
}

void TitleManagerShell::Reload(const QString& titleFile)
{
    if (m_titleWindow)
        ShowTitle(std::string(m_titleFile));
    RecordReloadIfAsked(titleFile.toStdString());
    emit titleReloaded(titleFile);
}
