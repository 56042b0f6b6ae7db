/*
 * Installs the Qt dialogs and the progress window as services, and opens the Start page.
 */
#include "app/WizardApp.h"

#include "app/PageSequence.h"
#include "app/ProgressWindow.h"
#include "platform/widgets/QtUi.h"

void InstallProgramServices()
{
    SetUi(std::make_unique<QtUi>());
    SetProgressDisplay(std::make_unique<ProgressWindow>());
}

QWidget* ShowWelcomePage() { return ShowPage(PageId::Start); }
