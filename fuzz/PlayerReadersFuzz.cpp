// The player runtime's readers on arbitrary text: the layout (JSON), the
// entry macros of a page and the header of a picture.
#include "compiled/Pictures.h"
#include "pagelayout/EntryMacros.h"
#include "tools/player/PlayerLayout.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)ParsePlayerLayout(text);
    for (const std::string& item : SplitMacros(text))
        (void)ParseMacro(item);
    (void)ParseColor(text);
    (void)PlanPage(text);
    // As a picture, and as one of each kind the player shows.
    (void)CheckPicture(text);
    for (const char* head : {"BM", "\x89PNG\r\n\x1a\n", "\xFF\xD8\xFF", "GIF89a"})
        (void)CheckPicture(head + text);
    return 0;
}
