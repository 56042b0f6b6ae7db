/*
 * Checks the conversion between Windows-1252 bytes and UTF-8, the decoder that takes one UTF-8
 * sequence off the front of a text, and the copying of a counted buffer into UTF-8.
 */
#include "platform/CodePage.h"
#include "platform/StringFromPointer.h"

#include <gtest/gtest.h>

TEST(CodePage, Windows1252RoundTripsEveryByte)
{
    std::string all;
    // Starts at 1, so the zero byte takes no part. The five bytes Windows-1252 leaves undefined,
    // such as 0x81, must survive the round trip too.
    for (int i = 1; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(AnsiFromUtf8(Utf8FromAnsi(all)), all);
    EXPECT_EQ(Utf8FromAnsi("\x80\xe9"), "\u20ac\u00e9");
    // The dash has a byte in the code page; the Chinese character has none and becomes one "?",
    // not one for each of its three UTF-8 bytes.
    EXPECT_EQ(AnsiFromUtf8("\u2014 \u4e2d"), "\x97 ?");
}

TEST(CodePage, TheUtf8DecoderTakesOnlyWellFormedSequences)
{
    struct Case {
        const char* name;
        std::string text;
        char32_t cp;
        std::size_t length;
    };
    const Case cases[] = {
        {"ascii", "A", U'A', 1},
        {"two bytes", "\xC3\xA9x", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"empty", "", 0, 0},
        {"stray continuation", "\xA9", 0, 0},
        {"bad continuation", "\xC3\x41", 0, 0},
        {"cut short", "\xE2\x82", 0, 0},
        {"overlong two", "\xC0\xAF", 0, 0},
        {"overlong three", "\xE0\x80\xAF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a decoder that leaves the length untouched when it refuses a
        // sequence fails here.
        std::size_t length = 99;
        EXPECT_EQ(DecodeUtf8(c.text, length), c.cp) << c.name;
        EXPECT_EQ(length, c.length) << c.name;
    }
    // Each byte that starts no sequence becomes one "?", and the next byte is read afresh.
    EXPECT_EQ(AnsiFromUtf8("caf\xC3" "A"), "caf?A");
    EXPECT_EQ(AnsiFromUtf8("\xE2\x82" "A\xC3\xA9"), "??A\xE9");
    EXPECT_EQ(AnsiFromUtf8("\xC0\xAF"), "??");
    EXPECT_EQ(Utf8CharacterCount("caf\xC3\xA9 \xE2\x82\xAC"), 6u);
}

TEST(StringFromPointer, CopiesExactlyTheLength)
{
    EXPECT_EQ(StringFromPointer(nullptr, 12), "");
    const char text[] = "Top\0rest";
    EXPECT_EQ(StringFromPointer(text, 3), "Top");
    EXPECT_EQ(StringFromPointer(text, 4), std::string("Top\0", 4));  // the zero is kept
    EXPECT_EQ(StringFromPointer("\xe9t\xe9", 3), "\u00e9t\u00e9");
}
