#pragma once
#include "app/StepFrame.h"
#include "app/WizardPage.h"

// The welcome page: what the wizard does and its five steps.
class frmStart : public WizardPage {
    Q_OBJECT
public:
    frmStart();

private:
    void btnNext_Click();
    void btnCancel_Click();

    WizardButtons m_buttons;
};
