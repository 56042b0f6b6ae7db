// Tremlis: the Catalog Wizard.
#include "app/InitializeWizard.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "app/WizardApp.h"
#include "app/WizardRecord.h"
#include "unattended/Unattended.h"
#include "pages/WizardPages.h"

#include <QApplication>

int main(int argc, char** argv)
{
    int status = 0;
    const std::optional<UnattendedCommand> unattended = ParseUnattendedArguments(argc, argv, status);
    if (unattended) {
        if (status != 0)
            return status;
        // No window is shown and no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // One window class and desktop entry name however it was started (the
    // launcher, the wizard's own path): the desktop entry's StartupWMClass.
    QApplication::setApplicationName("catalog-wizard");
    QGuiApplication::setDesktopFileName("catalog-wizard");
    LoadDriveTableFromEnvironment();
    InitProgramInfo(argc, argv);
    if (unattended)
        return unattended->kind == UnattendedCommand::Answers
                   ? RunAnswers(unattended->options)
                   : WriteAnswers(unattended->options.answersFile, *unattended->options.title);
    InstallProgramServices();
    RegisterWizardPages();
    if (!InitializeWizard(Settings()))
        return 1;
    ShowWelcomePage();
    return app.exec();
}
