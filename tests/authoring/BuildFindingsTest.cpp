// The compiler's log read back as findings: each form of finding line, the
// lines that are none, and names in Windows-1252.
#include "authoring/BuildFindings.h"

#include <gtest/gtest.h>

TEST(BuildFindings, EachLineOfTheLogAsTheCompilerWritesIt)
{
    const std::string log = "Compiling D:\\Titles\\Shop.PXP\r\n"
                            "Warning 4644: Item1.RTF, topic Item1: the jump to \"Gone\" names no topic\r\n"
                            "Warning 4611: Missing.RTF: the file does not exist\r\n"
                            "Warning 4631: Odd.RTF, topic topic 3 of the file: the topic has no context string\r\n"
                            "Warning 4621: D:\\Titles\\Pictures\\Kettle.png: the file does not exist\r\n"
                            "Warning 4644: Caf\xE9.RTF, topic Cafe: the jump to \"x\" names no topic\r\n"
                            "Warning x: not a finding\r\n"
                            "Warning 4644 no colon\r\n"
                            "Error 75: cannot write D:\\Titles\\Shop.P14. No compiled title was written.\r\n"
                            "5 topics, 0 keywords, 2 baggage files, 5 findings\r\n";
    const std::vector<BuildFinding> findings = ReadCompilerFindings(log);
    struct Expected {
        int number;
        const char* file;
        const char* topic;
        const char* text;
    };
    // Byte E9 of Windows-1252 comes back as the UTF-8 bytes C3 A9; a finding without a topic has
    // an empty one.
    const Expected expected[] = {
        {4644, "Item1.RTF", "Item1", "the jump to \"Gone\" names no topic"},
        {4611, "Missing.RTF", "", "the file does not exist"},
        {4631, "Odd.RTF", "topic 3 of the file", "the topic has no context string"},
        {4621, "D:\\Titles\\Pictures\\Kettle.png", "", "the file does not exist"},
        {4644, "Caf\xC3\xA9.RTF", "Cafe", "the jump to \"x\" names no topic"},
    };
    // The loop indexes expected by the number of findings, so a difference in size has to stop the
    // test here.
    ASSERT_EQ(findings.size(), std::size(expected));
    for (std::size_t i = 0; i < findings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(findings[i].Number, expected[i].number);
        EXPECT_EQ(findings[i].File, expected[i].file);
        EXPECT_EQ(findings[i].Topic, expected[i].topic);
        EXPECT_EQ(findings[i].Text, expected[i].text);
    }
}

TEST(BuildFindings, NoLogGivesNone)
{
    EXPECT_TRUE(ReadCompilerFindings("").empty());
    // The closing line holds the word "findings" but is none. Lines end in a bare line feed here,
    // not in CR LF.
    EXPECT_TRUE(ReadCompilerFindings("Compiling x\n0 topics, 0 keywords, 0 baggage files, 0 findings\n").empty());
}
