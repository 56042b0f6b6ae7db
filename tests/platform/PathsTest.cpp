/*
 * Tests how Windows path names are cut, completed and mapped to host folders through a table of
 * drives. The table, the current drive and the current directory of each drive are state that
 * outlives a single call, so tests that depend on it begin with a TestDrives and choose their
 * starting directory where it matters. Failures are expected as RuntimeError, whose number tells
 * an unmapped drive from a missing folder. The last test does without TestDrives: it changes the
 * environment, reloads the table from it, and has to put both back itself.
 */
#include "platform/PathHelpers.h"
#include "platform/RuntimeError.h"
#include "support/TestDrives.h"
#include "platform/FileOps.h"
#include "platform/UserFolders.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

struct PartCase {
    const char* path;
    const char* expected;
};

// The name starts after the last backslash or, failing that, after the drive's colon, so a path
// ending in a backslash has an empty name.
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
    // Paths without a usable directory part are answered with the current directory, so it is set
    // to a folder that no case names.
    ChangeDriveAndDir("E:\\Work");
    // E:\Shop.PXA keeps its backslash, because E: alone would mean the current directory of that
    // drive. E:Shop.PXA yields the bare letter E, and \Shop.PXA yields the current directory, not
    // the root.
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
    // e:Shop counts as absolute because it names a drive, although FullWindowsPath completes such
    // a name from that drive's current directory. A digit before the colon is no drive.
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
    // Entries are split at semicolons. "c:=" shows that a small letter and a colon are accepted,
    // and the trailing slash of its folder is dropped. "bad" has no equals sign and Q has no
    // absolute folder, so neither may spoil the other entries.
    const DriveTable t = ParseDriveTable("E=/srv/titles;c:=/home/me/pandrel/;bad;Q=relative");
    EXPECT_EQ(t.at('E'), "/srv/titles");
    EXPECT_EQ(t.at('C'), "/home/me/pandrel");
    EXPECT_EQ(t.at('Z'), "/");
    EXPECT_FALSE(t.count('Q'));
    // The root is just the default for Z; an entry that names Z replaces it.
    EXPECT_EQ(ParseDriveTable("Z=/opt").at('Z'), "/opt");
}

TEST(WinPath, HostAndWindowsNamesMapBothWays)
{
    TestDrives drives;
    drives.mkdirs('E', "Titles/Shop Player");
    EXPECT_EQ(HostFromWindows("E:\\Titles\\Shop Player"), drives.host('E') + "/Titles/Shop Player");
    // Z: stands for the root and would fit this path as well, so the drive with the closer folder
    // has to win. /usr/bin below lies under no other drive and falls to Z:.
    EXPECT_EQ(WindowsFromHost(drives.host('E') + "/Titles"), "E:\\Titles");
    EXPECT_EQ(WindowsFromHost("/usr/bin"), "Z:\\usr\\bin");
    // Case is ignored for existing components, kept for new ones.
    EXPECT_EQ(HostFromWindows("e:\\TITLES\\shop player\\New.PXA"), drives.host('E') + "/Titles/Shop Player/New.PXA");
    // The doubled backslash collapses, ".." takes away Shop and "." drops out. This works on the
    // text alone: there is no folder named Shop here.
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
    // The working directory of the process has to follow too, so that a relative name given
    // straight to the host means the same folder.
    EXPECT_EQ(std::string(cwd), drives.host('D') + "/Pandrel/Wizards/Catalog");

    // "..\.." changes only the directory.
    ChangeDriveAndDir("..\\..");
    // Two levels up from D:\Pandrel\Wizards\Catalog. The path names no drive, so it is taken on
    // the current one.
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
    // Starting on E: makes the switch to D: visible after the failure.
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
        // Searching backwards from position 0 can match only at the start, so this checks the
        // beginning of the message and leaves the rest open.
        EXPECT_EQ(std::string(e.what()).rfind("Device unavailable", 0), 0u);
    }
    // An unmapped drive is refused before the current drive changes, unlike a missing directory on
    // a mapped drive.
    EXPECT_EQ(CurrentDrive(), 'E');
}

