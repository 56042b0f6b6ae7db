#include "FinishWizard.h"

#include "CompilePlayer.h"
#include "GeneratePlayer.h"
#include "PathHelpers.h"
#include "Process.h"
#include "RuntimeError.h"
#include "SaveWizardResults.h"
#include "UiService.h"
#include "WizardSettings.h"

bool BuildPlayerAndProject()
{
    WizardSettings& s = Settings();
    s.BuildDir = s.TitleDir;
    GeneratePlayer();
    if (!CompilePlayer())
        return false;
    return SaveWizardResults();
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
