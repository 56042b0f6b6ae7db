#include "WizardApp.h"

#include "PageSequence.h"
#include "ProgressWindow.h"
#include "QtUi.h"

void InstallProgramServices()
{
    SetUi(std::make_unique<QtUi>());
    SetProgressDisplay(std::make_unique<ProgressWindow>());
}

QWidget* ShowWelcomePage() { return ShowPage(PageId::Start); }
