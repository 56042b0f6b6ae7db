#include "frmWiz3.h"

namespace {

const StepPage::Definition kDefinition{
    "frmWiz3",
    3,
    "Fine-tune the user interface",
    {"btnBack", "<Back", "btnNext", "Next>", "btnCancel", "Cancel", "To continue, click", "Next"},
    PageId::Wiz2,
    PageId::Wiz4,
};

}  // namespace

frmWiz3::frmWiz3() : StepPage(kDefinition)
{
    // The page's controls go into contentArea() and are filled from
    // WizardSettings here.
}
