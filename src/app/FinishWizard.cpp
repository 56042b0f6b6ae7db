#include "app/FinishWizard.h"

#include "player/CompilePlayer.h"
#include "player/GeneratePlayer.h"
#include "platform/PathHelpers.h"
#include "platform/Process.h"
#include "platform/RuntimeError.h"
#include "project/SaveWizardResults.h"
#include "platform/ui/UiService.h"
#include "settings/WizardSettings.h"

bool BuildPlayerAndProject()
{
    WizardSettings& s = Settings();
    s.BuildDir = s.TitleDir;
    // A page holding the instructions topic's context string would make the
    // writer fail after the player is regenerated: say so before anything.
    if (const std::optional<std::string> page = PageHoldingInstructionsContext(s)) {
        MsgBox("The page \"" + *page + "\" has the context string Instructions, which the wizard keeps for the "
                   "ordering instructions topic. Give the page another context string in the Title Manager, then "
                   "click Finish again. Nothing has been changed.",
               kWizardCaption, MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    GeneratePlayer(s);
    // The project is written whatever the compiler gave, so that the
    // choices are kept; Finish can be pressed again once the compiler works.
    const bool compiled = CompilePlayer(s);
    const bool saved = SaveWizardResults(s);
    return compiled && saved;
}

bool StartTitleManager()
{
    const WizardSettings& s = Settings();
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
