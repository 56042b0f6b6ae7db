/*
 * Builds the page for the ordering instructions: a short explanation above a rich-text box. The
 * constructor loads the box from Settings() once, and storeOnLeave writes it back, so edits stay
 * in the box alone until then.
 */
#include "app/WizardRecord.h"
#include "pages/frmWiz4.h"

#include "pages/PageControls.h"
#include "pages/RichTextBox.h"
#include "app/WizardLook.h"
#include "settings/WizardSettings.h"

#include <QLabel>

namespace {

const StepPage::Definition kDefinition{
    "frmWiz4",
    4,
    "Enter ordering instructions for users",
    {"btnBack", "<&Back", "btnNext", "&Next>", "btnCancel", "Cancel", "To continue, click", "Next"},
    PageId::Wiz3,
    PageId::Wiz5,
};

// Twips in the content area: the box of 7515 x 2475 centred across the page.
constexpr double kBoxWidth = 7515;
constexpr double kBoxHeight = 2475;
// Half of the width left over goes on each side, so a change of kBoxWidth keeps the box centred.
constexpr double kBoxLeft = (kPageWidth - kBoxWidth) / 2;

}  // namespace

frmWiz4::frmWiz4() : StepPage(kDefinition)
{
    QWidget* area = contentArea();
    QLabel* explanation = AddLabel(area, "lblExplanation",
                                   "You can enter the order instructions that will appear when your catalog player "
                                   "runs. Some sample instructions are given below. Edit the sample to fit your needs.",
                                   kBoxLeft, 0, kBoxWidth, 390);
    explanation->setWordWrap(true);

    m_rtfOI = new RichTextBox(area);
    m_rtfOI->setObjectName("rtfOI");
    m_rtfOI->setAccessibleName("Ordering instructions");
    // The explanation ends at 390, so the box begins 15 twips below it and ends at 405 + 2475 =
    // 2880.
    PlaceTwips(m_rtfOI, kBoxLeft, 405, kBoxWidth, kBoxHeight);
    m_rtfOI->SetRtf(Settings().OrderInstructions);
}

void frmWiz4::storeOnLeave() { Settings().OrderInstructions = m_rtfOI->Rtf(); }
