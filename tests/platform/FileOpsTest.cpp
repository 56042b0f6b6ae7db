/*
 * Runs the file calls that take Windows path names against host folders set up by TestDrives, then
 * the host-level lookups and reads beneath them. Most tests prepare files by host name, call the
 * operation by its Windows name, and compare either the result on the host or the error number
 * that ErrorOf catches. Permission bits are changed directly on the host, so they have to be set
 * after the files are laid out and put back before anything else needs those folders.
 */
#include "platform/FileOps.h"
#include "platform/HostFiles.h"
#include "platform/PathHelpers.h"
#include "platform/RuntimeError.h"
#include "platform/WinPath.h"
#include "support/HostPermissions.h"
#include "support/TestDrives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <optional>

namespace {

// Runs f and turns its outcome into a number to compare: the number of the RuntimeError it throws,
// or 0 when it returns normally. An exception of another type passes through and fails the test.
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
    // The folder and the file name are both matched in another letter case, though the host's own
    // file system may tell them apart.
    EXPECT_TRUE(FileExists("e:\\titles\\shop.pxa"));
    EXPECT_FALSE(FileExists("E:\\Titles"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists("E:\\Titles\\None.PXA"));
    // Drive Q is not mapped. HostFromWindows throws for such a drive, but an existence check has
    // to answer plain false.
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
    // The host lets a file without write bits be unlinked, since that right belongs to the folder.
    // The refusal therefore has to come from DeleteFile looking at the file's own mode.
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
    // E:\A does not exist, and MakeDirectory makes just the last folder of a path, not its
    // parents.
    EXPECT_EQ(ErrorOf([] { MakeDirectory("E:\\A\\B"); }), ErrPathNotFound);
    drives.write('E', "Shop Player/b.frm", "");
    drives.write('E', "Shop Player/a.VBP", "");
    drives.write('E', "Shop Player/.hidden", "");
    drives.mkdirs('E', "Shop Player/sub");
    // a.VBP was written after b.frm but is expected first: the list is in name order. The dot file
    // and the subfolder are left out.
    EXPECT_EQ(ListFiles("E:\\Shop Player"), (std::vector<std::string>{"a.VBP", "b.frm"}));
    EXPECT_EQ(ErrorOf([] { ListFiles("E:\\Missing"); }), ErrPathNotFound);
}

// A folder that may not be written, or not be searched, is reported as
// permission denied (70), not as a missing path (76), even to root.
TEST(FileOps, RefusedFoldersArePermissionDenied)
{
    TestDrives drives;
    drives.mkdirs('E', "Locked/Inner");
    drives.write('E', "Locked/Inner/a.txt", "alpha");
    drives.mkdirs('E', "ReadOnly");
    drives.write('E', "b.txt", "beta");
    const std::string locked = drives.host('E') + "/Locked";
    const std::string readOnly = drives.host('E') + "/ReadOnly";
    // Mode 0 takes away searching as well as reading and writing, so nothing behind Locked can be
    // reached; 0555 below still allows searching and listing. The tree has to be complete before
    // this point.
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
    {
        // The inner block ends this object's life before the modes are put back below.
        HostPermissions permissions;
        if (!permissions.apply())
            GTEST_SKIP() << "the host's permission bits cannot be made to apply";
        const struct {
            const char* what;
            std::function<void()> op;
        } cases[] = {
            {"read behind a folder that may not be searched", [] { ReadFileBytes("E:\\Locked\\Inner\\a.txt"); }},
            {"write behind it", [] { WriteFileBytes("E:\\Locked\\Inner\\c.txt", "x"); }},
            {"copy into it", [] { CopyFile("E:\\b.txt", "E:\\Locked\\Inner\\b.txt"); }},
            {"delete behind it", [] { DeleteFile("E:\\Locked\\Inner\\a.txt"); }},
            {"make a folder behind it", [] { MakeDirectory("E:\\Locked\\Inner\\New"); }},
            {"list it", [] { ListFiles("E:\\Locked"); }},
            {"change into it", [] { ChangeDriveAndDir("E:\\Locked"); }},
            {"change into a folder behind it", [] { ChangeDriveAndDir("E:\\Locked\\Inner"); }},
            {"write into a folder that may not be written", [] { WriteFileBytes("E:\\ReadOnly\\c.txt", "x"); }},
            {"make a folder in it", [] { MakeDirectory("E:\\ReadOnly\\New"); }},
        };
        for (const auto& c : cases)
            EXPECT_EQ(ErrorOf(c.op), ErrPermissionDenied) << c.what;
        // Missing paths stay missing.
        EXPECT_EQ(ErrorOf([] { WriteFileBytes("E:\\None\\c.txt", "x"); }), ErrPathNotFound);
        EXPECT_EQ(ErrorOf([] { ChangeDriveAndDir("E:\\None"); }), ErrPathNotFound);
        // The folder refuses writing but may still be searched, so the host can tell that the file
        // is missing. The answer is file not found, not permission denied.
        EXPECT_EQ(ErrorOf([] { ReadFileBytes("E:\\ReadOnly\\none.txt"); }), ErrFileNotFound);
    }
    ::chmod(locked.c_str(), 0755);
    ::chmod(readOnly.c_str(), 0755);
}

// Inside a listing scope a folder is read once: names already there are still
// found in any letter case, and a new name counts as the entry it becomes, so
// the same file is named alike however it is spelled afterwards.
TEST(HostFiles, ListingScopeKeepsTheLookupsOfTheFolder)
{
    TestDrives drives;
    drives.write('E', "Build/Shop.PXP", "");
    const std::string dir = drives.host('E') + "/Build";
    {
        // The scope lasts as long as this object, so it needs a name: an unnamed temporary would
        // end at the semicolon, before the first lookup.
        const HostListingScope listing;
        EXPECT_EQ(HostEntryIgnoringCase(dir, "SHOP.pxp"), "Shop.PXP");
        EXPECT_EQ(HostEntryIgnoringCase(dir, "Kettle.RTF"), "");
        // Nothing called Kettle.RTF is on the disk yet. The spelling comes from the lookup just
        // before, which found no entry but noted the name, so kettle.rtf is now answered with
        // Kettle.RTF.
        EXPECT_EQ(HostFromWindows("E:\\Build\\kettle.rtf"), dir + "/Kettle.RTF");
        drives.write('E', "Build/Kettle.RTF", "written");
        EXPECT_EQ(HostEntryIgnoringCase(dir, "KETTLE.RTF"), "Kettle.RTF");
        EXPECT_EQ(HostEntryIgnoringCase(dir, "Kettle.RTF"), "Kettle.RTF");
    }
    // Out of the scope every lookup reads the folder as it is now.
    drives.write('E', "Build/blanket.rtf", "");
    EXPECT_EQ(HostEntryIgnoringCase(dir, "BLANKET.RTF"), "blanket.rtf");
    EXPECT_EQ(HostEntryIgnoringCase(dir, "Missing.RTF"), "");
}

// Whole files in one read of their size, files whose size the system does
// not tell (/proc), empty files, and the reason of a failed read in errno.
TEST(HostFiles, ReadHostFileReadsEveryByte)
{
    TestDrives drives;
    // 196625 bytes: three blocks of 64 KiB and 17 bytes more, so a reader that drops a short last
    // block is noticed. The term i / 251 keeps the blocks from being alike: byte 0 is 0, while
    // byte 65536 is 261 modulo 256, which is 5. With i * 7 alone both would be 0, and swapped
    // blocks would pass.
    std::string large(3 * 65536 + 17, '\0');
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + i / 251);
    drives.write('E', "large.bin", large);
    drives.write('E', "empty.bin", "");
    EXPECT_EQ(ReadHostFile(drives.host('E') + "/large.bin"), large);
    EXPECT_EQ(ReadHostFile(drives.host('E') + "/empty.bin"), "");

    // The system gives such a file the size 0, the same as for empty.bin, so a size of 0 cannot be
    // taken to mean that there is nothing to read.
    const std::optional<std::string> status = ReadHostFile("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("Name:"), std::string::npos);

    // A call that succeeds need not clear errno, so it is reset before each failing read;
    // otherwise a value left from earlier could pass for the reason.
    errno = 0;
    EXPECT_EQ(ReadHostFile(drives.host('E') + "/missing.bin"), std::nullopt);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    // Linux lets a folder be opened for reading, and it is the read that fails with EISDIR. A
    // successful open therefore does not yet mean there is content to return.
    EXPECT_EQ(ReadHostFile(drives.host('E')), std::nullopt);
    EXPECT_EQ(errno, EISDIR);
}
