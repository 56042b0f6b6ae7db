#include "frmWiz2.h"

namespace {

const StepPage::Definition kDefinition{
    "frmWiz2",
    2,
    "Choose features for your title",
    {"btnBack", "<&Back", "btnNext", "&Next>", "btnCancel", "Cancel", "To continue, click", "Next"},
    PageId::Wiz1,
    PageId::Wiz3,
};

}  // namespace

frmWiz2::frmWiz2() : StepPage(kDefinition)
{
    // The page's controls go into contentArea() and are filled from
    // WizardSettings here.
}
