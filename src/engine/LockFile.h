#pragma once
// The lock file beside an open project ("Shop.PXA" -> "Shop.LDB", the name
// formed from the file name up to its first "."). It is created when missing
// and held with a shared lock while the database is open, so another program
// can see that the project is in use; the lock is released on close and the
// file stays (it belongs to the title, like the copy of BLANK.LDB that a new
// title receives). Private to the engine layer.
#include <string>

class LockFile {
public:
    LockFile() = default;
    ~LockFile() { Release(); }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Takes the lock file of the database at the Windows path. Raises 3045 when
    // another program holds it exclusively. A folder where no file can be
    // created leaves the database without a lock file.
    void Take(const std::string& databaseWindowsPath);
    void Release();
    bool Held() const { return m_fd >= 0; }
    const std::string& WindowsPath() const { return m_windowsPath; }

private:
    int m_fd = -1;
    std::string m_windowsPath;
};

// "E:\Titles\Shop.PXA" -> "E:\Titles\Shop.LDB".
std::string LockFilePathOf(const std::string& databaseWindowsPath);
