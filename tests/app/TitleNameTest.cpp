// The title name rules without the window: validity and completion.
#include "app/TitleName.h"

#include <gtest/gtest.h>

#include <string>

TEST(TitleName, ValidityOfNames)
{
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"Shop", true},
        {"E:\\Titles\\Shop", true},
        {"E:\\My.Titles\\Shop.PXA", true},
        {"\\Shop", true},
        {"E:Shop", true},  // a drive colon in second place
        {"Shop Window 2", true},
        {"", false},
        {std::string(250, 'a'), true},
        {std::string(251, 'a'), false},
        {"E:\\Titles\\..\\Shop", false},  // "\."
        {"E:.\\Shop", false},              // ":."
        {".Shop", false},
        {"E:\\\\Shop", false},
        {"E:\\A:B", false},  // a colon after the second character
        {":Shop", true},     // a colon in first place is not looked at
        {"E:\\Titles/Shop", false},
        {"E:\\Sh*p", false},
        {"E:\\Sh?p", false},
        {"E:\\Sh>p", false},
        {"E:\\Sh<p", false},
        {"E:\\Sh|p", false},
        {"E:\\Sh\"p", false},
        {"E:\\Shop.", true},  // a trailing "." is left to the completion
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidTitleName(c.text), c.valid) << '"' << c.text << '"';
}

TEST(TitleName, LengthCountsCharactersNotBytes)
{
    std::string name;
    for (int i = 0; i < 250; ++i)
        name += "\xC3\xA9";  // é, two bytes in UTF-8
    EXPECT_TRUE(IsValidTitleName(name));
    EXPECT_FALSE(IsValidTitleName(name + "e"));
}

TEST(TitleName, RefusedKeys)
{
    for (char32_t c : U"/*?<>|\"") {
        if (c) {
            EXPECT_TRUE(IsRefusedTitleKey(c)) << static_cast<int>(c);
        }
    }
    for (char32_t c : U"aZ.:\\ -\b") {
        if (c) {
            EXPECT_FALSE(IsRefusedTitleKey(c)) << static_cast<int>(c);
        }
    }
}

TEST(TitleName, CompletionOfExtensionAndLocation)
{
    struct Case {
        const char* text;
        const char* completed;
    };
    const Case cases[] = {
        {"Shop", "E:\\Pandrel\\Shop.PXA"},
        {"Shop.txt", "E:\\Pandrel\\Shop.PXA"},
        {"E:\\Titles\\Shop", "E:\\Titles\\Shop.PXA"},
        {"E:\\Titles\\Shop.v2", "E:\\Titles\\Shop.PXA"},
        {"E:\\Titles\\Shop.v2.old", "E:\\Titles\\Shop.PXA"},
        {"E:\\My.Titles\\Shop", "E:\\My.Titles\\Shop.PXA"},
        {"E:\\Titles\\Shop.", "E:\\Titles\\Shop.PXA"},
        {"E:Shop", "E:Shop.PXA"},
        {"\\Shop", "\\Shop.PXA"},
        {"Titles\\Shop.pxa", "E:\\Pandrel\\Titles\\Shop.PXA"},
        // A completed path stays as it is.
        {"E:\\Titles\\Shop.PXA", "E:\\Titles\\Shop.PXA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompleteTitleLocation(CompleteTitleExtension(c.text), "E:\\Pandrel"), c.completed) << c.text;
}
