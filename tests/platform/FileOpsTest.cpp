#include "platform/FileOps.h"
#include "platform/RuntimeError.h"
#include "support/TestDrives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

int ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

TEST(FileExists, OnlyReadableFiles)
{
    TestDrives drives;
    drives.write('E', "Titles/Shop.PXA", "x");
    EXPECT_TRUE(FileExists("E:\\Titles\\Shop.PXA"));
    EXPECT_TRUE(FileExists("e:\\titles\\shop.pxa"));
    EXPECT_FALSE(FileExists("E:\\Titles"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists("E:\\Titles\\None.PXA"));
    EXPECT_FALSE(FileExists("Q:\\Titles\\Shop.PXA"));
}

TEST(FileOps, CopyDeleteAndTheReadOnlyAttribute)
{
    TestDrives drives;
    drives.write('E', "a.txt", "alpha");
    CopyFile("E:\\a.txt", "E:\\b.txt");
    EXPECT_EQ(drives.read('E', "b.txt"), "alpha");
    EXPECT_EQ(ErrorOf([] { CopyFile("E:\\none.txt", "E:\\c.txt"); }), ErrFileNotFound);
    EXPECT_EQ(ErrorOf([] { CopyFile("E:\\a.txt", "E:\\NoDir\\c.txt"); }), ErrPathNotFound);

    ::chmod((drives.host('E') + "/b.txt").c_str(), 0444);
    EXPECT_TRUE(IsReadOnlyFile("E:\\b.txt"));
    EXPECT_EQ(ErrorOf([] { CopyFile("E:\\a.txt", "E:\\b.txt"); }), ErrPathFileAccess);
    EXPECT_EQ(ErrorOf([] { DeleteFile("E:\\b.txt"); }), ErrPathFileAccess);
    ::chmod((drives.host('E') + "/b.txt").c_str(), 0644);
    DeleteFile("E:\\b.txt");
    EXPECT_FALSE(drives.exists('E', "b.txt"));
    EXPECT_EQ(ErrorOf([] { DeleteFile("E:\\b.txt"); }), ErrFileNotFound);
}

TEST(FileOps, DirectoriesAndListing)
{
    TestDrives drives;
    MakeDirectory("E:\\Shop Player");
    EXPECT_TRUE(DirectoryExists("E:\\Shop Player"));
    EXPECT_EQ(ErrorOf([] { MakeDirectory("E:\\Shop Player"); }), ErrPathFileAccess);
    EXPECT_EQ(ErrorOf([] { MakeDirectory("E:\\A\\B"); }), ErrPathNotFound);
    drives.write('E', "Shop Player/b.frm", "");
    drives.write('E', "Shop Player/a.VBP", "");
    drives.write('E', "Shop Player/.hidden", "");
    drives.mkdirs('E', "Shop Player/sub");
    EXPECT_EQ(ListFiles("E:\\Shop Player"), (std::vector<std::string>{"a.VBP", "b.frm"}));
    EXPECT_EQ(ErrorOf([] { ListFiles("E:\\Missing"); }), ErrPathNotFound);
}
