#pragma once
// What the Title Manager's desktop tests share: a title the staged wizard
// made whole (unattended, with its player and first build) on a drive of
// the test, the staged programs started on it, and the X server asked and
// sent real key events through xdotool. Header only.
#include "platform/WinPath.h"
#include "support/TestDrives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>

namespace desktop {

// xdotool's answer, trimmed; "" when it failed.
inline QString Xdo(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    if (!xdotool.waitForFinished(20000) || xdotool.exitCode() != 0)
        return {};
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// Real key events to the window that has the focus ("ctrl+n", "F5", "Return").
inline void Key(const QString& keys) { Xdo({"key", "--clearmodifiers", keys}); }
inline void Type(const QString& text) { Xdo({"type", "--delay", "30", text}); }

// The window the window manager calls active, once the X server's input
// focus (where real key events go) is on it too; "" meanwhile.
inline QString ActiveWindow()
{
    const QString active = Xdo({"getactivewindow"});
    return !active.isEmpty() && Xdo({"getwindowfocus"}) == active ? active : QString();
}
inline QString NameOf(const QString& window) { return window.isEmpty() ? QString() : Xdo({"getwindowname", window}); }
inline QString ActiveWindowName() { return NameOf(ActiveWindow()); }
// The visible windows named exactly so.
inline QStringList WindowsNamed(const QString& name)
{
    // xdotool takes an extended regular expression.
    QString pattern;
    for (const QChar c : name) {
        if (QStringLiteral(".[]{}()\\*+?^$|").contains(c))
            pattern += '\\';
        pattern += c;
    }
    const QString found = Xdo({"search", "--onlyvisible", "--name", "^" + pattern + "$"});
    return found.isEmpty() ? QStringList() : found.split('\n');
}
inline void Activate(const QString& window) { Xdo({"windowactivate", "--sync", window}); }
inline long PidOf(const QString& window) { return Xdo({"getwindowpid", window}).toLong(); }

// Waits on a loaded machine are generous: CW_WAIT_SECONDS, 120 by default.
inline int WaitMs()
{
    const int seconds = qEnvironmentVariableIntValue("CW_WAIT_SECONDS");
    return (seconds > 0 ? seconds : 120) * 1000;
}

// The drive D of the test (the titles) and P (the staged installation), in
// this process and in the programs it starts.
class TitleDesk {
public:
    TitleDesk() : m_drives("D")
    {
        DriveTable table = CurrentDriveTable();
        table['P'] = StageRoot();
        SetDriveTable(table);
        QDir().mkpath(QString::fromStdString(m_drives.host('D') + "/Titles"));
        m_config.setAutoRemove(true);
    }
    QString Host(const QString& relative) const { return QString::fromStdString(m_drives.host('D')) + "/" + relative; }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PANDREL_DRIVES", "D=" + QString::fromStdString(m_drives.host('D')) + ";P=" +
                                         QString::fromStdString(StageRoot()));
        // The recent titles, the player's window places: the test's own.
        env.insert("XDG_CONFIG_HOME", m_config.path());
        env.remove(QStringLiteral("PANDREL_AUTHOR_HANDBACK"));
        return env;
    }
    // The staged wizard, unattended: the title D:\Titles\<name> with its
    // player and first build. Gives "" or why it failed.
    QString MakeTitle(const QString& name)
    {
        const QString answers = Host(name + ".txt");
        QFile file(answers);
        if (!file.open(QIODevice::WriteOnly))
            return "the answers file cannot be written";
        file.write(("Title = D:\\Titles\\" + name + "\nCreate directory = yes\n").toUtf8());
        file.close();
        QProcess wizard;
        QProcessEnvironment env = Environment();
        env.remove("DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        wizard.setProcessEnvironment(env);
        wizard.start(QString::fromStdString(StageRoot() + "/Wizards/Catalog/Tremlis"), {"--answers", answers, "--build"});
        if (!wizard.waitForFinished(240000) || wizard.exitCode() != 0)
            return "the wizard did not make the title: " + QString::fromUtf8(wizard.readAllStandardError());
        return {};
    }
    // PXAuthor.EXE of the staged installation with the arguments.
    void StartTitleManager(QProcess& program, const QStringList& arguments) const
    {
        program.setProcessEnvironment(Environment());
        program.setWorkingDirectory(QString::fromStdString(m_drives.host('D')));
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QString::fromStdString(StageRoot() + "/PXAuthor.EXE"), arguments);
    }

private:
    TestDrives m_drives;
    QTemporaryDir m_config;
};

// Ends a program the test's programs started (a player, a wizard), by its
// id, when that id is still one of the staged programs or of a title's
// player (an id that ended may have gone to another program since).
inline void EndProgram(long pid, const QString& titlesFolder)
{
    if (pid <= 0)
        return;
    const QString exe = QFileInfo(QString("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!exe.isEmpty() && (exe.startsWith(QString::fromStdString(StageRoot())) || exe.startsWith(titlesFolder)))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace desktop
