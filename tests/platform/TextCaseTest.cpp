#include "platform/TextCase.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(TextCase, UpperCaseChangesOnlyAsciiLetters)
{
    EXPECT_EQ(UpperCase("shop.pxa"), "SHOP.PXA");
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
