// ReadLine and CreateDirectoryPath.
#include "player/PlayerFiles.h"

#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/RuntimeError.h"
#include "support/TestDrives.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

namespace {

// Goes through the bytes with the AtEndOfFile and ReadLine loop that real readers use, but fills
// the buffer directly, so the line rules are tested without a drive. The end is tested before each
// read, which is why empty bytes give no lines instead of one empty line.
std::vector<std::string> AllLines(const std::string& bytes)
{
    TextInputFile file;
    file.bytes = bytes;
    std::vector<std::string> lines;
    while (!AtEndOfFile(file))
        lines.push_back(ReadLine(file));
    return lines;
}

}  // namespace

TEST(ReadLine, LinesEndAtACarriageReturnAndDropTheNextCharacter)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(AllLines("a\r\nb\r\n"), (Lines{"a", "b"}));
    // A last line needs no line end of its own: "last" is returned when the bytes run out.
    EXPECT_EQ(AllLines("a\r\n\r\nlast"), (Lines{"a", "", "last"}));
    EXPECT_EQ(AllLines("  lead\r\n"), (Lines{"  lead"}));
    EXPECT_EQ(AllLines("one\ntwo"), (Lines{"one\ntwo"})) << "a line feed alone ends no line";
    // Traced: "a" ends at the carriage return, "b" is dropped where a line feed normally stands,
    // and "c" is left as the second line.
    EXPECT_EQ(AllLines("a\rbc"), (Lines{"a", "c"})) << "the character after a carriage return is dropped";
    EXPECT_EQ(AllLines(""), Lines{});
}

TEST(ReadLine, OpeningAMissingFileFails)
{
    TestDrives drives;
    EXPECT_THROW(OpenTextInput("E:\\nothing.txt"), RuntimeError);
    drives.write('E', "t.txt", "x\r\n");
    TextInputFile file = OpenTextInput("E:\\t.txt");
    EXPECT_EQ(ReadLine(file), "x");
    // The line end after "x" is used up with the line, so no empty line follows it.
    EXPECT_TRUE(AtEndOfFile(file));
}

TEST(CreateDirectoryPath, MakesEveryMissingDirectoryAndKeepsTheCurrentOne)
{
    TestDrives drives;
    drives.mkdirs('E', "Titles");
    drives.mkdirs('D', "Here");
    ChangeDriveAndDir("D:\\Here");
    CreateDirectoryPath("E:\\Titles\\New Shop\\Shop Player");
    EXPECT_TRUE(DirectoryExists("E:\\Titles\\New Shop\\Shop Player"));
    // The current directory is on another drive than the path made, so a change of either drive or
    // directory would show here.
    EXPECT_EQ(CurrentDirectory(), "D:\\Here");
    // With the trailing backslash, on an existing path, and on an unmapped drive: no error.
    EXPECT_NO_THROW(CreateDirectoryPath("E:\\Titles\\New Shop\\"));
    EXPECT_NO_THROW(CreateDirectoryPath("Q:\\Nowhere\\Deep"));
    EXPECT_EQ(CurrentDirectory(), "D:\\Here");
}
