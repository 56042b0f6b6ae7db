#include "app/FinishWizard.h"

#include "player/CompilePlayer.h"
#include "player/GeneratePlayer.h"
#include "player/PlacePlayerFiles.h"
#include "player/PlayerManifest.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/Process.h"
#include "platform/RuntimeError.h"
#include "player/PlayerFiles.h"
#include "project/ProjectDatabase.h"
#include "project/SaveWizardResults.h"
#include "project/TitleHold.h"
#include "platform/ui/Outcome.h"
#include "platform/ui/UiService.h"
#include "titlebuild/OutsideFiles.h"
#include "settings/WizardSettings.h"

ProjectDatabase& FinishedProject()
{
    static ProjectDatabase project;
    return project;
}

bool BuildPlayerAndProject(ProjectDatabase& p, WizardSettings& s, const FinishPlan& plan, std::vector<AuthorEdit>* kept)
{
    s.BuildDir = s.TitleDir;
    // Finish changes the title as a whole: while it runs, another wizard or
    // build on the title is refused, and this one stops before anything when
    // another program holds it. A new title's folder is made for its lock file.
    if (!DirectoryExists(s.TitleDir))
        CreateDirectoryPath(s.TitleDir);
    LockFile hold;
    std::string holder;
    if (!HoldTitle(hold, s.TitleFile, &holder)) {
        MsgBox(TitleInUseText(s.TitleFile, holder), kWizardCaption, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    // A page holding the instructions topic's context string would make the
    // writer fail after the player is regenerated: say so before anything.
    if (const std::optional<std::string> page = PageHoldingInstructionsContext(s)) {
        MsgBox("The page \"" + *page + "\" has the context string Instructions, which the wizard keeps for the "
                   "ordering instructions topic. Give the page another context string in the Title Manager, then "
                   "click Finish again. Nothing has been changed.",
               kWizardCaption, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    // Files that the title names from elsewhere go in only when the author
    // says so; without that, nothing is changed.
    if (!plan.outside.empty() &&
        MsgBox(OutsideFilesQuestion(plan.outside), kOutsideFilesCaption, MsgButtons::YesNo, MsgIcon::Question) !=
            MsgResult::Yes)
        return false;
    // The author's own changes to generated files are copied aside first;
    // when a copy cannot be made, nothing is replaced.
    std::vector<AuthorEdit> copies;
    try {
        copies = KeepAuthorEdits(s, plan.keep);
    } catch (const std::exception& e) {
        MsgBox(std::string("Your changes to the title player's files could not be kept: ") + e.what() +
                   ". Nothing has been changed.",
               kWizardCaption, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    if (kept)
        *kept = copies;
    // The player's files are put in place only once all of them are made,
    // and compiled only then; the working player stays until the compiler
    // has a whole new one. The project is written whatever the player gave,
    // so that the choices are kept; Finish can be pressed again once the
    // player can be built.
    const Outcome placed = PlacePlayerFiles(s);
    const bool compiled = ShowOutcome(placed.Ok() ? CompilePlayer(s) : placed);
    const bool saved = ShowOutcome(SaveWizardResults(p, s));
    return compiled && saved;
}

bool StartTitleManager(const WizardSettings& s)
{
    try {
        ChangeDriveAndDir(s.AuthorRootDir);
        StartProgram("PXAuthor.EXE " + s.TitleFile, WindowStyle::NormalFocus);
        return true;
    } catch (const RuntimeError& e) {
        MsgBox("The Title Manager PXAuthor.EXE could not be started from " + s.AuthorRootDir + ": " + e.what(), kWizardCaption,
               MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
}
