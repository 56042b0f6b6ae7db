// Titles, answers files and title project files from someone else, run
// through the staged wizard and title compiler as processes. Each case
// checks the message, the exit status, and, under a watch of the folders
// around the title, that nothing outside the title's folder was written,
// deleted or read into the title: topic names and other names that would
// make files outside the build folder or lines of their own, media,
// splash screens and help files from outside the title, ordering
// instructions that are no text file, and title project files whose ROOT,
// absolute paths or symbolic links lead out.
#include "support/FolderWatch.h"
#include "support/TestDrives.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

struct ProcessRun {
    int status = -1;
    std::string out, err;
};

const char* const kSecret = "root:the secret of this machine";

std::string Read(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

void Write(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Runs the sqlite3 shell on a file; gives its output.
std::string Sql(const std::string& file, const std::string& sql)
{
    QProcess p;
    p.start("sqlite3", {"-bail", QString::fromStdString(file), QString::fromStdString(sql)});
    p.waitForFinished(20000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << " in " << sql;
    return p.readAllStandardOutput().toStdString();
}

// Every file below a folder with its bytes' hash.
std::map<std::string, std::string> Files(const std::string& folder)
{
    std::map<std::string, std::string> files;
    QDirIterator it(QString::fromStdString(folder), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files[path.toStdString()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
    }
    return files;
}

class HostileTitles : public ::testing::Test {
protected:
    // One new title made by the wizard, kept as the pristine copy every case starts from.
    static void SetUpTestSuite()
    {
        s_work = new QTemporaryDir;
        const std::string pristine = s_work->filePath("pristine").toStdString();
        fs::create_directories(pristine + "/Titles");
        Write(s_work->filePath("new.txt").toStdString(), "Title = E:\\Titles\\Shop\nCreate directory = yes\n");
        const ProcessRun made = Tremlis(pristine, {"--answers", s_work->filePath("new.txt").toStdString()});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    static void TearDownTestSuite()
    {
        delete s_work;
        s_work = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_work);
        drive = s_work->filePath(QString("case%1").arg(++s_cases)).toStdString();
        fs::copy(s_work->filePath("pristine").toStdString(), drive, fs::copy_options::recursive);
        Write(drive + "/somewhere/notes.RTF", "precious notes");
        Write(drive + "/somewhere/notes", "more precious notes");
        Write(drive + "/Secret/shadow", kSecret);
        Write(drive + "/Secret/pic.bmp", Read(StageRoot() + "/Resources/ITEM1.BMP"));
        Write(drive + "/update.txt", "Update = yes\n");
        pxa = drive + "/Titles/Shop.PXA";
        secretWindows = "E:\\Secret\\";
    }

    // The staged wizard (or another staged program) with E: mapped to the drive.
    static ProcessRun Tremlis(const std::string& drive, const std::vector<std::string>& args,
                       const std::string& program = "/Wizards/Catalog/Tremlis")
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        env.insert("PANDREL_DRIVES", QString::fromStdString("E=" + drive + ";P=" + StageRoot()));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QString::fromStdString(drive));
        QStringList list;
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        p.start(QString::fromStdString(StageRoot() + program), list);
        ProcessRun run;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            run.err = "did not end within two minutes";
            return run;
        }
        run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.out = p.readAllStandardOutput().toStdString();
        run.err = p.readAllStandardError().toStdString();
        return run;
    }

    // Runs the wizard under a watch of the folders around the title: none of
    // them sees any event (with lookOnly, none but a file opened to see that
    // it is there: nothing is read, written or deleted), and their files
    // keep their bytes.
    ProcessRun Watched(const std::vector<std::string>& args, bool lookOnly = false)
    {
        const std::vector<std::string> folders = {drive, drive + "/somewhere", drive + "/Secret"};
        std::map<std::string, std::string> before;
        for (const std::string& f : {drive + "/somewhere", drive + "/Secret"})
            for (const auto& [path, hash] : Files(f))
                before[path] = hash;
        FolderWatch watch(folders);
        EXPECT_TRUE(watch.Failed().empty());
        const ProcessRun run = Tremlis(drive, args);
        std::vector<std::string> events = watch.Events();
        // The answers files beside the title are the run's own input.
        std::erase_if(events, [&](const std::string& e) {
            return e.find(drive + "/update.txt") != std::string::npos ||
                   e.find(drive + "/answers.txt") != std::string::npos || (lookOnly && e.rfind("opened ", 0) == 0);
        });
        EXPECT_EQ(events, std::vector<std::string>{}) << "nothing around the title is touched";
        std::map<std::string, std::string> after;
        for (const std::string& f : {drive + "/somewhere", drive + "/Secret"})
            for (const auto& [path, hash] : Files(f))
                after[path] = hash;
        EXPECT_EQ(after, before);
        return run;
    }
    std::vector<std::string> Update(std::vector<std::string> more = {})
    {
        std::vector<std::string> args = {"--answers", drive + "/update.txt", "E:\\Titles\\Shop"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::string Baggage() const
    {
        return fs::exists(drive + "/Titles/Shop.P14")
            ? Sql(drive + "/Titles/Shop.P14", "SELECT count(*) FROM Baggage WHERE instr(Data, '" + std::string(kSecret) + "') > 0;")
            : "no title\n";
    }

    static inline QTemporaryDir* s_work = nullptr;
    static inline int s_cases = 0;

public:
    std::string drive, pxa, secretWindows;
};

}  // namespace

// Names that would make files outside the build folder or lines of their
// own: the build is refused (status 1) with the topic named, and nothing
// around the title is written, deleted or even opened.
TEST_F(HostileTitles, NamesReachingOutOfTheBuildFolderAreRefused)
{
    const struct {
        const char* name;
        std::string sql;
        std::string message;
    } cases[] = {
        {"a topic name with backslashes", "UPDATE Topics SET \"Topic Name\" = '..\\..\\somewhere\\notes' WHERE \"Topic Name\" = 'T2';",
         "the topic \"..\\..\\somewhere\\notes\""},
        {"a topic name with slashes and a NUL",
         "UPDATE Topics SET \"Topic Name\" = '../somewhere/notes' || char(0) WHERE \"Topic Name\" = 'T2';",
         "its name holds a NUL character"},
        {"a topic name with CR LF", "UPDATE Topics SET \"Topic Name\" = 'T2' || char(13,10) || 'x' WHERE \"Topic Name\" = 'T2';",
         "its name holds a line break"},
        {"a topic named after a device", "UPDATE Topics SET \"Topic Name\" = 'AUX' WHERE \"Topic Name\" = 'T2';",
         "its name is the name of a device"},
        {"a media file name climbing out", "UPDATE \"Media Elements\" SET \"File Name\" = '..\\somewhere\\notes' WHERE ID = 2;",
         "its file name holds a path separator"},
        {"a group name with a line of its own",
         "INSERT INTO \"Search Groups\" (\"Group ID\", \"Group Name\") VALUES (1, 'G' || char(13,10) || '[BAGGAGE]');",
         "the search group \"G\\x0D\\x0A[BAGGAGE]\": its name holds a line break"},
        {"an escape sequence in a context string",
         "UPDATE Topics SET \"Context String\" = 'T2' || char(27) || ']0;owned' || char(7) WHERE \"Topic Name\" = 'T2';",
         "its context string holds the control character \\x1B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Sql(pxa, c.sql);
        const ProcessRun run = Watched(Update({"--build"}));
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("The title was not built: names in the project cannot be used"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "no escape reaches the terminal";
        EXPECT_FALSE(fs::exists(drive + "/Titles/Shop.PXP"));
        EXPECT_FALSE(fs::exists(drive + "/Titles/Shop.P14"));
        EXPECT_EQ(Read(drive + "/somewhere/notes.RTF"), "precious notes");
    }
}

// Files that the title names from outside its folder and the
// installation's resources: refused with status 2 before anything is
// written unless --allow-outside-files lets them in.
TEST_F(HostileTitles, FilesFromOutsideTheTitleGoInOnlyWhenAllowed)
{
    const struct {
        const char* name;
        std::function<void(HostileTitles&)> plant;
        bool build;
        std::string listed;   // as the message lists it
    } cases[] = {
        {"a media element naming a file anywhere",
         [](HostileTitles& t) {
             Sql(t.pxa, "UPDATE \"Media Elements\" SET Path = '" + t.secretWindows + "', \"File Name\" = 'shadow' WHERE ID = 2;");
         },
         true, "E:\\Secret\\shadow (the media element \"shadow\" (ID 2): it lies outside E:\\Titles)"},
        {"a media element through a link in the title's folder",
         [](HostileTitles& t) {
             fs::create_symlink(t.drive + "/Secret/shadow", t.drive + "/Titles/PICTURE.BMP");
             Sql(t.pxa, "UPDATE \"Media Elements\" SET Path = 'E:\\Titles\\', \"File Name\" = 'PICTURE.BMP' WHERE ID = 2;");
         },
         true, "E:\\Titles\\PICTURE.BMP (the media element \"PICTURE.BMP\" (ID 2): it is reached through the symbolic link"},
        {"a stored splash screen from anywhere",
         [](HostileTitles& t) { Sql(t.pxa, "UPDATE \"Wizard Info\" SET \"Splash Page Name\" = '" + t.secretWindows + "shadow';"); },
         false, "E:\\Secret\\shadow (the splash screen the title names: it lies outside E:\\Titles)"},
        {"a stored help file from anywhere",
         [](HostileTitles& t) {
             Sql(t.pxa, "UPDATE \"Wizard Info\" SET \"Has Help\" = -1, \"Help File Name\" = '" + t.secretWindows + "shadow';");
         },
         false, "E:\\Secret\\shadow (the help file the title names: it lies outside E:\\Titles)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.plant(*this);
        const std::map<std::string, std::string> title = Files(drive + "/Titles");
        std::vector<std::string> args = c.build ? Update({"--build"}) : Update();
        const ProcessRun refused = Watched(args, true);
        EXPECT_EQ(refused.status, 2) << refused.err;
        EXPECT_NE(refused.err.find("takes into the title only with --allow-outside-files. Nothing has been written."),
                  std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find(c.listed), std::string::npos) << refused.err;
        EXPECT_EQ(Files(drive + "/Titles"), title) << "nothing of the title changed";

        // Let in: the author's choice; only the title's folder is written.
        args.push_back("--allow-outside-files");
        const ProcessRun allowed = Tremlis(drive, args);
        EXPECT_EQ(allowed.status, 0) << allowed.err;
        if (c.build) {
            EXPECT_EQ(Baggage(), "1\n");
            EXPECT_FALSE(fs::exists(drive + "/Titles/__Outside")) << "the copy for the compiler is gone";
        } else {
            const std::string copy = drive + (std::string(c.name).find("help") != std::string::npos ? "/Titles/shadow" : "/Titles/Shop.BMP");
            EXPECT_EQ(Read(copy), kSecret);
        }
        EXPECT_EQ(Read(drive + "/Secret/shadow"), kSecret);
    }
}

// What the author picks in this run goes in without a question; a dry run
// names the source of every file it would copy.
TEST_F(HostileTitles, PickedFilesGoInAndADryRunNamesEverySource)
{
    Sql(pxa, "UPDATE \"Wizard Info\" SET \"Splash Page Name\" = '" + secretWindows + "pic.bmp';");
    Write(drive + "/answers.txt", "Update = yes\nSplash screen = " + secretWindows + "pic.bmp\n");
    const ProcessRun dry = Tremlis(drive, {"--answers", drive + "/answers.txt", "E:\\Titles\\Shop", "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("create  E:\\Titles\\Shop.BMP\n        from E:\\Secret\\pic.bmp\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("        from P:\\Wizards\\Catalog\\Player Source\\CatPlayr.VBP\n"), std::string::npos) << dry.out;
    const ProcessRun run = Tremlis(drive, {"--answers", drive + "/answers.txt", "E:\\Titles\\Shop"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read(drive + "/Titles/Shop.BMP"), Read(drive + "/Secret/pic.bmp"));

    // A media element from outside, let in, is named in a dry run as such.
    Sql(pxa, "UPDATE \"Media Elements\" SET Path = '" + secretWindows + "', \"File Name\" = 'shadow' WHERE ID = 2;");
    const ProcessRun media = Tremlis(drive, {"--answers", drive + "/update.txt", "E:\\Titles\\Shop", "--build", "--dry-run",
                                      "--allow-outside-files"});
    EXPECT_EQ(media.status, 0) << media.err;
    EXPECT_NE(media.out.find("take    E:\\Secret\\shadow (the media element \"shadow\" (ID 2), into the compiled title)"),
              std::string::npos) << media.out;
}

// Ordering instructions of an answers file that are no text file: refused
// at once with status 2 and the file named, before anything is written.
TEST_F(HostileTitles, OrderingInstructionsMustBeARegularTextFile)
{
    ASSERT_EQ(::mkfifo((drive + "/Secret/fifo").c_str(), 0600), 0);
    Write(drive + "/Secret/binary.rtf", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
    Write(drive + "/Secret/big.txt", std::string(4 * 1024 * 1024 + 1, 'a'));
    const struct {
        std::string file;
        std::string why;
    } cases[] = {
        {"E:\\Secret\\fifo", "it is not a regular file."},
        {"Z:\\dev\\zero", "it is not a regular file."},
        {"E:\\Secret\\binary.rtf", "it is neither an RTF document nor plain text."},
        {"E:\\Secret\\big.txt", "it is larger than 4 MB."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(drive + "/answers.txt", "Update = yes\nOrdering instructions = " + c.file + "\n");
        const std::map<std::string, std::string> title = Files(drive + "/Titles");
        const ProcessRun run = Tremlis(drive, {"--answers", drive + "/answers.txt", "E:\\Titles\\Shop"});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("The ordering instructions file " + c.file + " cannot be used: " + c.why), std::string::npos)
            << run.err;
        EXPECT_EQ(Files(drive + "/Titles"), title);
    }
}

// Title project files from someone else, given to the staged compiler:
// ROOT leading out writes no title; absolute paths, ".." and links are left
// out with a finding naming them, and nothing of them gets in.
TEST_F(HostileTitles, TheTitleCompilerKeepsToItsRoot)
{
    fs::create_directories(drive + "/Build");
    Write(drive + "/Build/T1.RTF", Read(StageRoot() + "/Resources/CAT1.RTF"));
    fs::create_symlink(drive + "/Secret/shadow", drive + "/Build/LINK.BMP");
    fs::create_directory_symlink(drive + "/Secret", drive + "/Build/Linked");
    const auto pxp = [&](const std::string& root, const std::string& baggage) {
        Write(drive + "/Build/SHOP.PXP", "[OPTIONS]\r\nROOT=" + root + "\r\nTitle=SHOP\r\n[FILES]\r\nT1.RTF\r\n[BAGGAGE]\r\n" +
                                             baggage + "\r\n");
    };
    const std::string compiler = "/Wizards/Catalog/PXCC14N.EXE";
    for (const std::string& root : {std::string("..\\.."), std::string("E:\\Secret"), std::string("\\")}) {
        SCOPED_TRACE(root);
        pxp(root, "shadow");
        FolderWatch watch({drive + "/Secret"});
        const ProcessRun run = Tremlis(drive, {"E:\\Build\\SHOP.PXP"}, compiler);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(Read(drive + "/Build/SHOP.LOG").find("ROOT=" + root + " names the folder"), std::string::npos)
            << Read(drive + "/Build/SHOP.LOG");
        EXPECT_FALSE(fs::exists(drive + "/Build/SHOP.P14"));
        EXPECT_EQ(watch.Events(), std::vector<std::string>{});
    }
    for (const std::string& baggage : {std::string("E:\\Secret\\shadow"), std::string("..\\Secret\\shadow"),
                                       std::string("LINK.BMP"), std::string("Linked\\shadow"),
                                       "Z:" + std::string(drive + "/Secret/shadow").replace(0, 0, "")}) {
        SCOPED_TRACE(baggage);
        fs::remove(drive + "/Build/SHOP.P14");
        pxp(".", baggage);
        FolderWatch watch({drive + "/Secret"});
        const ProcessRun run = Tremlis(drive, {"E:\\Build\\SHOP.PXP"}, compiler);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string log = Read(drive + "/Build/SHOP.LOG");
        EXPECT_NE(log.find("Warning 4626: " + baggage + ": the baggage file "), std::string::npos) << log;
        EXPECT_EQ(Sql(drive + "/Build/SHOP.P14", "SELECT count(*) FROM Baggage;"), "0\n");
        EXPECT_EQ(watch.Events(), std::vector<std::string>{});
    }
}
