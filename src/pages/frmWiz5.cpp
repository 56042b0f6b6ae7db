#include "frmWiz5.h"

#include "CenterForm.h"

namespace {

const StepPage::Definition kDefinition{
    "frmWiz5",
    5,
    "Build the title player",
    {"btnBack", "<&Back", "btnFinish", "&Finish", "btnCancel", "Cancel", "When you're finished, click", "Finish"},
    PageId::Wiz4,
    std::nullopt,
};

}  // namespace

frmWiz5::frmWiz5() : StepPage(kDefinition)
{
    // The page's controls go into contentArea() and are filled from
    // WizardSettings here.
}

void frmWiz5::onNext() { Finish(); }

void frmWiz5::Finish()
{
    RecordCenter(this);
}
