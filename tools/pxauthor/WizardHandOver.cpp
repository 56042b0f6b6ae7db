/*
 * Passes titles between processes by a channel name built from user id and process id, and polls
 * started programs so that ended ones are reaped. The starting side puts its own channel name in
 * the environment just before the start. The started side reads that name, removes it and offers
 * its title there.
 */
#include "tools/pxauthor/WizardHandOver.h"

#include "platform/Process.h"
#include "tools/pxauthor/TitleChannel.h"

#include <QByteArray>

#include <algorithm>

#include <unistd.h>

QString HandBackChannelName() { return QString("PandrelAuthor-%1-p%2").arg(::getuid()).arg(::getpid()); }

bool HandTitleBackToStarter(const std::string& titleFile)
{
    const QByteArray name = qgetenv(kHandBackVariable);
    // Removed before any test, so that no program started from here inherits a name meant for this
    // one.
    qunsetenv(kHandBackVariable);
    if (name.isEmpty() || name == HandBackChannelName().toUtf8())
        return false;
    return HandTitleTo(QString::fromUtf8(name), titleFile);
}

int StartWizardProgram(const std::string& commandLine)
{
    qputenv(kHandBackVariable, HandBackChannelName().toUtf8());
    return StartProgram(commandLine, WindowStyle::NormalFocus);
}

StartedChildren::StartedChildren(QObject* parent) : QObject(parent)
{
    m_look.setInterval(250);
    connect(&m_look, &QTimer::timeout, this, &StartedChildren::Look);
}

void StartedChildren::Watch(int processId)
{
    if (processId <= 0)
        return;
    m_children.push_back(processId);
    m_look.start();
}

bool StartedChildren::Running(int processId) const
{
    return std::find(m_children.begin(), m_children.end(), processId) != m_children.end() && ProcessIsRunning(processId);
}

void StartedChildren::Look()
{
    std::vector<int> gone;
    for (const int child : m_children)
        if (!ProcessIsRunning(child))
            gone.push_back(child);
    // A second loop, as erasing during the walk over m_children would invalidate its iterators.
    // The erase comes before the signal, so Running already gives false in a directly connected
    // slot.
    for (const int child : gone) {
        WaitForProcess(child);  // it has ended: reaped at once
        m_children.erase(std::find(m_children.begin(), m_children.end(), child));
        emit ended(child);
    }
    if (m_children.empty())
        m_look.stop();
}
