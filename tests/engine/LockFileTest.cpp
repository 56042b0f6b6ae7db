// The lock file beside a project: shared while the engine has the database
// open, exclusive while Finish or a build holds the title; the exclusive
// holder named to the programs it refuses; one lock per file in a process.
#include "BlankProject.h"

#include "platform/ProgramInfo.h"
#include "engine/LockFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

// Whether another open file (as another program would) can take the lock.
bool CanLock(const std::string& hostPath, int operation)
{
    const int fd = ::open(hostPath.c_str(), O_RDONLY);
    if (fd < 0)
        return true;
    const bool free = ::flock(fd, operation | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

std::string HostText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string OwnUser()
{
    const passwd* p = ::getpwuid(::geteuid());
    return p ? p->pw_name : "uid " + std::to_string(::geteuid());
}

// Another program that holds the title exclusively until told to let go,
// either as a program ends (release) or killed.
class OtherHolder {
public:
    explicit OtherHolder(const char* databasePath)
    {
        int ready[2], go[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            SetProgramIdentity("Z:\\opt\\pandrel", "Finisher");
            LockFile hold;
            const char taken = hold.TryTake(databasePath, LockMode::Exclusive) ? 'y' : 'n';
            (void)::write(ready[1], &taken, 1);
            char c;
            (void)::read(go[0], &c, 1);
            hold.Release();
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        char taken = 0;
        EXPECT_EQ(::read(ready[0], &taken, 1), 1);
        EXPECT_EQ(taken, 'y');
        ::close(ready[0]);
        m_go = go[1];
    }
    ~OtherHolder() { Kill(); }
    pid_t Pid() const { return m_pid; }
    void LetGo()
    {
        (void)::write(m_go, "x", 1);
        Wait();
    }
    void Kill()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        Wait();
    }

private:
    void Wait()
    {
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        if (m_go >= 0)
            ::close(m_go);
        m_go = -1;
    }
    pid_t m_pid = -1;
    int m_go = -1;
};

using LockFileTest = BlankProject;

TEST_F(LockFileTest, AnExclusiveHolderIsNamedToTheProgramsItRefuses)
{
    db->Close();
    const std::string lock = drives.host('E') + "/Titles/Shop.LDB";
    OtherHolder other(kPath);
    const std::string named = "Finisher (user " + OwnUser() + ", process " + std::to_string(other.Pid()) + ")";

    // The record in the lock file, as the holder wrote it.
    const std::string record = HostText(lock);
    EXPECT_NE(record.find("Program=Finisher\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("Process=" + std::to_string(other.Pid()) + "\r\n"), std::string::npos) << record;
    EXPECT_NE(record.find("User=" + OwnUser() + "\r\n"), std::string::npos) << record;

    // The engine cannot open the database, and says who holds it.
    const std::string text = ErrorOf([&] { DefaultWorkspace().OpenDatabase(kPath); }, ErrFileInUse);
    EXPECT_EQ(text, "Could not use 'E:\\Titles\\Shop.LDB'; file already in use by " + named + ".");
    // Another hold is refused with the same description.
    LockFile mine;
    std::string holder;
    EXPECT_FALSE(mine.TryTake(kPath, LockMode::Exclusive, &holder));
    EXPECT_EQ(holder, named);
    EXPECT_EQ(DescribeLockHolder("E:\\Titles\\Shop.LDB"), named);

    // Let go as a program ends: the record goes with the hold.
    other.LetGo();
    EXPECT_EQ(HostText(lock), "");
    EXPECT_TRUE(mine.TryTake(kPath, LockMode::Exclusive, &holder));
}

TEST_F(LockFileTest, AKilledHoldersRecordNamesNobody)
{
    db->Close();
    const std::string lock = drives.host('E') + "/Titles/Shop.LDB";
    {
        OtherHolder other(kPath);
        other.Kill();
    }
    // The record of the killed holder stays, yet the title is free, and a
    // program that meets the stale record alone does not name the dead holder.
    EXPECT_NE(HostText(lock).find("Program=Finisher"), std::string::npos);
    EXPECT_EQ(DescribeLockHolder("E:\\Titles\\Shop.LDB"), "another program");
    LockFile mine;
    EXPECT_TRUE(mine.TryTake(kPath, LockMode::Exclusive));
    EXPECT_NE(HostText(lock).find("Process=" + std::to_string(::getpid()) + "\r\n"), std::string::npos);
}

TEST_F(LockFileTest, OneProcessHoldsOneLockForTheEngineAndItsHold)
{
    const std::string lock = drives.host('E') + "/Titles/Shop.LDB";
    // The engine's open database: shared.
    EXPECT_TRUE(CanLock(lock, LOCK_SH));
    EXPECT_FALSE(CanLock(lock, LOCK_EX));

    // Finish in the same process takes it exclusively over the open database.
    {
        LockFile hold;
        ASSERT_TRUE(hold.TryTake(kPath, LockMode::Exclusive));
        EXPECT_FALSE(CanLock(lock, LOCK_SH));
        // The engine opens the database again inside the hold.
        auto again = DefaultWorkspace().OpenDatabase(kPath);
        LockFile nested;
        EXPECT_TRUE(nested.TryTake(kPath, LockMode::Exclusive));
        nested.Release();
        again->Close();
        EXPECT_FALSE(CanLock(lock, LOCK_SH));  // still held by the outer hold
    }
    // Once the hold ends the open database keeps it shared.
    EXPECT_TRUE(CanLock(lock, LOCK_SH));
    EXPECT_FALSE(CanLock(lock, LOCK_EX));
    EXPECT_EQ(HostText(lock), "");
    db->Close();
    EXPECT_TRUE(CanLock(lock, LOCK_EX));
}

TEST_F(LockFileTest, AReadOnlyLockFileIsLockedButNotWritten)
{
    db->Close();
    const std::string lock = drives.host('E') + "/Titles/Shop.LDB";
    drives.write('E', "Titles/Shop.LDB", "as shipped");
    ASSERT_EQ(::chmod(lock.c_str(), 0444), 0);
    {
        LockFile hold;
        ASSERT_TRUE(hold.TryTake(kPath, LockMode::Exclusive));
        EXPECT_FALSE(CanLock(lock, LOCK_SH));
        EXPECT_EQ(HostText(lock), "as shipped");
    }
    EXPECT_EQ(HostText(lock), "as shipped");
    EXPECT_TRUE(CanLock(lock, LOCK_EX));
}

}  // namespace
