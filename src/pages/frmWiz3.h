#pragma once
#include "StepPage.h"

// Step 3: the menu bar, the button bar and its position: stored as they change.
class frmWiz3 : public StepPage {
    Q_OBJECT
public:
    frmWiz3();
};
