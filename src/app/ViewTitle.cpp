#include "app/ViewTitle.h"

#include "titlebuild/BuildTitle.h"
#include "titlebuild/OutsideFiles.h"
#include "platform/PathHelpers.h"
#include "platform/Process.h"
#include "platform/RuntimeError.h"
#include "platform/ui/UiService.h"
#include "project/ProjectDatabase.h"
#include "project/WizardInfo.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"

std::string PlayerCommandLine(const WizardSettings& settings)
{
    const std::string base = TitleBasePath(settings.TitleFile);
    const bool quoteBase = settings.TitleFile.find(' ') != std::string::npos;
    return "\"" + settings.PlayerExe + "\" " + (quoteBase ? "\"" + base + "\"" : base);
}

bool ViewFinishedTitle(ProjectDatabase& p, const WizardSettings& settings, const std::function<void()>& hideScreen,
                       const std::function<void()>& showScreen)
{
    bool hasToc = false;
    try {
        Recordset& info = p.WizardInfo;
        info.MoveFirst();
        hasToc = info.Fields(kHasTocField).AsBool();
    } catch (const RuntimeError& e) {
        MsgBox(std::string("The title was not built: its project cannot be read (") + e.what() + ").",
               kBuildFailedCaption, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    // Files that the project names from elsewhere go in only when the author says so.
    BuildOptions options{.writeToc = hasToc, .resourcesDir = settings.ResourcesDir};
    try {
        const std::vector<OutsideFile> outside =
            MediaFromOutside(*p.Db, settings.BuildDir, {settings.TitleDir, settings.ResourcesDir});
        if (!outside.empty()) {
            if (MsgBox(OutsideFilesQuestion(outside), kOutsideFilesCaption, MsgButtons::YesNo, MsgIcon::Question) !=
                MsgResult::Yes)
                return false;
            for (const OutsideFile& file : outside)
                options.outsideFiles.push_back(file.Path);
        }
    } catch (const RuntimeError& e) {
        MsgBox(std::string("The title was not built: its project cannot be read (") + e.what() + ").",
               kBuildFailedCaption, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    if (!ShowOutcome(BuildTitle(p, ShowMessage, settings.BuildDir, TitleBasePath(settings.TitleFile), options)))
        return false;

    int player = 0;
    try {
        ChangeDriveAndDir(settings.TitleDir);
        player = StartProgram(PlayerCommandLine(settings), WindowStyle::NormalFocus);
    } catch (const RuntimeError& e) {
        MsgBox("The title player " + settings.PlayerExe + " could not be started: " + e.what(), kWizardCaption,
               MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    hideScreen();
    WaitForProcess(player);
    showScreen();
    return true;
}
