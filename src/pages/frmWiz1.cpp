#include "frmWiz1.h"

namespace {

const StepPage::Definition kDefinition{
    "frmWiz1",
    1,
    "Designate a splash screen",
    {"Command2", "<&Back", "Command3", "&Next>", "Command1", "Cancel", "To continue, click", "Next"},
    PageId::Start,
    PageId::Wiz2,
};

}  // namespace

frmWiz1::frmWiz1() : StepPage(kDefinition)
{
    // The page's controls go into contentArea() and are filled from
    // WizardSettings here.
}

void frmWiz1::storeOnLeave()
{
    // SplashPageName = the splash picture's text box, on Next and Back alike.
}
