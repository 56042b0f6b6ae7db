#pragma once
#include "StepPage.h"

// Step 2: the player's features: each flag is stored as its box changes.
class frmWiz2 : public StepPage {
    Q_OBJECT
public:
    frmWiz2();
};
