// Player compilation through the registered compiler.
#include "player/CompilePlayer.h"
#include "player/GeneratePlayer.h"
#include "PlayerTestSupport.h"

#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/ui/ScriptedUi.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace {

// Splits at line feeds and drops them; a final line feed adds no empty entry, and a carriage
// return would stay on its line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Runs CompilePlayer against test drives and a scripted user interface. Without RegisterArgdump or
// a registry written by the test, the compiler is the staged one; with them, it is whatever the
// test's Pandrel.reg names.
class Compilation : public ::testing::Test {
protected:
    // The wizard's record, as a run holds it.
    WizardSettings record;

    void SetUp() override
    {
        ui = &InstallScriptedUi();
        // The blank in the folder name runs through the project path and the executable path, so
        // quoting mistakes show in these tests.
        drives.mkdirs('E', "My Titles");
        // A folder unrelated to the title, where tests stand before compiling to see that the
        // current directory is put back.
        drives.mkdirs('D', "Elsewhere");
        UseTitle(record, "E:\\My Titles\\Shop.PXA", StagedWizardDir());
    }
    void TearDown() override
    {
        // Environment variables belong to the process, so one left set would pick the compiler for
        // the tests that run after this one.
        for (const char* name : {"PANDREL_REGISTRY", "ARGDUMP_OUT", "ARGDUMP_EXIT"})
            ::unsetenv(name);
    }
    // Registers a stand-in for the compiler that records its directory and
    // arguments, in a folder whose name holds a blank.
    void RegisterArgdump(const std::string& exitCode = "0")
    {
        const std::string tools = drives.host('D') + "/Pandrel Tools";
        drives.mkdirs('D', "Pandrel Tools");
        std::ifstream in(ARGDUMP_PATH, std::ios::binary);
        std::ofstream out(tools + "/vb32.exe", std::ios::binary);
        out << in.rdbuf();
        // Flushes the copy and ends the write access before the file is run; Linux refuses to
        // execute a file that is still open for writing.
        out.close();
        ::chmod((tools + "/vb32.exe").c_str(), 0755);
        // The registered path is relative and is resolved against the folder of the registry file,
        // here the root of D.
        drives.write('D', "Pandrel.reg", "[Programs]\r\nvb32.exe=Pandrel Tools\\vb32.exe\r\n");
        ::setenv("PANDREL_REGISTRY", (drives.host('D') + "/Pandrel.reg").c_str(), 1);
        ::setenv("ARGDUMP_OUT", (drives.host('D') + "/argdump.txt").c_str(), 1);
        ::setenv("ARGDUMP_EXIT", exitCode.c_str(), 1);
    }
    // Checks that one message was shown, with the failure caption, and gives its text for closer
    // checks.
    std::string OnlyMessage() const
    {
        const std::vector<MessageRequest> messages = ui->messages();
        EXPECT_EQ(messages.size(), 1u);
        // The EXPECT above records a failure but goes on, so an empty list has to be caught before
        // the first element is used.
        if (messages.empty())
            return {};
        EXPECT_EQ(messages[0].caption, kCompileFailedCaption);
        return messages[0].text;
    }

    TestDrives drives;
    // Set in SetUp to the installed interface and not owned by the fixture.
    ScriptedUi* ui = nullptr;
};

}  // namespace

