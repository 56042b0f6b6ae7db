#pragma once
// The title's player showing the page the author works on: the running
// player on the title told to read the title again and show the page
// (tools/player/PlayerChannel.h), or, when none runs, the player started on
// that page.
#include "platform/ui/Outcome.h"

#include <string>

// Where the title's files are, from its project file and the installation
// (PXAuthor.EXE is in the authoring root).
struct TitlePlaces {
    std::string TitleFile;     // D:\Titles\Shop.PXA
    std::string TitleDir;      // D:\Titles: the build folder too
    std::string TitleBase;     // D:\Titles\Shop
    std::string PlayerExe;     // D:\Titles\Shop.exe
    std::string ResourcesDir;  // <root>\Resources\ (with the backslash)
    std::string WizardDir;     // <root>\Wizards\Catalog, where the title compiler is
};
TitlePlaces PlacesOfTitle(const std::string& titleFile);

class PlayerPreview {
public:
    // Shows the page (a context string of the compiled title). Fails, with
    // the message, when the player is missing, cannot be started or cannot
    // show the page.
    Outcome ShowPage(const TitlePlaces& places, const std::string& context);
    // The player this Title Manager started last (0: none).
    int StartedPlayer() const { return m_started; }

private:
    int m_started = 0;
};
