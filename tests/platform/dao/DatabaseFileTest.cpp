// Opening project files: the errors for files that are no database, the lock
// file beside an open database, and closing.
#include "BlankProject.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// True when another open file can take the lock file exclusively (nobody holds it).
bool LockIsFree(const std::string& hostPath)
{
    // Opened without O_CREAT, so a missing lock file counts as not free and the probe does not
    // create one.
    const int fd = ::open(hostPath.c_str(), O_RDWR);
    if (fd < 0)
        return false;
    // An flock lock belongs to the open file, not to the process, so this second open conflicts
    // even with a lock held by the test itself. LOCK_NB makes it fail instead of waiting, and
    // closing gives up a lock the probe obtained.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

using DatabaseFile = BlankProject;

}  // namespace

TEST_F(DatabaseFile, FilesThatAreNoProjectGiveClearErrors)
{
    drives.write('E', "Titles/Garbage.PXA", std::string(4096, 'x'));
    drives.write('E', "Titles/Empty.PXA", "");
    drives.mkdirs('E', "Titles/Folder.PXA");
    struct Case {
        const char* path;
        int number;
    };
    // A missing file and a missing folder share one error, while a drive that is not in the table
    // has its own.
    const Case cases[] = {
        {"E:\\Titles\\Missing.PXA", ErrDatabaseNotFound},
        {"E:\\Nowhere\\Shop.PXA", ErrDatabaseNotFound},
        {"E:\\Titles\\Garbage.PXA", ErrNotADatabase},
        {"E:\\Titles\\Empty.PXA", ErrNotADatabase},
        {"E:\\Titles\\Folder.PXA", ErrCannotOpenFile},
        {"Q:\\Titles\\Shop.PXA", ErrDeviceUnavailable},
    };
    for (const Case& c : cases) {
        const std::string text = ErrorOf([&] { DefaultWorkspace().OpenDatabase(c.path); }, c.number);
        // For a missing drive only the error number is checked; the other messages have to name
        // the path as the caller wrote it.
        if (c.number != ErrDeviceUnavailable) {
            EXPECT_NE(text.find(c.path), std::string::npos) << text;
        }
    }
    // A failed open must not leave a lock file behind.
    EXPECT_FALSE(drives.exists('E', "Titles/Garbage.LDB"));

    ErrorOf([&] { db->OpenRecordset("Nothing Here", dbOpenTable); }, ErrTableNotFound);
    ErrorOf([&] { db->OpenRecordset("Nothing Here", dbOpenSnapshot); }, ErrTableNotFound);
    // Table mode takes a table's name only, so a query is refused as an invalid operation and not
    // as a missing table.
    ErrorOf([&] { db->OpenRecordset("SELECT * FROM [Topics]", dbOpenTable); }, ErrInvalidOperation);
}

TEST_F(DatabaseFile, PathsResolveWithoutRegardToCase)
{
    // The fixture still has the same file open, so this also shows that two opens can exist side
    // by side. Name() keeps the caller's spelling.
    auto other = DefaultWorkspace().OpenDatabase("e:\\TITLES\\shop.pxa");
    Recordset topics = other->OpenRecordset("Topics", dbOpenTable);
    EXPECT_EQ(topics.RecordCount(), 0);
    EXPECT_EQ(other->Name(), "e:\\TITLES\\shop.pxa");
}

TEST_F(DatabaseFile, TheLockFileIsHeldWhileTheDatabaseIsOpen)
{
    const std::string lock = drives.host('E') + "/Titles/Shop.LDB";
    ASSERT_TRUE(drives.exists('E', "Titles/Shop.LDB"));
    EXPECT_FALSE(LockIsFree(lock));
    db->Close();
    EXPECT_TRUE(LockIsFree(lock));
    EXPECT_TRUE(drives.exists('E', "Titles/Shop.LDB"));  // released, not removed

    // Another program holding it exclusively keeps the database from opening.
    const int fd = ::open(lock.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string text = ErrorOf([&] { DefaultWorkspace().OpenDatabase(kPath); }, ErrFileInUse);
    // The message names the lock file, since that is what the other program holds.
    EXPECT_NE(text.find("E:\\Titles\\Shop.LDB"), std::string::npos) << text;
    ::close(fd);
}

TEST_F(DatabaseFile, TheLockFileHasTheTitlesBaseName)
{
    drives.mkdirs('D', "My.Titles");
    // The base name ends at the first dot of the file name, so Shop.v2.PXA belongs to Shop.LDB;
    // the dot in the folder name must not count.
    std::filesystem::copy_file(StagedBlankProject(), drives.host('D') + "/My.Titles/Shop.v2.PXA");
    drives.write('D', "My.Titles/shop.ldb", "");  // an existing lock file is taken, whatever its case
    auto other = DefaultWorkspace().OpenDatabase("D:\\My.Titles\\Shop.v2.PXA");
    EXPECT_FALSE(LockIsFree(drives.host('D') + "/My.Titles/shop.ldb"));
    EXPECT_FALSE(drives.exists('D', "My.Titles/Shop.LDB"));
    EXPECT_FALSE(drives.exists('D', "My.Titles/Shop.v2.LDB"));
}

TEST_F(DatabaseFile, ClosingTheDatabaseClosesItsRecordSets)
{
    AddTopicRow("T1", "T1");
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    Field name = topics.Fields("Topic Name");
    EXPECT_TRUE(topics.IsOpen());
    db->Close();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_FALSE(topics.IsOpen());
    // Objects handed out earlier stay usable as objects after the close, but their calls report
    // the closed state; a record set that was never opened does the same.
    ErrorOf([&] { topics.MoveFirst(); }, ErrObjectClosed);
    ErrorOf([&] { name.Value(); }, ErrObjectClosed);
    ErrorOf([&] { db->OpenRecordset("Topics", dbOpenTable); }, ErrObjectClosed);
    Recordset never;
    ErrorOf([&] { never.MoveFirst(); }, ErrObjectClosed);
}

TEST_F(DatabaseFile, AReadOnlyFileOpensForReading)
{
    AddTopicRow("T1", "T1");
    // The row is stored and the database closed before the mode changes, so the file is opened
    // afresh as read-only.
    db->Close();
    ASSERT_EQ(::chmod((drives.host('E') + "/Titles/Shop.PXA").c_str(), 0444), 0);
    auto readOnly = DefaultWorkspace().OpenDatabase(kPath);
    Recordset topics = readOnly->OpenRecordset("Topics", dbOpenTable);
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T1");
    // Opening and reading succeed; the error comes only with the statement that would change data.
    ErrorOf([&] { readOnly->Execute("DELETE * FROM [Topics]"); }, ErrReadOnly);
}
