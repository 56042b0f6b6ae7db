/*
 * Gives a test its own drives: the constructor makes one temporary directory per letter and
 * installs the table that maps them, and the destructor takes that down. The file helpers turn a
 * letter and a relative path into a host path through host(), so they work on the host's files
 * directly.
 */
#include "TestDrives.h"

#include "platform/WinPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

TestDrives::TestDrives(const std::string& letters)
{
    char buf[4096];
    // When getcwd fails the saved path stays empty, and the destructor then skips the way back.
    if (::getcwd(buf, sizeof buf))
        m_savedCwd = buf;
    DriveTable table{{'Z', "/"}};
    for (char c : letters) {
        auto* dir = new QTemporaryDir;
        if (!dir->isValid())
            throw std::runtime_error("no temporary directory");
        m_dirs[c] = dir;
        // The canonical path has symbolic links resolved; host() resolves the same way, so both
        // give one spelling.
        table[c] = QDir(dir->path()).canonicalPath().toStdString();
    }
    SetDriveTable(table);
    if (!letters.empty())
        ChangeDrive(letters[0]);
}

TestDrives::~TestDrives()
{
    // Goes back before the temporary directories are deleted, so the process is not left standing
    // in one of them.
    if (!m_savedCwd.empty() && ::chdir(m_savedCwd.c_str()) != 0) {
    }
    // Leaves only Z: mapped, whatever table was set before the constructor ran.
    SetDriveTable({{'Z', "/"}});
    for (auto& [c, d] : m_dirs)
        delete d;
}

// A letter that was not mapped makes at() throw std::out_of_range.
std::string TestDrives::host(char letter) const { return QDir(m_dirs.at(letter)->path()).canonicalPath().toStdString(); }

void TestDrives::mkdirs(char letter, const std::string& relative) const { QDir().mkpath(QString::fromStdString(host(letter) + "/" + relative)); }

void TestDrives::write(char letter, const std::string& relative, const std::string& bytes) const
{
    const QString path = QString::fromStdString(host(letter) + "/" + relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string TestDrives::read(char letter, const std::string& relative) const
{
    // A file that cannot be opened reads as "", just like an empty one; exists() tells the two
    // apart.
    QFile f(QString::fromStdString(host(letter) + "/" + relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

bool TestDrives::exists(char letter, const std::string& relative) const { return QFileInfo::exists(QString::fromStdString(host(letter) + "/" + relative)); }

std::string StageRoot()
{
    const char* e = std::getenv("CW_STAGE_ROOT");
    return e ? e : "";
}

std::string SourceDir()
{
    const char* e = std::getenv("CW_SOURCE_DIR");
    return e ? e : "";
}
