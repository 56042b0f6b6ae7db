// show_window NAME: shows one of the wizard's windows for a screenshot
// (frmStart, frmTitleName, frmWiz1 .. frmWiz5, frmExit, frmProgress, frmDone);
// a second argument names the Resources directory (Windows text, ending in "\").
#include "PageSequence.h"
#include "Progress.h"
#include "ScriptedUi.h"
#include "WizardApp.h"
#include "WizardPages.h"
#include "WizardSettings.h"
#include "frmDone.h"
#include "frmExit.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string name = argc > 1 ? argv[1] : "frmStart";
    InstallProgramServices();
    InstallScriptedUi();  // no real beep, no real dialogs
    RegisterWizardPages();
    Settings().CenterX = 640 * 15;
    Settings().CenterY = 512 * 15;
    Settings().AuthorRootDir = "Z:\\tmp";
    if (argc > 2) {
        Settings().ResourcesDir = argv[2];
        Settings().IconFile = Settings().ResourcesDir + "Rudeza.ico";
    }

    if (name == "frmDone") {
        ShowCompletionScreen();
    } else if (name == "frmExit") {
        auto* w = new frmExit;
        w->show();
    } else if (name == "frmProgress") {
        OpenProgress(10);
        ShowProgressAction("Adding the page templates of the configuration file to the project");
        for (int i = 0; i < 4; ++i)
            StepProgress(1);
    } else if (name == "frmTitleName") {
        QWidget* w = CreatePage(PageId::TitleName);
        if (!w)
            return 2;
        w->show();
    } else {
        const PageId ids[] = {PageId::Start, PageId::Wiz1, PageId::Wiz2, PageId::Wiz3, PageId::Wiz4, PageId::Wiz5};
        const char* names[] = {"frmStart", "frmWiz1", "frmWiz2", "frmWiz3", "frmWiz4", "frmWiz5"};
        QWidget* page = nullptr;
        for (int i = 0; i < 6; ++i)
            if (name == names[i])
                page = ShowPage(ids[i]);
        if (!page) {
            std::fprintf(stderr, "unknown window %s\n", name.c_str());
            return 2;
        }
    }
    return app.exec();
}
