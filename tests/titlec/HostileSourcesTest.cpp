// The staged title compiler on sources that are no files or too large: a
// named pipe, devices, a folder, files past the size and paragraph limits.
// Each is left out with its finding in the log; the compile ends (within
// bounded memory and time) with the rest of the title, and nothing outside
// the title's folder is written.
#include "tools/titlec/TitleCompiler.h"

#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"
#include "support/TestDrives.h"
#include "platform/WinPath.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QProcess>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace {

struct Hostile {
    const char* name;
    bool baggage;          // listed in [BAGGAGE], else in [FILES]
    std::string listed;    // as the project file lists it
    std::string finding;   // what the log says of it
};

// Every entry below the host directory (a folder by its name alone) with its
// size and time, but the compiler's own two outputs.
std::map<std::string, std::string> Snapshot(const std::string& host)
{
    std::map<std::string, std::string> files;
    QDirIterator it(QString::fromStdString(host), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.fileName() == "SHOP.P14" || info.fileName() == "SHOP.LOG")
            continue;
        files[info.filePath().toStdString()] =
            info.isDir() ? "folder"
                         : std::to_string(info.size()) + "@" + std::to_string(info.lastModified().toMSecsSinceEpoch());
    }
    return files;
}

std::vector<std::string> Rows(const std::string& host, const char* sql)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(host.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"<no title>"};
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

