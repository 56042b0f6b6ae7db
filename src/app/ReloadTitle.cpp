#include "InitializeWizard.h"

#include "ProgramInfo.h"
#include "UiService.h"
#include "WizardSettings.h"

// Reading a title's project database comes with the engine; until then a
// title given on the command line cannot be reloaded.
bool ReloadTitleChoices()
{
    MsgBox("The title " + Settings().TitleFile + " cannot be opened: project databases cannot be read yet.",
           "Catalog Wizard", MsgButtons::OK, MsgIcon::Exclamation);
    EndProgram(1);
    return false;
}
