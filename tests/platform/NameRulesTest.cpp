// Names that become file names or lines: what is refused and why.
#include "platform/NameRules.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

// The fault is worded to follow the name in a sentence, and is empty for a name that may be used.
// Device names are compared without regard to case, up to the first dot and without trailing
// blanks: LPT9.x.y counts as LPT9. COM10, LPT0 and con-tent match no device as a whole and pass.
TEST(NameRules, FileNames)
{
    const struct {
        // A std::string keeps the zero in "notes\0"s; as a const char* the name would end there
        // and pass as plain notes.
        std::string name;
        const char* fault;
    } cases[] = {
        {"T1", ""},
        {"Wait... what? <Tëst> #2", ""},
        {"...", ""},
        {"con-tent", ""},
        {"COM10", ""},
        {"LPT0", ""},
        {"..\\..\\somewhere\\notes", "holds a path separator"},
        {"../notes", "holds a path separator"},
        {"notes\0"s, "holds a NUL character"},
        {"T1\r\n[BAGGAGE]", "holds a line break"},
        {"T1\x1b[2J", "holds the control character \\x1B"},
        {"T1\x7f", "holds the control character \\x7F"},
        {"T1\xc2\x85", "holds the control character \\u0085"},
        {"T1\t", "holds a tab"},
        {"C:notes", "holds a colon"},
        {".", "names a folder"},
        {"..", "names a folder"},
        {"CON", "is the name of a device"},
        {"nul", "is the name of a device"},
        {"Aux.RTF", "is the name of a device"},
        {"com1", "is the name of a device"},
        {"LPT9.x.y", "is the name of a device"},
        {"PRN  ", "is the name of a device"},
        {"conout$", "is the name of a device"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameFault(c.name), c.fault) << c.name;
}

TEST(NameRules, LinesTakeTabsAndSeparatorsButNoBreaksOrControls)
{
    EXPECT_EQ(LineTextFault("Shirts/Blouses \"new\"\tC:\\x"), "");
    EXPECT_EQ(LineTextFault("a\nb"), "holds a line break");
    EXPECT_EQ(LineTextFault("a\rb"), "holds a line break");
    EXPECT_EQ(LineTextFault("a\0b"s), "holds a NUL character");
    EXPECT_EQ(LineTextFault("a\x0c"), "holds the control character \\x0C");
    EXPECT_EQ(LineTextFault("a\xc2\x9b"), "holds the control character \\u009B");
    // The ellipsis holds the byte 0x80, which as a character would be a control. Characters have
    // to be judged after decoding, not byte by byte.
    EXPECT_EQ(LineTextFault("caf\xc3\xa9 \xe2\x80\xa6"), "");
}
