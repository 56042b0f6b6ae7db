#pragma once
#include "StepPage.h"

// Step 1: the splash picture: SplashPageName is stored from its text box when the page is left.
class frmWiz1 : public StepPage {
    Q_OBJECT
public:
    frmWiz1();

protected:
    void storeOnLeave() override;
};