TEST_F(Compilation, AGeneratedProjectWithBlanksInItsPathBecomesTheTitlesPlayer)
{
    // A right-hand bar with one button removed, so the layout shown by the finished player proves
    // that these settings went through the compiler.
    record.ButtonLocation = 3;
    record.HasSearch = false;
    GeneratePlayer(record);
    ChangeDriveAndDir("D:\\Elsewhere");
    // On failure the first message shown is printed with the assertion, which gives the compiler's
    // reason.
    ASSERT_TRUE(ShowOutcome(CompilePlayer(record))) << (ui->messages().empty() ? "" : ui->messages()[0].text);
    EXPECT_TRUE(ui->messages().empty());
    EXPECT_EQ(CurrentDirectory(), "D:\\Elsewhere");
    ASSERT_TRUE(FileExists(record.PlayerExe));
    // A successful build leaves no log in the player folder.
    EXPECT_FALSE(drives.exists('E', "My Titles/Shop Player/Shop.log"));

    // The executable is the player runtime; "/layout" has it show the layout it was compiled with.
    QProcess player;
    // Program and arguments are passed separately, so the blanks in both paths need no quotes
    // here.
    player.start(QString::fromStdString(HostFromWindows(record.PlayerExe)), {"/layout", "E:\\My Titles\\Shop"});
    ASSERT_TRUE(player.waitForFinished(20000));
    EXPECT_EQ(player.exitCode(), 0);
    const std::string out = player.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("Title: E:\\My Titles\\Shop\n"), std::string::npos) << out;
    EXPECT_NE(out.find("btnHome \"&Home\" Left 8490, Top 120,"), std::string::npos) << out;
    // Hiding btnFind at 920 pulls btnHistory up to the same 920, so the two lines together show
    // the removal and the closing of its gap.
    EXPECT_NE(out.find("btnFind \"&Find\" Left 8490, Top 920, 840 x 375  [hidden]"), std::string::npos) << out;
    EXPECT_NE(out.find("btnHistory \"Hi&story\" Left 8490, Top 920,"), std::string::npos) << out;
    EXPECT_NE(out.find("\"&Find Text...\" (mnuTextSearch)  ^F  [hidden]"), std::string::npos) << out;
    EXPECT_NE(out.find("  Thanks for having a look at our catalog."), std::string::npos) << out;
}

TEST_F(Compilation, TheCompilerRunsInThePlayerFolderOnTheQuotedProject)
{
    RegisterArgdump();
    GeneratePlayer(record);
    ChangeDriveAndDir("D:\\Elsewhere");
    // The run itself succeeds with status 0, but success also needs the executable to be there, so
    // CompilePlayer still reports failure.
    EXPECT_FALSE(ShowOutcome(CompilePlayer(record))) << "the stand-in writes no executable";
    EXPECT_EQ(CurrentDirectory(), "D:\\Elsewhere");
    const std::vector<std::string> dump = Lines(drives.read('D', "argdump.txt"));
    // An assertion that ends the test, because the lines below index the first three entries.
    ASSERT_GE(dump.size(), 3u);
    EXPECT_EQ(dump[0], drives.host('E') + "/My Titles/Shop Player");
    EXPECT_EQ(dump[1], "/make");
    // The whole path arrives as one argument in spite of its blanks, and the project is named
    // without its extension.
    EXPECT_EQ(dump[2], "E:\\My Titles\\Shop Player\\Shop");
    EXPECT_NE(OnlyMessage().find("did not write E:\\My Titles\\Shop.exe"), std::string::npos);
}

TEST_F(Compilation, ACompilerThatFailsIsReportedWithItsLog)
{
    RegisterArgdump("1");
    GeneratePlayer(record);
    // Written by the test in place of a compiler's own log, to see that CompilePlayer adds the
    // log's text to its message.
    drives.write('E', "My Titles/Shop Player/Shop.log", "CatPX.frm(12): unknown syntax: Wibble\r\n");
    EXPECT_FALSE(ShowOutcome(CompilePlayer(record)));
    const std::string text = OnlyMessage();
    EXPECT_NE(text.find("exit status 1"), std::string::npos) << text;
    EXPECT_NE(text.find("CatPX.frm(12): unknown syntax: Wibble"), std::string::npos) << text;
}

// A compiler stopped by a signal, or by a shell's report of one, is named by
// it (the file-size limit for SIGXFSZ, which used to read "exit status 153"
// alone), and the working player is kept and said to be kept.
TEST_F(Compilation, AStoppedCompilerIsNamedByItsSignalAndTheOldPlayerStays)
{
    // Each script ends the compiler in a different way, and says holds the part of the message
    // that names the ending.
    struct Case {
        const char* what;
        std::string script;
        std::string says;
    } cases[] = {
        {"the file-size limit", "#!/bin/sh\nkill -XFSZ $$\n",
         "the compiler was stopped by the signal SIGXFSZ (a file it wrote reached the file size limit), reported as "
         "exit status 153."},
        {"a shell's report of it", "#!/bin/sh\nexit 153\n",
         "the compiler ended with exit status 153, as a shell reports a program stopped by the signal SIGXFSZ (a "
         "file it wrote reached the file size limit)."},
        {"a crash", "#!/bin/sh\nkill -SEGV $$\n",
         "the compiler was stopped by the signal SIGSEGV (it crashed), reported as exit status 139."},
    };
    GeneratePlayer(record);
    // Stands in for an earlier build; its bytes are compared after each case to show that a
    // stopped compiler did not touch it.
    drives.write('E', "My Titles/Shop.exe", "the working player");
    drives.mkdirs('D', "Pandrel Tools");
    drives.write('D', "Pandrel.reg", "[Programs]\r\nvb32.exe=Pandrel Tools\\vb32.exe\r\n");
    ::setenv("PANDREL_REGISTRY", (drives.host('D') + "/Pandrel.reg").c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // OnlyMessage expects a single message, so those of the previous case have to go first.
        ui->clear();
        drives.write('D', "Pandrel Tools/vb32.exe", c.script);
        ::chmod((drives.host('D') + "/Pandrel Tools/vb32.exe").c_str(), 0755);
        EXPECT_FALSE(ShowOutcome(CompilePlayer(record)));
        const std::string text = OnlyMessage();
        EXPECT_NE(text.find("The title player was not built: " + c.says), std::string::npos) << text;
        EXPECT_NE(text.find("The title player E:\\My Titles\\Shop.exe from before is kept."), std::string::npos) << text;
        EXPECT_EQ(drives.read('E', "My Titles/Shop.exe"), "the working player");
    }
}

