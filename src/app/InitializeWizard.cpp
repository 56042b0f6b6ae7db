/*
 * Fills the settings in a fixed order: screen centre, installation folders, command line, then
 * either the new-title choices or those reloaded from the given title.
 */
#include "app/WizardRecord.h"
#include "app/InitializeWizard.h"

#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "settings/TitlePaths.h"
#include "platform/ui/Twips.h"
#include "platform/WinPath.h"
#include "settings/WizardSettings.h"
#include "qbyutil/Library.h"

bool InitializeWizard(WizardSettings& s)
{
    qby::Start();

    s.CenterX = static_cast<std::int32_t>(RoundHalfEven(ScreenWidthTwips() / 2.0));
    s.CenterY = static_cast<std::int32_t>(RoundHalfEven(ScreenHeightTwips() / 2.0));

    // The ".." steps count from the current directory, so the program's folder must be entered
    // first: from C:\PX\Wiz\Cat they lead to C:\PX. It is entered again before WizardDir is read.
    ChangeDriveAndDir(ProgramDirectory());
    ChangeDriveAndDir("..\\..");
    s.AuthorRootDir = CurrentDirectory();
    ChangeDriveAndDir(ProgramDirectory());
    s.ResourcesDir = s.AuthorRootDir + "\\Resources\\";
    s.WizardDir = CurrentDirectory();

    s.TitleFile = CommandLineText();
    s.IsNewTitle = s.TitleFile.empty();

    if (!s.TitleFile.empty()) {
        s.TitleFile = TitleFileFromArgument(s.TitleFile);
        DeriveTitlePaths(s);
    }

    if (s.IsNewTitle) {
        SetNewTitleChoices(s);
        return true;
    }
    return ReloadTitleChoices(s);
}
