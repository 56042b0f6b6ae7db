#pragma once
#include "app/StepPage.h"

#include <QPointer>

// Step 5: building the title player.
class frmWiz5 : public StepPage {
    Q_OBJECT
public:
    frmWiz5();

protected:
    // Finish instead of a next page.
    void onNext() override;
    // The page cannot be closed while Finish runs.
    void closeEvent(QCloseEvent* event) override;

private:
    // The Finish sequence: the player generated and compiled, the project
    // written, then the completion screen (a new title) or the Title Manager.
    void Finish();
    void SetButtonsEnabled(bool enabled);

    bool m_finishing = false;
    QPointer<QWidget> m_focusBeforeFinish;
};
