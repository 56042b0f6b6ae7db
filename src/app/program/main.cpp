// Tremlis: the Catalog Wizard.
#include "InitializeWizard.h"
#include "ProgramInfo.h"
#include "WinPath.h"
#include "WizardApp.h"
#include "WizardPages.h"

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
