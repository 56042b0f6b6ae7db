#pragma once
// The Title Manager's program around its windows: the opening screen, the
// window on the open title, and the channel through which a later start on
// the same title hands it over to this one.
#include "tools/pxauthor/TitleChannel.h"
#include "tools/pxauthor/WizardHandOver.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <string>

class frmOpening;
class QWidget;

// The window that works on an open title. The one place that says which
// window that is.
std::unique_ptr<QWidget> MakeTitleWindow(const std::string& titleFile);

class TitleManagerShell : public QObject {
    Q_OBJECT
public:
    explicit TitleManagerShell(QObject* parent = nullptr);
    ~TitleManagerShell() override;

    void ShowOpeningScreen();
    // Shows the title in this Title Manager, or, when another running one has
    // it open, brings that one forward with it. Gives false when it was handed
    // over (this program then has no window for it).
    bool ShowTitle(const std::string& titleFile);

    frmOpening* OpeningScreen() const { return m_opening.get(); }
    QWidget* TitleWindow() const { return m_titleWindow.get(); }
    const std::string& TitleFile() const { return m_titleFile; }
    const TitleChannel& Channel() const { return m_channel; }

    // What a later start on the open title asks for: the title opened anew
    // in a window in the place of the one before, brought forward. Waits while
    // a dialog of the window is up.
    void ReloadTitle(const QString& titleFile);
    // File > Wizard...: the typed text committed, the title closed (a window
    // that says so in the main window's place) and the wizard started on it.
    // The title opens again when the wizard hands it back or ends.
    void RunWizardOnTitle();
    // The wizard this Title Manager started on its title last (0: none).
    int WizardProcess() const { return m_wizard; }

signals:
    // A later start asked for the open title; the window was made anew.
    void titleReloaded(const QString& titleFile);

private:
    void TakePendingReloads();
    void WatchTitleWindow();
    void WizardEnded(int processId);

    std::unique_ptr<frmOpening> m_opening;
    std::unique_ptr<QWidget> m_titleWindow;
    std::string m_titleFile;
    TitleChannel m_channel;
    bool m_making = false;
    QStringList m_pendingReloads;
    QTimer m_retryReload;
    // A wizard started from this Title Manager hands its title back here.
    TitleChannel m_handBack;
    QStringList m_pendingHandBacks;
    StartedChildren m_children;
    int m_wizard = 0;
    bool m_reopenTitle = false;  // the wizard ended without handing the title back
};

// Brings a window to the front (out of its minimised state).
void BringForward(QWidget& window);
