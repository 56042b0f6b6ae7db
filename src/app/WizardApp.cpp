#include "WizardApp.h"

#include "CenterForm.h"
#include "QtUi.h"
#include "frmStart.h"

void InstallProgramServices() { SetUi(std::make_unique<QtUi>()); }

QWidget* ShowWelcomePage()
{
    auto* page = new frmStart;
    CenterForm(page);
    page->show();
    return page;
}
