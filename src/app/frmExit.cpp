/*
 * Builds the question with its two buttons, then turns the answer into a dialog result: Exit
 * accepts, while Continue Wizard, Escape and the close box reject and leave exitChosen() false.
 */
#include "app/frmExit.h"

#include "app/CenterForm.h"
#include "platform/widgets/FormPlacement.h"
#include "platform/ProgramInfo.h"
#include "platform/ui/UiService.h"
#include "app/WizardLook.h"

#include <QLabel>
#include <QPushButton>

frmExit::frmExit(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmExit");
    setWindowTitle("Exit Wizard");
    ApplyWizardLook(this);
    SetFormSizeTwips(this, 4950, 1680);

    auto* text = new QLabel(
        "Are you sure you want to quit the wizard?  You will lose the settings you've entered so far.  "
        "To return to the wizard later, you'll need to start over.",
        this);
    text->setObjectName("lblQuestion");
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // 4950 - 180 - 4590 leaves a margin of 180 twips on the right, the same as on the left.
    PlaceTwips(text, 180, 150, 4590, 780);

    auto* exitButton = new QPushButton("Exit", this);
    exitButton->setObjectName("Command1");
    PlaceTwips(exitButton, 1380, 1110, 1215, 375);
    auto* continueButton = new QPushButton("Continue Wizard", this);
    continueButton->setObjectName("Command2");
    PlaceTwips(continueButton, 2760, 1110, 1575, 375);
    // Enter keeps the user in the wizard: nothing is lost by pressing it.
    continueButton->setDefault(true);
    // Buttons of a dialog are auto-default, so Enter presses whichever has the focus; the focus
    // has to start here for the default to hold.
    continueButton->setFocus();

    connect(exitButton, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(continueButton, &QPushButton::clicked, this, [this] { Command2_Click(); });

    NameControls(this);
    CenterForm(this);
    Ui().Beep();
}

void frmExit::Command1_Click()
{
    // Set before EndProgram, so that a caller that goes on afterwards finds exitChosen() true.
    m_exitChosen = true;
    EndProgram(0);
    // Only reached where ending is recorded instead (tests): let the caller go on.
    accept();
}

void frmExit::Command2_Click() { reject(); }
