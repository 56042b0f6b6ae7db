#pragma once
// The lock file beside a project ("Shop.PXA" -> "Shop.LDB", the name formed
// from the file name up to its first "."). It is created when missing. The
// engine holds it shared while the database is open, so another program can
// see that the project is in use; Finish and the title build hold it
// exclusively while they change the title as a whole. An exclusive holder
// records itself in the file (program, user, process id, machine), so that a
// program it refuses can say who holds the title; the record is cleared when
// the hold ends. The file stays (it belongs to the title, like the copy of
// BLANK.LDB that a new title receives).
//
// One process holds one lock per lock file whatever the number of its
// takers: the engine's shared use and an exclusive hold in the same process
// share it, and the lock is shared again once the last exclusive taker lets
// go while the database is still open.
#include <string>
#include <utility>

#include <sys/types.h>

enum class LockMode { Shared, Exclusive };

class LockFile {
public:
    LockFile() = default;
    ~LockFile() { Release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock file of the database at the Windows path, shared. Raises
    // 3045, naming the holder, when another program holds it exclusively. A
    // folder where no file can be created leaves the database without a lock
    // file.
    void Take(const std::string& databaseWindowsPath);
    // Takes it in the mode; gives false, with the holder's description (as
    // DescribeLockHolder gives it) in holder, when another program's lock
    // stands in the way. A lock file that cannot be made counts as taken.
    bool TryTake(const std::string& databaseWindowsPath, LockMode mode, std::string* holder = nullptr);
    void Release();
    bool Held() const { return m_held; }
    const std::string& WindowsPath() const { return m_windowsPath; }

private:
    bool m_held = false;
    bool m_locked = false;  // false when no lock file could be made
    LockMode m_mode = LockMode::Shared;
    std::pair<dev_t, ino_t> m_key{};
    std::string m_windowsPath;
};

// "E:\Titles\Shop.PXA" -> "E:\Titles\Shop.LDB".
std::string LockFilePathOf(const std::string& databaseWindowsPath);

// Who holds the lock file at the Windows path: the holder it records while
// that process still runs, else a holder the system's lock table names:
// "Tremlis (user ann, process 4242)", with " on <machine>" after the program
// for another machine; "another program" when neither tells.
std::string DescribeLockHolder(const std::string& lockWindowsPath);
