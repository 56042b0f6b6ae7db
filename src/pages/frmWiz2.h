#pragma once
#include "app/StepPage.h"

class QCheckBox;
class QLabel;

// Step 2: the player's features: each flag is stored as its box changes.
class frmWiz2 : public StepPage {
    Q_OBJECT
public:
    frmWiz2();

private:
    void chkHelp_Click();
    void btnHelpFile_Click();

    QCheckBox* m_chkHelp;
    QPushButton* m_btnHelpFile;
    QLabel* m_Label9;
    QLabel* m_lblHFN;
};
