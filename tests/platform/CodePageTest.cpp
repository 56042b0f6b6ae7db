#include "platform/CodePage.h"
#include "platform/StringFromPointer.h"

#include <gtest/gtest.h>

TEST(CodePage, Windows1252RoundTripsEveryByte)
{
    std::string all;
    for (int i = 1; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(AnsiFromUtf8(Utf8FromAnsi(all)), all);
    EXPECT_EQ(Utf8FromAnsi("\x80\xe9"), "\u20ac\u00e9");
    EXPECT_EQ(AnsiFromUtf8("\u2014 \u4e2d"), "\x97 ?");
}

TEST(StringFromPointer, CopiesExactlyTheLength)
{
    EXPECT_EQ(StringFromPointer(nullptr, 12), "");
    const char text[] = "Top\0rest";
    EXPECT_EQ(StringFromPointer(text, 3), "Top");
    EXPECT_EQ(StringFromPointer(text, 4), std::string("Top\0", 4));  // the zero is kept
    EXPECT_EQ(StringFromPointer("\xe9t\xe9", 3), "\u00e9t\u00e9");
}
