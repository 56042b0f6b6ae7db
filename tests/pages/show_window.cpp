// show_window NAME [RESOURCES] [FIELD=VALUE ...]: shows one of the wizard's
// windows for a screenshot (frmStart, frmTitleName, frmWiz1 .. frmWiz5,
// frmExit, frmProgress, frmDone), with the choices of a new title. RESOURCES
// names the Resources directory (Windows text, ending in "\"); FIELD=VALUE
// changes one choice first: SplashPageName, HelpFileName, OrderInstructions
// (texts, paths in Windows form), TitleFile (with the paths derived from
// it), AuthorRootDir, HasHelp, HasMenus, HasButtons (0 or 1),
// ButtonLocation.
#include "app/WizardRecord.h"
#include "app/PageSequence.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Twips.h"
#include "app/WizardApp.h"
#include "pages/WizardPages.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"
#include "app/frmDone.h"
#include "app/frmExit.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool SetChoice(WizardSettings& s, const std::string& field, const std::string& value)
{
    const bool on = value == "1";
    if (field == "SplashPageName") s.SplashPageName = value;
    else if (field == "HelpFileName") s.HelpFileName = value;
    else if (field == "TitleFile") { s.TitleFile = value; DeriveTitlePaths(s); }
    else if (field == "AuthorRootDir") s.AuthorRootDir = value;
    else if (field == "OrderInstructions") s.OrderInstructions = value;
    else if (field == "HasHelp") s.HasHelp = on;
    else if (field == "HasMenus") s.HasMenus = on;
    else if (field == "HasButtons") s.HasButtons = on;
    else if (field == "ButtonLocation") s.ButtonLocation = static_cast<std::uint8_t>(std::atoi(value.c_str()));
    else return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::string name = argc > 1 ? argv[1] : "frmStart";
    InstallProgramServices();
    InstallScriptedUi();  // no real beep, no real dialogs
    RegisterWizardPages();
    Settings().CenterX = static_cast<std::int32_t>(ScreenWidthTwips() / 2);
    Settings().CenterY = static_cast<std::int32_t>(ScreenHeightTwips() / 2);
    Settings().AuthorRootDir = "Z:\\tmp";
    Settings().ResourcesDir = "Z:\\tmp\\Resources\\";
    int first = 2;
    if (argc > 2 && std::string(argv[2]).find('=') == std::string::npos)
        Settings().ResourcesDir = argv[first++];
    SetNewTitleChoices(Settings());  // IconFile in the Resources directory
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos || !SetChoice(Settings(), arg.substr(0, eq), arg.substr(eq + 1))) {
            std::fprintf(stderr, "unknown choice %s\n", arg.c_str());
            return 2;
        }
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
