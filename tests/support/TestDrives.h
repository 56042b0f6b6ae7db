#pragma once
// Test fixtures on the Windows path model: temporary host directories mapped
// as drives (E: and D: by default, Z: staying "/"), restored afterwards.
#include <QTemporaryDir>

#include <map>
#include <string>

class TestDrives {
public:
    // Maps each letter to a fresh temporary directory and makes the first current.
    explicit TestDrives(const std::string& letters = "ED");
    ~TestDrives();
    TestDrives(const TestDrives&) = delete;
    TestDrives& operator=(const TestDrives&) = delete;

    // The host directory of a mapped letter.
    std::string host(char letter) const;
    // Creates a directory (and its parents) on the host below a drive: mkdirs('E', "Titles/Shop").
    void mkdirs(char letter, const std::string& relative) const;
    // Writes a host file below a drive.
    void write(char letter, const std::string& relative, const std::string& bytes) const;
    std::string read(char letter, const std::string& relative) const;
    bool exists(char letter, const std::string& relative) const;

private:
    std::map<char, QTemporaryDir*> m_dirs;
    std::string m_savedCwd;
};

// The staged authoring root of the build ($CW_STAGE_ROOT), as a host path.
std::string StageRoot();
// The source tree ($CW_SOURCE_DIR).
std::string SourceDir();
