#pragma once
#include "app/WizardPage.h"

class QPushButton;

// The completion screen of a new title: what comes next, and the way on to
// the finished title or the Title Manager.
class frmDone : public WizardPage {
    Q_OBJECT
public:
    frmDone();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Command1_Click();  // See the Finished Title
    void Command2_Click();  // Start Title Manager
    void Command3_Click();  // Exit
    void EnableButtons(bool enabled);

    bool m_building = false;  // "See the Finished Title" is running
};

// Shows the completion screen centred on the wizard's centre point.
QWidget* ShowCompletionScreen();