TEST_F(Compilation, ABrokenProjectIsRefusedByTheRealCompiler)
{
    GeneratePlayer(record);
    // The project still lists this form, so the compiler fails on a file it was told to use.
    DeleteFile(record.PlayerDir + "\\catOrder.frm");
    EXPECT_FALSE(ShowOutcome(CompilePlayer(record)));
    EXPECT_NE(OnlyMessage().find("Shop.VBP: form file not found: catOrder.frm"), std::string::npos) << OnlyMessage();
    EXPECT_FALSE(FileExists(record.PlayerExe));
}

TEST_F(Compilation, NoRegisteredCompilerIsReported)
{
    // The registry can be read but has no line for vb32.exe, which separates this case from a
    // registered compiler that is absent.
    drives.write('D', "Pandrel.reg", "[Programs]\r\nPXAuthor.EXE=PXAuthor.EXE\r\n");
    ::setenv("PANDREL_REGISTRY", (drives.host('D') + "/Pandrel.reg").c_str(), 1);
    EXPECT_EQ(FindCompilerPath(), "");
    GeneratePlayer(record);
    ChangeDriveAndDir("D:\\Elsewhere");
    EXPECT_FALSE(ShowOutcome(CompilePlayer(record)));
    EXPECT_NE(OnlyMessage().find("vb32.exe is not registered"), std::string::npos);
    // The directory is also put back when no compiler was run.
    EXPECT_EQ(CurrentDirectory(), "D:\\Elsewhere");
}

TEST_F(Compilation, ACompilerThatCannotBeStartedIsReported)
{
    drives.write('D', "Pandrel.reg", "vb32.exe=Gone\\vb32.exe\r\n");
    ::setenv("PANDREL_REGISTRY", (drives.host('D') + "/Pandrel.reg").c_str(), 1);
    // The lookup does not check that the file exists, so the missing program shows up at the
    // attempt to start it.
    EXPECT_EQ(FindCompilerPath(), "D:\\Gone\\vb32.exe");
    GeneratePlayer(record);
    EXPECT_FALSE(ShowOutcome(CompilePlayer(record)));
    EXPECT_NE(OnlyMessage().find("the compiler D:\\Gone\\vb32.exe could not be started"), std::string::npos) << OnlyMessage();
}

TEST_F(Compilation, AMissingPlayerFolderIsReported)
{
    // GeneratePlayer is left out on purpose of this case: the player folder has not been made when
    // CompilePlayer needs to enter it.
    ChangeDriveAndDir("D:\\Elsewhere");
    EXPECT_FALSE(ShowOutcome(CompilePlayer(record)));
    EXPECT_NE(OnlyMessage().find("its folder E:\\My Titles\\Shop Player cannot be used"), std::string::npos) << OnlyMessage();
    EXPECT_EQ(CurrentDirectory(), "D:\\Elsewhere");
}

TEST(FindCompilerPath, GivesTheRegisteredPathWithoutItsLastCharacter)
{
    ::unsetenv("PANDREL_REGISTRY");
    // This test has no fixture, so it clears the variable itself; the lookup then falls back to
    // the compiler in the staged tree.
    EXPECT_EQ(FindCompilerPath(), WindowsFromHost(StageRoot() + "/Tools/vb32.exe"));
}
