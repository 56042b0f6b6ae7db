// Tremlis: the Catalog Wizard.
#include "app/InitializeWizard.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "app/WizardApp.h"
#include "pages/WizardPages.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoadDriveTableFromEnvironment();
    InitProgramInfo(argc, argv);
    InstallProgramServices();
    RegisterWizardPages();
    if (!InitializeWizard())
        return 1;
    ShowWelcomePage();
    return app.exec();
}
