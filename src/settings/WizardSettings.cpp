/*
 * Gives a new title its starting player choices, among them the sample ordering text that
 * SampleOrderInstructions joins from a fixed table of lines.
 */
#include "settings/WizardSettings.h"

std::string SampleOrderInstructions()
{
    static const char* const lines[] = {
        "Thanks for having a look at our catalog. There are three ways to order the items you've selected.",
        "",
        "  By Phone:  Call 1-800-BUY-THIS and ask for operator 8.",
        "  By Fax: Fax your order to 1-800-BUY-THAT",
        "  By US Mail: Send your order to:",
        "       GOTTA HAVE IT",
        "       123 Main St.",
        "       Mytown, USA 12345",
        "",
        "WA residents add 8.1% Sales Tax.",
    };
    std::string text;
    for (size_t i = 0; i < std::size(lines); ++i) {
        // The break goes before each line but the first, so the text neither starts nor ends with
        // one.
        if (i)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

void SetNewTitleChoices(WizardSettings& s)
{
    s.HasButtons = true;
    s.HasMenus = true;
    s.SplashPageName.clear();
    s.HasBrowse = true;
    s.HasBack = true;
    s.HasBookmark = true;
    s.HasHistory = true;
    s.HasSearch = true;
    s.HasNavigation = true;
    s.HasKeyword = true;
    s.HasNotes = true;
    s.HasSelect = true;
    s.HasPrinting = true;
    s.HasHelp = false;
    s.HelpFileName.clear();
    s.ButtonLocation = 0;
    s.OrderInstructions = SampleOrderInstructions();
    // ResourcesDir must be filled before this runs; its closing backslash lets the file name
    // follow directly.
    s.IconFile = s.ResourcesDir + "Rudeza.ico";
}
