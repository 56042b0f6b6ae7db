#include "InitializeWizard.h"

#include "PathHelpers.h"
#include "ProgramInfo.h"
#include "TitlePaths.h"
#include "Twips.h"
#include "WinPath.h"
#include "WizardSettings.h"
#include "qbyutil.h"

bool InitializeWizard()
{
    WizardSettings& s = Settings();
    QuenbyDLL();

    s.CenterX = static_cast<std::int32_t>(RoundHalfEven(ScreenWidthTwips() / 2.0));
    s.CenterY = static_cast<std::int32_t>(RoundHalfEven(ScreenHeightTwips() / 2.0));

    ChangeDriveAndDir(ProgramDirectory());
    ChangeDriveAndDir("..\\..");
    s.AuthorRootDir = CurrentDirectory();
    ChangeDriveAndDir(ProgramDirectory());
    s.ResourcesDir = s.AuthorRootDir + "\\Resources\\";
    s.WizardDir = CurrentDirectory();

    s.TitleFile = CommandLineText();
    s.IsNewTitle = s.TitleFile.empty();

    if (!s.TitleFile.empty()) {
        if (FileNamePart(s.TitleFile).find('.') == std::string::npos)
            s.TitleFile += ".PXA";
        DeriveTitlePaths(s);
    }

    if (s.IsNewTitle) {
        SetNewTitleChoices(s);
        return true;
    }
    return ReloadTitleChoices();
}
