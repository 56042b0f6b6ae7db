#include "app/PageRules.h"

#include "app/WizardLook.h"
#include "platform/FileOps.h"
#include "rtf/RtfTextDocument.h"

#include <QTextDocument>

bool IsUsableSplashName(const std::string& text) { return text.empty() || FileExists(text); }

std::string InstructionsAfterPage(const std::string& text)
{
    // The page's box takes its default font from the page it stands on, and
    // the RTF it gives names that font: a document in the pages' font stands in.
    QTextDocument document;
    document.setDefaultFont(WizardWindowFont());
    LoadRtfIntoDocument(text, document);
    return DocumentToRtf(document);
}
