#pragma once
// The Title Manager and the Catalog Wizard hand titles to each other. The
// Title Manager starts the installation's wizard (frmOpening.h's
// WizardCommandLine, split into an argument vector, never a shell), and
// names its own hand-back channel in the wizard's environment. The wizard's
// "Start Title Manager" starts PXAuthor.EXE on the title; that start hands
// the title to the Title Manager that has it open (TitleChannel.h) or else
// back to the one that started the wizard, which opens it in its window.
#include <QObject>
#include <QString>
#include <QTimer>

#include <string>
#include <vector>

// The environment variable that carries the hand-back channel's name.
inline constexpr const char* kHandBackVariable = "PANDREL_AUTHOR_HANDBACK";

// This Title Manager's hand-back channel: its user and process.
QString HandBackChannelName();

// Hands the title to the Title Manager whose channel the environment names
// (the one that started the wizard that started this program), and takes
// the name out of the environment. True when it took the title.
bool HandTitleBackToStarter(const std::string& titleFile);

// Starts the wizard's command line (WizardCommandLine) with this Title
// Manager's hand-back channel in its environment; gives the process. Raises
// the error when it cannot be started.
int StartWizardProgram(const std::string& commandLine);

// Reaps the programs this Title Manager started once they end, so that none
// lingers as a zombie; a program may outlive the Title Manager.
class StartedChildren : public QObject {
    Q_OBJECT
public:
    explicit StartedChildren(QObject* parent = nullptr);
    void Watch(int processId);
    bool Running(int processId) const;

signals:
    void ended(int processId);

private:
    void Look();
    std::vector<int> m_children;
    QTimer m_look;
};
