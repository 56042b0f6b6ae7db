// Opening project files: the errors for files that are no database, the lock
// file beside an open database, and closing.
#include "BlankProject.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// True when another open file can take the lock file exclusively (nobody holds it).
bool LockIsFree(const std::string& hostPath)
{
    // A flock lock belongs to the open file, not to the process, so this fresh open meets a lock
    // the engine holds even inside the same test program.
    const int fd = ::open(hostPath.c_str(), O_RDWR);
    // A file that cannot be opened counts as not free, so a true result also shows that the lock
    // file exists and opens for writing.
    if (fd < 0)
        return false;
    // LOCK_NB turns a wait for the holder into an immediate refusal. When the lock is granted, the
    // close below gives it back, so the probe leaves no hold behind.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

using DatabaseFile = BlankProject;

// A file system layer over SQLite's own that counts the syncs of the main
// database files and of their rollback journals. Registered as the default
// while it lives, so the engine's next open goes through it.
class CountingSyncs {
public:
    CountingSyncs()
    {
        // A null name asks SQLite for its present default layer. It must be fetched before the
        // counting layer is registered as default, or the layer would find itself.
        s_base = sqlite3_vfs_find(nullptr);
        s_databaseSyncs = s_journalSyncs = 0;
        // Copying the whole structure keeps the base's path, time and delete functions in use;
        // only the name, the file size and xOpen are replaced.
        m_vfs = *s_base;
        m_vfs.zName = "counting-syncs";
        // SQLite allocates szOsFile bytes for each file it opens. The block holds a File and,
        // right behind it, the base layer's own file object.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_base->szOsFile;
        m_vfs.xOpen = &Open;
        // The 1 makes this layer the default. A connection keeps the layer it was opened with, so
        // only databases opened from here on are counted.
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~CountingSyncs()
    {
        sqlite3_vfs_unregister(&m_vfs);
        // Registering a known layer again with 1 is allowed and simply makes it the default once
        // more.
        sqlite3_vfs_register(s_base, 1);
    }
    static int DatabaseSyncs() { return s_databaseSyncs; }
    static int JournalSyncs() { return s_journalSyncs; }

private:
    // SQLite knows only the sqlite3_file at the front and hands back its address. The casts to
    // File rely on base staying the first member.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        int* syncs;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        File* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // The open flags tell what the file is for. Kinds other than the main database and its
        // rollback journal get a null counter, and their syncs pass through uncounted.
        f->syncs = (flags & SQLITE_OPEN_MAIN_DB) ? &s_databaseSyncs : (flags & SQLITE_OPEN_MAIN_JOURNAL) ? &s_journalSyncs : nullptr;
        const int rc = s_base->xOpen(s_base, name, f->real, flags, outFlags);
        // SQLite calls xClose after a failed open too if pMethods is set. Mirroring the base's
        // null keeps the wrapper from forwarding a close to a file that has no methods.
        f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static inline sqlite3_vfs* s_base = nullptr;
    // The counters are static because SQLite calls plain function pointers that carry no
    // CountingSyncs object; the constructor resets them for each new instance.
    static inline int s_databaseSyncs = 0;
    static inline int s_journalSyncs = 0;
    static const sqlite3_io_methods kMethods;
    sqlite3_vfs m_vfs{};
};

// Version 1 of the method table tells SQLite to use nothing beyond xDeviceCharacteristics, so the
// shared memory and mapping entries at the end can stay null. Each function forwards to the real
// file behind the wrapper.
const sqlite3_io_methods CountingSyncs::kMethods = {
    1,
    [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xWrite(Real(f), b, n, o); },
    [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); },
    [](sqlite3_file* f, int flags) {
        // The call is counted before it is forwarded, so a sync that fails counts as well.
        if (int* syncs = reinterpret_cast<File*>(f)->syncs)
            ++*syncs;
        return Real(f)->pMethods->xSync(Real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
    [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
    [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

TEST_F(DatabaseFile, FilesThatAreNoProjectGiveClearErrors)
{
    drives.write('E', "Titles/Garbage.PXA", std::string(4096, 'x'));
    // SQLite by itself takes an empty file for a new, empty database, so this refusal has to come
    // from the engine.
    drives.write('E', "Titles/Empty.PXA", "");
    drives.mkdirs('E', "Titles/Folder.PXA");
    struct Case {
        const char* path;
        int number;
    };
    // A missing file and a missing folder give the same error, while a drive that does not exist
    // gives one of its own. The folder named like a project exists, so it is reported as
    // unopenable rather than not found.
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
        // The text for an absent drive is not required to hold the full path; the other errors
        // must quote it as the caller wrote it.
        if (c.number != ErrDeviceUnavailable) {
            EXPECT_NE(text.find(c.path), std::string::npos) << text;
        }
    }
    // A refused open must not leave a lock file beside the file it refused.
    EXPECT_FALSE(drives.exists('E', "Titles/Garbage.LDB"));

    // An unknown name fails alike for table and snapshot sets. A statement is a valid source in
    // general but not for a table set, hence the different error.
    ErrorOf([&] { db->OpenRecordset("Nothing Here", dbOpenTable); }, ErrTableNotFound);
    ErrorOf([&] { db->OpenRecordset("Nothing Here", dbOpenSnapshot); }, ErrTableNotFound);
    ErrorOf([&] { db->OpenRecordset("SELECT * FROM [Topics]", dbOpenTable); }, ErrInvalidOperation);
}

TEST_F(DatabaseFile, PathsResolveWithoutRegardToCase)
{
    auto other = DefaultWorkspace().OpenDatabase("e:\\TITLES\\shop.pxa");
    Recordset topics = other->OpenRecordset("Topics", dbOpenTable);
    EXPECT_EQ(topics.RecordCount(), 0);
    // Name gives back the path as it was passed in, not the spelling found on the disk.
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
    // This descriptor plays the other program: its own open file conflicts with the engine's
    // although both are in one process.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string text = ErrorOf([&] { DefaultWorkspace().OpenDatabase(kPath); }, ErrFileInUse);
    EXPECT_NE(text.find("E:\\Titles\\Shop.LDB"), std::string::npos) << text;
    ::close(fd);
}

TEST_F(DatabaseFile, TheLockFileHasTheTitlesBaseName)
{
    // The dots are the point here. The base name ends at the first dot of the file name, so
    // Shop.v2.PXA gives Shop.LDB, and the dot in the folder's name must not cut the path short.
    drives.mkdirs('D', "My.Titles");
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
    // The field is taken before the close, to show that objects handed out earlier report the
    // closed set too.
    Field name = topics.Fields("Topic Name");
    EXPECT_TRUE(topics.IsOpen());
    db->Close();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_FALSE(topics.IsOpen());
    ErrorOf([&] { topics.MoveFirst(); }, ErrObjectClosed);
    ErrorOf([&] { name.Value(); }, ErrObjectClosed);
    ErrorOf([&] { db->OpenRecordset("Topics", dbOpenTable); }, ErrObjectClosed);
    // A set that was never opened gives the same error as a closed one.
    Recordset never;
    ErrorOf([&] { never.MoveFirst(); }, ErrObjectClosed);
}

TEST_F(DatabaseFile, AReadOnlyFileOpensForReading)
{
    AddTopicRow("T1", "T1");
    db->Close();
    // The mode changes while the database is closed, so the engine meets the read-only file at its
    // next open. That open succeeds, and only the DELETE below is refused.
    ASSERT_EQ(::chmod((drives.host('E') + "/Titles/Shop.PXA").c_str(), 0444), 0);
    auto readOnly = DefaultWorkspace().OpenDatabase(kPath);
    Recordset topics = readOnly->OpenRecordset("Topics", dbOpenTable);
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T1");
    ErrorOf([&] { readOnly->Execute("DELETE * FROM [Topics]"); }, ErrReadOnly);
}

// A transaction's commit makes the file durable: the journal is synced before
// the file is changed (its records, then its record count), the file once when
// the changes are in. A project is worth the second journal sync.
TEST_F(DatabaseFile, ACommitSyncsTheJournalBeforeTheFileAndTheFileAtTheEnd)
{
    // The order matters: close, install the counting layer, then open, so that the new connection
    // goes through it.
    db->Close();
    CountingSyncs counting;
    db = DefaultWorkspace().OpenDatabase(kPath);
    {
        Transaction transaction(DefaultWorkspace());
        // The rows carry about 100,000 bytes of text, and the UPDATE then changes each of them.
        // SQLite would sync the journal early if changed pages spilled from its cache, so the zero
        // below also shows that they stayed in memory.
        for (int i = 0; i < 50; ++i)
            AddTopicRow("T" + std::to_string(i), "C" + std::to_string(i), std::string(2000, 'x'));
        db->Execute("UPDATE [Topics] SET [Text] = 'y'");
        EXPECT_EQ(CountingSyncs::DatabaseSyncs() + CountingSyncs::JournalSyncs(), 0) << "synced before the commit";
        transaction.Commit();
    }
    EXPECT_EQ(CountingSyncs::JournalSyncs(), 2);
    EXPECT_EQ(CountingSyncs::DatabaseSyncs(), 1);
    // A complete journal left beside the file would be rolled back at the next open, undoing the
    // commit.
    EXPECT_FALSE(drives.exists('E', "Titles/Shop.PXA-journal"));
    db->Close();

    // What was committed is there when the file is opened again.
    db = DefaultWorkspace().OpenDatabase(kPath);
    Recordset topics = db->OpenRecordset("SELECT * FROM [Topics] WHERE [Text] = 'y'", dbOpenSnapshot);
    // RecordCount counts the rows reached so far, so the set must walk to its end before 50 can be
    // expected.
    topics.MoveLast();
    EXPECT_EQ(topics.RecordCount(), 50);
}
