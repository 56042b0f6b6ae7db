#include "frmWiz4.h"

namespace {

const StepPage::Definition kDefinition{
    "frmWiz4",
    4,
    "Enter ordering instructions for users",
    {"btnBack", "<&Back", "btnNext", "&Next>", "btnCancel", "Cancel", "To continue, click", "Next"},
    PageId::Wiz3,
    PageId::Wiz5,
};

}  // namespace

frmWiz4::frmWiz4() : StepPage(kDefinition)
{
    // The page's controls go into contentArea() and are filled from
    // WizardSettings here.
}

void frmWiz4::storeOnLeave()
{
    // OrderInstructions = the whole content of the rich-text box as RTF.
}
