// The button bar positions by name and the interface layout page's rule for
// the position it is left with, which an answers file obeys as well.
#include "platform/TextCase.h"
#include "settings/PlayerChoices.h"

#include <gtest/gtest.h>

// Checks with small tables that button positions translate between name and number in both
// directions, and which position remains once the layout page's rule has been applied to a stored
// one.
TEST(PlayerChoices, ButtonPositionsByName)
{
    const struct {
        const char* name;
        std::optional<std::uint8_t> location;
    } cases[] = {
        {"Top", 0}, {"Bottom", 1}, {"Left", 2}, {"Right", 3}, {"right", 3}, {"BOTTOM", 1},
        {"Middle", std::nullopt}, {"", std::nullopt}, {"Righ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonLocationNamed(c.name), c.location) << c.name;
        // Compared without case, since "right" comes back in the function's own spelling.
        if (c.location)
            EXPECT_TRUE(EqualsNoCase(ButtonPositionName(*c.location), c.name)) << c.name;
    }
    EXPECT_EQ(ButtonPositionName(4), nullptr);
    EXPECT_EQ(ButtonPositionName(255), nullptr);
}

TEST(PlayerChoices, PositionTheLayoutPageLeaves)
{
    // With buttons, 0 to 3 stay and anything higher falls back to 0, as 4 and 200 do; without
    // buttons even a valid 3 becomes 0.
    const struct {
        bool hasButtons;
        std::uint8_t stored, left;
    } cases[] = {
        {true, 0, 0}, {true, 1, 1}, {true, 2, 2}, {true, 3, 3}, {true, 4, 0}, {true, 200, 0},
        {false, 0, 0}, {false, 2, 0}, {false, 3, 0}, {false, 7, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ButtonLocationAfterPage(c.hasButtons, c.stored), c.left)
            << "buttons " << c.hasButtons << ", stored " << int(c.stored);
    EXPECT_TRUE(BothBarsOff(false, false));
    EXPECT_FALSE(BothBarsOff(true, false));
    EXPECT_FALSE(BothBarsOff(false, true));
}
