/*
 * Maps button bar locations to names and back through kButtonPositions, and applies the layout
 * page's rules for the bars.
 */
#include "settings/PlayerChoices.h"

#include "platform/TextCase.h"

const char* ButtonPositionName(std::uint8_t location) { return location < 4 ? kButtonPositions[location] : nullptr; }

std::optional<std::uint8_t> ButtonLocationNamed(const std::string& name)
{
    for (std::uint8_t i = 0; i < 4; ++i)
        if (EqualsNoCase(name, kButtonPositions[i]))
            return i;
    return std::nullopt;
}

bool BothBarsOff(bool hasMenus, bool hasButtons) { return !hasMenus && !hasButtons; }

std::uint8_t ButtonLocationAfterPage(bool hasButtons, std::uint8_t location)
{
    // With buttons, location 2 stays 2 and 7 becomes 0; without buttons the result is 0.
    return hasButtons && ButtonPositionName(location) ? location : 0;
}
