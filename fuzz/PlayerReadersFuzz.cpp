// The player runtime's readers on arbitrary text: the layout (JSON) and the
// entry macros of a page.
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
    return 0;
}