TEST(HostileSources, EachIsLeftOutWithItsFindingAndNothingOutsideIsWritten)
{
    TestDrives drives("E");
    drives.mkdirs('E', "Build");
    drives.mkdirs('E', "Elsewhere");
    const std::string build = drives.host('E') + "/Build";
    ASSERT_EQ(::mkfifo((build + "/PIPE.BIN").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((build + "/PIPE.RTF").c_str(), 0644), 0);
    drives.mkdirs('E', "Build/FOLDER.BMP");
    // Sparse: past the limits without taking the room.
    for (const char* name : {"/HUGE.BMP", "/HUGE.RTF"}) {
        drives.write('E', std::string("Build") + name, "{\\rtf1 ");
        ASSERT_EQ(::truncate((build + name).c_str(), static_cast<off_t>(kMaxBaggageFileBytes + 1)), 0);
    }
    std::string paragraphs = "{\\rtf1\\ansi #{\\footnote # many}\\par\n";
    for (std::size_t i = 0; i <= kMaxTopicFileParagraphs; ++i)
        paragraphs += "\\par\n";
    drives.write('E', "Build/MANY.RTF", paragraphs + "}");
    drives.write('E', "Build/GOOD.RTF", WriteTestTopicFile({[] {
                     TestTopic t;
                     t.ContextString = "homepage";
                     t.Title = "Home Page";
                     t.Paragraphs = {TextParagraph("Welcome")};
                     return t;
                 }()}));
    drives.write('E', "Build/ITEM1.BMP", "BM picture");

    const std::string big = std::to_string(kMaxBaggageFileBytes + 1);
    const Hostile cases[] = {
        {"named pipe as baggage", true, "PIPE.BIN",
         "Warning 4624: PIPE.BIN: the baggage file is a named pipe, not a file, and is not read"},
        {"/dev/zero as baggage", true, "Z:\\dev\\zero",
         "Warning 4624: Z:\\dev\\zero: the baggage file is a device, not a file, and is not read"},
        {"/dev/urandom as baggage", true, "Z:\\dev\\urandom",
         "Warning 4624: Z:\\dev\\urandom: the baggage file is a device, not a file, and is not read"},
        {"folder as baggage", true, "FOLDER.BMP",
         "Warning 4622: FOLDER.BMP: the baggage file cannot be read: it is a folder"},
        {"oversized baggage", true, "HUGE.BMP",
         "Warning 4625: HUGE.BMP: the baggage file holds " + big + " bytes, more than the 512 MiB (536870912 bytes) "
         "that a baggage file may hold, and is left out"},
        {"named pipe as topic file", false, "PIPE.RTF",
         "Warning 4613: PIPE.RTF: the topic file is a named pipe, not a file, and is not read"},
        {"/dev/zero as topic file", false, "Z:\\dev\\zero",
         "Warning 4613: Z:\\dev\\zero: the topic file is a device, not a file, and is not read"},
        {"/dev/urandom as topic file", false, "Z:\\dev\\urandom",
         "Warning 4613: Z:\\dev\\urandom: the topic file is a device, not a file, and is not read"},
        {"oversized topic file", false, "HUGE.RTF",
         "Warning 4614: HUGE.RTF: the topic file holds " + big + " bytes, more than the 512 MiB (536870912 bytes) "
         "that a topic file may hold, and is left out"},
        {"topic file of too many paragraphs", false, "MANY.RTF",
         "Warning 4614: MANY.RTF: the topic file holds " + std::to_string(kMaxTopicFileParagraphs + 2)
             + " paragraphs, more than the " + std::to_string(kMaxTopicFileParagraphs)
             + " that a topic file may hold, and is left out"},
    };
    const std::string compiler = StageRoot() + "/Wizards/Catalog/PXCC14N.EXE";
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string files = c.baggage ? "GOOD.RTF\r\n" : "GOOD.RTF\r\n" + c.listed + "\r\n";
        const std::string baggage = c.baggage ? "ITEM1.BMP\r\n" + c.listed + "\r\n" : "ITEM1.BMP\r\n";
        drives.write('E', "Build/SHOP.PXP", "[OPTIONS]\r\nROOT=.\r\nTitle=SHOP\r\nCONTENTS=homepage\r\n\r\n[FILES]\r\n"
                                                + files + "\r\n[BAGGAGE]\r\n" + baggage);
        const auto before = Snapshot(drives.host('E'));
        QProcess run;
        run.setProgram(QString::fromStdString(compiler));
        run.setArguments({"E:\\Build\\SHOP.PXP"});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kDriveTableVariable, QString::fromStdString(FormatDriveTable(CurrentDriveTable())));
        run.setProcessEnvironment(environment);
        // A compiler that reads a device for ever fails here instead of
        // taking the machine's memory or the test's time. (A sanitizer build
        // reserves terabytes of address space for its shadow memory: there
        // the time limit alone holds.)
#ifndef CW_SANITIZED_BUILD
        run.setChildProcessModifier([] {
            const rlimit memory{rlim_t(3) << 30, rlim_t(3) << 30};
            ::setrlimit(RLIMIT_AS, &memory);
        });
#endif
        run.start();
        ASSERT_TRUE(run.waitForStarted());
        const bool ended = run.waitForFinished(60000);
        if (!ended) {
            run.kill();
            run.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the compiler did not end";
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        const std::string log = drives.read('E', "Build/SHOP.LOG");
        EXPECT_NE(log.find(c.finding + "\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find("1 topics, 0 keywords, 1 baggage files, 1 findings\r\n"), std::string::npos) << log;
        const std::string title = build + "/SHOP.P14";
        EXPECT_EQ(Rows(title, "SELECT ContextString FROM Topics"), std::vector<std::string>{"homepage"});
        EXPECT_EQ(Rows(title, "SELECT Name FROM Baggage"), std::vector<std::string>{"ITEM1.BMP"});
        EXPECT_EQ(Snapshot(drives.host('E')), before) << "a file outside the compiler's outputs changed";
    }
}

// A compiler stopped while it writes leaves no temporary file, and one past
// the file size limit says so in its log instead of being stopped.
TEST(HostileSources, AStoppedOrLimitedCompilerLeavesNoTemporaryFile)
{
    TestDrives drives("E");
    drives.mkdirs('E', "Build");
    std::vector<TestTopic> topics;
    for (int n = 0; n < 3000; ++n) {
        TestTopic t;
        t.ContextString = "T" + std::to_string(n);
        t.Title = "Topic " + std::to_string(n);
        for (int k = 0; k < 20; ++k)
            t.Paragraphs.push_back(TextParagraph("Words enough for the full-text index to take a while, " + std::to_string(k)));
        topics.push_back(t);
    }
    drives.write('E', "Build/MANY.RTF", WriteTestTopicFile(topics));
    // Nothing leads to its pages: that they are not reported keeps the log
    // below the file size limit that only the title is to reach.
    drives.write('E', "Build/SHOP.PXP", "[WARNIGNORE]\r\n4661\r\n[OPTIONS]\r\nROOT=.\r\nTitle=SHOP\r\nCONTENTS=T0\r\n\r\n[FILES]\r\nMANY.RTF\r\n");
    const QString build = QString::fromStdString(drives.host('E') + "/Build");
    auto temporaries = [&] { return QDir(build).entryList({"~*.tmp"}, QDir::Files | QDir::Hidden); };
    auto start = [&](QProcess& run, std::function<void()> modifier) {
        run.setProgram(QString::fromStdString(StageRoot() + "/Wizards/Catalog/PXCC14N.EXE"));
        run.setArguments({"E:\\Build\\SHOP.PXP"});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kDriveTableVariable, QString::fromStdString(FormatDriveTable(CurrentDriveTable())));
        run.setProcessEnvironment(environment);
        if (modifier)
            run.setChildProcessModifier(modifier);
        run.start();
        return run.waitForStarted();
    };

    // SIGTERM once the temporary title is there.
    QProcess stopped;
    ASSERT_TRUE(start(stopped, {}));
    QElapsedTimer clock;
    clock.start();
    while (temporaries().isEmpty() && stopped.state() == QProcess::Running && clock.elapsed() < 60000)
        QThread::usleep(200);
    ASSERT_FALSE(temporaries().isEmpty()) << "the compile ended before its temporary file was seen";
    ::kill(static_cast<pid_t>(stopped.processId()), SIGTERM);
    ASSERT_TRUE(stopped.waitForFinished(60000));
    EXPECT_EQ(stopped.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
    EXPECT_FALSE(drives.exists('E', "Build/SHOP.P14"));

    // A file size limit smaller than the title: a failed write, reported.
    QProcess limited;
    ASSERT_TRUE(start(limited, [] {
        const rlimit size{rlim_t(256) << 10, rlim_t(256) << 10};
        ::setrlimit(RLIMIT_FSIZE, &size);
    }));
    ASSERT_TRUE(limited.waitForFinished(60000));
    EXPECT_EQ(limited.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(limited.exitCode(), 1);
    const std::string log = drives.read('E', "Build/SHOP.LOG");
    EXPECT_NE(log.find("(File too large). No compiled title was written.\r\n"), std::string::npos) << log;
    EXPECT_TRUE(temporaries().isEmpty()) << temporaries().join(' ').toStdString();
    EXPECT_FALSE(drives.exists('E', "Build/SHOP.P14"));
}

}  // namespace
