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
    GeneratePlayer(s);
    if (!CompilePlayer(s))
        return false;
    return SaveWizardResults(s);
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