TEST(ChangeDirectory, OnAnotherDriveKeepsTheCurrentDrive)
{
    TestDrives drives;
    drives.mkdirs('D', "Titles");
    ChangeDirectory("D:\\Titles");
    EXPECT_EQ(CurrentDrive(), 'E');
    EXPECT_EQ(CurrentDirectoryOf('D'), "D:\\Titles");
    // With no backslash after the colon the name is completed from D's own directory, even while E
    // is the current drive.
    EXPECT_EQ(FullWindowsPath("D:Shop.PXA"), "D:\\Titles\\Shop.PXA");
}

// Without a drive table of its own a user still has a drive for their own
// titles: E: is the desktop's documents folder, so the titles folder is
// E:\Titles, wherever the desktop keeps the documents.
TEST(WinPath, TheDefaultTableGivesTheDocumentsFolderADrive)
{
    // mkdtemp writes the name it picks over the X's, so this has to be a writable array.
    char made[] = "/tmp/cw-home-XXXXXX";
    ASSERT_NE(::mkdtemp(made), nullptr);
    const std::string home = made;
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. Later savedDrives
    // serves only to tell a variable that was unset from one that was empty.
    const std::string keptHome = savedHome ? savedHome : "";
    const char* savedDrives = std::getenv(kDriveTableVariable);
    const std::string keptDrives = savedDrives ? savedDrives : "";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);

    struct Case {
        const char* userDirs;  // the desktop's user-dirs.dirs, "" for none
        const char* documents;
    } const cases[] = {{"", "/Documents"}, {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/Dokumente"}};
    for (const Case& c : cases) {
        ::mkdir((home + "/.config").c_str(), 0755);
        const std::string dirs = home + "/.config/user-dirs.dirs";
        if (*c.userDirs) {
            FILE* f = std::fopen(dirs.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs(c.userDirs, f);
            std::fclose(f);
        }
        ::unsetenv(kDriveTableVariable);
        // The environment takes effect when it is loaded, so each change of the variable in this
        // loop is followed by another load.
        LoadDriveTableFromEnvironment();
        EXPECT_EQ(DriveHostDirectory('E'), home + c.documents) << c.documents;
        EXPECT_EQ(DriveHostDirectory('Z'), "/");
        EXPECT_EQ(UserTitlesFolder(), "E:\\Titles") << c.documents;
        // In the first round Titles does not exist yet: the path is mapped by its text, without
        // needing the file or its folder.
        EXPECT_EQ(WindowsFromHost(home + c.documents + "/Titles/Shop.PXA"), "E:\\Titles\\Shop.PXA");
        // Made when first used.
        MakeUserTitlesFolder();
        EXPECT_TRUE(DirectoryExists("E:\\Titles")) << c.documents;
        // An empty variable is no table either; a table that is given holds as given.
        ::setenv(kDriveTableVariable, "", 1);
        LoadDriveTableFromEnvironment();
        EXPECT_EQ(DriveHostDirectory('E'), home + c.documents);
        ::setenv(kDriveTableVariable, ("D=" + home).c_str(), 1);
        LoadDriveTableFromEnvironment();
        // A given table is not filled up with the documents drive, and a drive without a folder
        // answers with an empty string.
        EXPECT_EQ(DriveHostDirectory('E'), "");
        // The documents folder is now reached through D:, which is the home folder. Adding 1 skips
        // the leading slash: "/Dokumente" gives D:\Dokumente\Titles.
        EXPECT_EQ(UserTitlesFolder(), "D:\\" + std::string(c.documents + 1) + "\\Titles");
        std::remove(dirs.c_str());
    }

    ::setenv("HOME", keptHome.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    if (savedDrives)
        ::setenv(kDriveTableVariable, keptDrives.c_str(), 1);
    else
        ::unsetenv(kDriveTableVariable);
    // The table in memory still points into the temporary home, so it is replaced before that
    // folder is removed.
    SetDriveTable({{'Z', "/"}});
    std::filesystem::remove_all(home);
}
