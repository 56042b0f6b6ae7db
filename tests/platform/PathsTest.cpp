#include "platform/PathHelpers.h"
#include "platform/RuntimeError.h"
#include "support/TestDrives.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <unistd.h>

struct PartCase {
    const char* path;
    const char* expected;
};

TEST(PathHelpers, FileNamePart)
{
    const PartCase cases[] = {
        {"E:\\Titles\\Shop.PXA", "Shop.PXA"},
        {"E:Shop", "Shop"},
        {"Shop.PXA", "Shop.PXA"},
        {"E:\\Titles\\", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNamePart(c.path), c.expected) << c.path;
}

TEST(PathHelpers, DirectoryPart)
{
    TestDrives drives;
    ChangeDriveAndDir("E:\\");
    drives.mkdirs('E', "Work");
    ChangeDriveAndDir("E:\\Work");
    const PartCase cases[] = {
        {"E:\\Titles\\Shop.PXA", "E:\\Titles"},
        {"E:\\Shop.PXA", "E:\\"},
        {"E:Shop.PXA", "E"},
        {"Shop.PXA", "E:\\Work"},
        {"\\Shop.PXA", "E:\\Work"},
        {"E:\\a", "E:\\Work"},  // four characters or fewer: no scan
        {"D:\\My.Titles\\Shop.PXA", "D:\\My.Titles"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryPart(c.path), c.expected) << c.path;
}

TEST(PathHelpers, AbsolutePathsNameADriveOrStartAtARoot)
{
    struct Case {
        const char* path;
        bool absolute;
    };
    const Case cases[] = {
        {"E:\\Titles\\Shop.PXA", true}, {"E:/Titles", true}, {"e:Shop", true}, {"\\Titles", true},
        {"Titles\\Shop", false},      {"Shop.PXA", false},  {"", false},      {"1:Shop", false},
        {":Shop", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAbsoluteWindowsPath(c.path), c.absolute) << c.path;
}

TEST(WinPath, DriveTableParsingKeepsZAsRoot)
{
    const DriveTable t = ParseDriveTable("E=/srv/titles;c:=/home/me/pandrel/;bad;Q=relative");
    EXPECT_EQ(t.at('E'), "/srv/titles");
    EXPECT_EQ(t.at('C'), "/home/me/pandrel");
    EXPECT_EQ(t.at('Z'), "/");
    EXPECT_FALSE(t.count('Q'));
    EXPECT_EQ(ParseDriveTable("Z=/opt").at('Z'), "/opt");
}

TEST(WinPath, HostAndWindowsNamesMapBothWays)
{
    TestDrives drives;
    drives.mkdirs('E', "Titles/Shop Player");
    EXPECT_EQ(HostFromWindows("E:\\Titles\\Shop Player"), drives.host('E') + "/Titles/Shop Player");
    EXPECT_EQ(WindowsFromHost(drives.host('E') + "/Titles"), "E:\\Titles");
    EXPECT_EQ(WindowsFromHost("/usr/bin"), "Z:\\usr\\bin");
    // Case is ignored for existing components, kept for new ones.
    EXPECT_EQ(HostFromWindows("e:\\TITLES\\shop player\\New.PXA"), drives.host('E') + "/Titles/Shop Player/New.PXA");
    EXPECT_EQ(FullWindowsPath("E:\\Titles\\\\Shop\\..\\.\\x"), "E:\\Titles\\x");
    try {
        HostFromWindows("Q:\\x");
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrDeviceUnavailable);
    }
}

TEST(ChangeDriveAndDir, ChangesDriveThenDirectory)
{
    TestDrives drives;
    drives.mkdirs('E', "Titles");
    drives.mkdirs('D', "Pandrel/Wizards/Catalog");
    ChangeDriveAndDir("D:\\Pandrel\\Wizards\\Catalog");
    EXPECT_EQ(CurrentDirectory(), "D:\\Pandrel\\Wizards\\Catalog");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_EQ(std::string(cwd), drives.host('D') + "/Pandrel/Wizards/Catalog");

    // "..\.." changes only the directory.
    ChangeDriveAndDir("..\\..");
    EXPECT_EQ(CurrentDirectory(), "D:\\Pandrel");

    // Another drive: the drive changes first; D keeps its directory.
    ChangeDriveAndDir("E:\\Titles");
    EXPECT_EQ(CurrentDrive(), 'E');
    EXPECT_EQ(CurrentDirectory(), "E:\\Titles");
    EXPECT_EQ(CurrentDirectoryOf('D'), "D:\\Pandrel");
}

TEST(ChangeDriveAndDir, MissingDirectoryFailsWith76AndLeavesDriveChanged)
{
    TestDrives drives;
    ChangeDriveAndDir("E:\\");
    try {
        ChangeDriveAndDir("D:\\Nowhere\\Else");
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrPathNotFound);
    }
    EXPECT_EQ(CurrentDrive(), 'D');
    EXPECT_EQ(CurrentDirectory(), "D:\\");
}

TEST(ChangeDriveAndDir, UnmappedDriveFailsWith68)
{
    TestDrives drives;
    try {
        ChangeDriveAndDir("Q:\\Titles");
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrDeviceUnavailable);
        EXPECT_EQ(std::string(e.what()).rfind("Device unavailable", 0), 0u);
    }
    EXPECT_EQ(CurrentDrive(), 'E');
}

TEST(ChangeDirectory, OnAnotherDriveKeepsTheCurrentDrive)
{
    TestDrives drives;
    drives.mkdirs('D', "Titles");
    ChangeDirectory("D:\\Titles");
    EXPECT_EQ(CurrentDrive(), 'E');
    EXPECT_EQ(CurrentDirectoryOf('D'), "D:\\Titles");
    EXPECT_EQ(FullWindowsPath("D:Shop.PXA"), "D:\\Titles\\Shop.PXA");
}
