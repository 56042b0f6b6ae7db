/*
 * Checks the ASCII case and trimming helpers and the conversion of text for display, largely
 * through tables of input and expected result. The functions are called with plain values and
 * share no state here, so rows and tests can be added in any order.
 */
#include "platform/TextCase.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(TextCase, UpperCaseChangesOnlyAsciiLetters)
{
    EXPECT_EQ(UpperCase("shop.pxa"), "SHOP.PXA");
    // The signs here include direct neighbours of the letter ranges, such as ` (0x60) before a and
    // { (0x7B) after z, so a range that is one too wide shows up.
    EXPECT_EQ(UpperCase("e:\\Titles\\[x]_{y}@`~"), "E:\\TITLES\\[X]_{Y}@`~");
    // Windows-1252 letters and a NUL byte pass through unchanged.
    EXPECT_EQ(UpperCase("caf\xe9 \xff"s + '\0' + "z"), "CAF\xe9 \xff"s + '\0' + "Z");
    EXPECT_EQ(UpperCase(""), "");
    EXPECT_EQ(UpperChar('q'), 'Q');
    EXPECT_EQ(UpperChar('Q'), 'Q');
    EXPECT_EQ(UpperChar('\xe9'), '\xe9');
}

TEST(TextCase, EqualsNoCase)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // "[" (0x5B) and "{" (0x7B) differ by 0x20 just as a letter's two cases do, so a comparison
    // that merely ignored that bit would wrongly match them.
    const Case cases[] = {
        {"Begin", "BEGIN", true},
        {"endproperty", "EndProperty", true},
        {"", "", true},
        {"Begin", "Begins", false},
        {"Begin", "Begim", false},
        {"\xe9", "\xc9", false},  // only ASCII letters fold
        {"[", "{", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(TextCase, TrimmingKeepsEachSetOfBlanks)
{
    // The three results differ in what they strip from the ends: whitespace also takes line
    // breaks, \v and \f, blanks takes spaces and tabs, and spaces takes spaces alone, so " \t "
    // leaves "\t" there.
    struct Case {
        std::string text;
        std::string whitespace;
        std::string blanks;
        std::string spaces;
    };
    const Case cases[] = {
        {"  a b  ", "a b", "a b", "a b"},
        {"\t a\t", "a", "a", "\t a\t"},
        {"\r\n a \v\f", "a", "\r\n a \v\f", "\r\n a \v\f"},
        {" \t ", "", "", "\t"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"x", "x", "x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimWhitespace(c.text), c.whitespace) << '[' << c.text << ']';
        EXPECT_EQ(TrimBlanks(c.text), c.blanks) << '[' << c.text << ']';
        EXPECT_EQ(TrimSpaces(c.text), c.spaces) << '[' << c.text << ']';
    }
}

#include "platform/ShownText.h"

TEST(ShownText, ControlsAndReorderingShowAsEscapes)
{
    struct Case {
        std::string text;
        bool keepLineBreaks;
        std::string shown;
    };
    const Case cases[] = {
        {"E:\\Titles\\Shop, topic T1: plain", false, "E:\\Titles\\Shop, topic T1: plain"},
        {"red \x1b[31mALERT\x1b[0m\x07", false, "red \\x1B[31mALERT\\x1B[0m\\x07"},
        {"clear\x1b" "c and title \x1b]0;owned\x07", false, "clear\\x1Bc and title \\x1B]0;owned\\x07"},
        {"a\tb\r\nc\x7f", false, "a\tb\\x0D\\x0Ac\\x7F"},
        {"a\tb\r\nc", true, "a\tb\r\nc"},
        {"nul "s + '\0' + " end", false, "nul \\x00 end"},
        {"caf\xc3\xa9 \xe2\x82\xac", false, "caf\xc3\xa9 \xe2\x82\xac"},            // UTF-8 letters stay
        {"c1 \xc2\x9b" "31m", false, "c1 \\u009B31m"},                            // the one-byte CSI
        {"gnp.\xe2\x80\xae" "exe", false, "gnp.\\u202Eexe"},                        // right-to-left override
        {"bad \xff\xc3", false, "bad \\xFF\\xC3"},                               // no UTF-8
        {"over \xc0\xaf", false, "over \\xC0\\xAF"},                             // an overlong "/"
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownText(c.text, c.keepLineBreaks), c.shown) << c.text;
}
