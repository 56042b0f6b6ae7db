/*
 * Builds the finished title and runs its player on the result. The steps are plan, question about
 * outside files, build, start and wait; a failure or a refusal at one of them returns false and
 * skips the rest. The two callbacks enclose only the wait, so the caller's screen is not hidden
 * unless a player has started.
 */
#include "app/ViewTitle.h"

#include "titlebuild/FinishedTitleBuild.h"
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
    // A blank would split the base path into two arguments. The test looks at the whole TitleFile.
    const bool quoteBase = settings.TitleFile.find(' ') != std::string::npos;
    return "\"" + settings.PlayerExe + "\" " + (quoteBase ? "\"" + base + "\"" : base);
}

bool ViewFinishedTitle(ProjectDatabase& p, const WizardSettings& settings, const std::function<void()>& hideScreen,
                       const std::function<void()>& showScreen)
{
    // Files that the project names from elsewhere go in only when the author says so.
    FinishedTitleBuild plan;
    if (!ShowOutcome(PlanFinishedTitleBuild(p, settings.BuildDir, settings.TitleDir, settings.ResourcesDir, plan)))
        return false;
    if (!plan.Outside.empty()) {
        if (MsgBox(OutsideFilesQuestion(plan.Outside), kOutsideFilesCaption, MsgButtons::YesNo, MsgIcon::Question) !=
            MsgResult::Yes)
            return false;
        LetOutsideFilesIn(plan);
    }
    const BuildOptions& options = plan.Options;
    if (!ShowOutcome(BuildTitle(p, ShowMessage, settings.BuildDir, TitleBasePath(settings.TitleFile), options)))
        return false;

    int player = 0;
    try {
        // The player starts with TitleDir as its current directory. A RuntimeError from changing
        // to it is reported as a failed start.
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
