#pragma once
#include "app/StepPage.h"

class PictureBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Step 1: the splash picture: SplashPageName is stored from its text box when the page is left.
class frmWiz1 : public StepPage {
    Q_OBJECT
public:
    frmWiz1();

protected:
    void storeOnLeave() override;

private:
    void txtSplashPage_Change();
    void optNotHome_Click();
    void optNoSplash_Click();
    void btnBrowse_Click();
    // Next is enabled when the text is empty or names an existing file;
    // otherwise a line under the name says why.
    void ApplyNextRule();

    PictureBox* m_Image1;
    QLabel* m_lblNoFile;  // why Next is greyed
    QLineEdit* m_txtSplashPage;
    QRadioButton* m_optNotHome;
    QRadioButton* m_optNoSplash;
    QPushButton* m_btnBrowse;
};
