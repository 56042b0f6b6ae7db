#pragma once
#include "StepPage.h"

// Step 5: building the title player.
class frmWiz5 : public StepPage {
    Q_OBJECT
public:
    frmWiz5();

protected:
    // Finish instead of a next page.
    void onNext() override;

private:
    // The Finish sequence: records the page's centre; generating and
    // compiling the player, writing the project and the completion screen
    // are added here.
    void Finish();
};
