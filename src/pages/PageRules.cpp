#include "pages/PageRules.h"

#include "app/WizardLook.h"
#include "pages/RichTextBox.h"
#include "platform/FileOps.h"

#include <QWidget>

bool IsUsableSplashName(const std::string& text) { return text.empty() || FileExists(text); }

std::string InstructionsAfterPage(const std::string& text)
{
    // The box takes its default font from the page it stands on, and the RTF
    // it gives names that font: a window of the pages' look stands in.
    QWidget page;
    ApplyWizardLook(&page);
    RichTextBox box(&page);
    box.SetRtf(text);
    return box.Rtf();
}
