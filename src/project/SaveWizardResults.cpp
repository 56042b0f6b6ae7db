#include "SaveWizardResults.h"

#include "UiService.h"

// The project writer comes with the engine's cursors; until then Finish
// cannot write a project and says so.
bool SaveWizardResults()
{
    MsgBox("The project database cannot be written yet.", "Catalog Wizard", MsgButtons::OK, MsgIcon::Exclamation);
    return false;
}
