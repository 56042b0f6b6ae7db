// The player compiler, in-process, and the executables it writes.
#include "tools/player/PlayerPayload.h"
#include "tools/vb32/Vb32.h"

#include "platform/CodePage.h"
#include "support/TestDrives.h"
#include "platform/WinPath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Takes text with bare line feeds only: a line end that is already a carriage return and line feed
// would come out with two carriage returns.
std::string CrLf(const std::string& lf)
{
    std::string out;
    for (char c : lf)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Builds one text record of a form's side file: the length in four bytes, lowest byte first, then
// the text itself. A text of 300 bytes (0x012C) starts with 2C 01 00 00.
std::string Record(const std::string& text)
{
    std::string out;
    for (int k = 0; k < 4; ++k)
        out += static_cast<char>((text.size() >> (8 * k)) & 0xFF);
    return out + text;
}

// Has backslashes, quotes, a comma and line ends, so comparing it with the compiled layout shows
// that none of these is changed on the way through the side file and the JSON.
const std::string kInstructions = CrLf("{\\rtf1\\ansi Call us.\\par\n  Or write: \"Shop\", Main St.\\par\n}");

std::string MainForm()
{
    return CrLf(R"FRM(VERSION 5.00
Object = "{CB677BAF-F2C5-4475-AA7D-0E520D6E7978}#1.2#0"; "COMDLG32.OCX"
Begin VB.Form frmMain 
   Caption         =   "Shop ""Best"""
   ClientHeight    =   3000
   ClientWidth     =   4000
   Begin VB.CommandButton btnHome 
      Caption         =   "&Home"
      Height          =   375
      Left            =   30
      Top             =   60
      Width           =   840
   End
   Begin VB.CommandButton btnBack 
      Caption         =   "&Back"
      Height          =   375
      Left            =   885
      Top             =   60
      Visible         =   0   'False
      Width           =   840
   End
   Begin MSComDlg.CommonDialog CommonDialog1 
      HelpFile        =   "Shop.hlp"
   End
   Begin VB.Menu mnuFile 
      Caption         =   "&File"
      Begin VB.Menu mnuView 
         Caption         =   "&View"
         Begin VB.Menu mnuZoom 
            Caption         =   "&Zoom"
            Index           =   0
            Shortcut        =   ^Z
         End
         Begin VB.Menu mnuZoom 
            Caption         =   "&Fit"
            Index           =   1
            Visible         =   0   'False
         End
      End
   End
End
Attribute VB_Name = "frmMain"
)FRM");
}

std::string OrderForm()
{
    return CrLf(R"FRM(VERSION 5.00
Begin VB.Form frmOrder 
   Caption         =   "Order"
   Begin VB.Label lblInstructions 
      Caption         =   $"order.frx":0000
   End
End
Attribute VB_Name = "frmOrder"
)FRM");
}

class Vb32 : public ::testing::Test {
protected:
    // Writes a complete project that compiles. The fault test calls this again before each of its
    // cases, so it has to restore every file that a case may have changed or removed.
    void SetUp() override
    {
        drives.write('E', "Proj/Shop.VBP",
                     CrLf("Type=Exe\nForm=main.frm\nForm=order.frm\nModule=modA; modA.bas\nStartup=\"frmMain\"\nTitle=\"Shop Player\"\n"
                          "ExeName32=\"E:\\Out\\Shop.exe\"\nName=\"Shop\"\n[Extra Section]\nAnything=1\n"));
        drives.write('E', "Proj/main.frm", MainForm());
        drives.write('E', "Proj/order.frm", OrderForm());
        drives.write('E', "Proj/order.frx", Record(kInstructions));
        drives.write('E', "Proj/modA.bas", "Attribute VB_Name = \"modA\"\r\n");
        drives.mkdirs('E', "Out");
    }
    // Names the project without its extension, so each use also covers the compiler adding .VBP.
    // The result is the exit status: 0 for a player made, 1 for findings in the log.
    int Make() { return RunVb32({"/make", "E:\\Proj\\Shop"}, PLAYER_RUNTIME_PATH); }
    // Reads the layout back out of the finished executable. If there is none, the expectation
    // fails and an empty object is returned, so the caller's checks fail one by one and nothing is
    // thrown.
    QJsonObject Layout() const
    {
        const std::optional<std::string> payload = ReadPayloadFile(drives.host('E') + "/Out/Shop.exe");
        EXPECT_TRUE(payload);
        return QJsonDocument::fromJson(QByteArray::fromStdString(payload.value_or("{}"))).object();
    }
    std::string Log() const { return drives.read('E', "Proj/Shop.log"); }

    TestDrives drives;
};

}  // namespace

TEST_F(Vb32, CompilesTheFormsIntoTheLayoutOfTheExecutable)
{
    ASSERT_EQ(Make(), 0) << Log();
    const QJsonObject layout = Layout();
    EXPECT_EQ(layout["title"].toString(), "Shop Player");
    EXPECT_EQ(layout["startup"].toString(), "frmMain");
    EXPECT_EQ(layout["helpFile"].toString(), "Shop.hlp");
    // The text arrives without the four length bytes of its record.
    EXPECT_EQ(layout["orderInstructions"].toString().toStdString(), kInstructions);
    // The forms keep the order of the project's Form lines, so the first is main.frm.
    const QJsonObject main = layout["forms"].toArray()[0].toObject();
    EXPECT_EQ(main["caption"].toString(), "Shop \"Best\"");
    EXPECT_EQ(main["width"].toInt(), 4000);
    const QJsonArray buttons = main["buttons"].toArray();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0].toObject()["left"].toInt(), 30);
    // The form has no Visible line for btnHome: a control is visible unless its form says
    // otherwise. For btnBack the value is 0 followed by the designer's 'False remark, which must
    // not spoil the number.
    EXPECT_TRUE(buttons[0].toObject()["visible"].toBool());
    EXPECT_EQ(buttons[1].toObject()["left"].toInt(), 885);
    EXPECT_FALSE(buttons[1].toObject()["visible"].toBool());
    // Menus three deep, a control array with its indexes.
    const QJsonArray zoom = main["menus"].toArray()[0].toObject()["items"].toArray()[0].toObject()["items"].toArray();
    // Both menus of the control array share the name mnuZoom and stay separate items, told apart
    // by their index.
    ASSERT_EQ(zoom.size(), 2);
    EXPECT_EQ(zoom[0].toObject()["shortcut"].toString(), "^Z");
    EXPECT_EQ(zoom[1].toObject()["index"].toInt(), 1);
    EXPECT_FALSE(zoom[1].toObject()["visible"].toBool());
    EXPECT_TRUE(zoom[0].toObject()["visible"].toBool());
}

TEST_F(Vb32, ANumberOutsideTheRangeOfIntGivesTheDefault)
{
    std::string form = MainForm();
    const std::string width = "ClientWidth     =   4000";
    // Far too large for any integer type, not just for int, so the conversion itself fails. This
    // is no finding: the compile succeeds, the width becomes 0 and the height beside it is still
    // read.
    form.replace(form.find(width), width.size(), "ClientWidth     =   188888888888888888888888888215");
    drives.write('E', "Proj/main.frm", form);
    ASSERT_EQ(Make(), 0) << Log();
    const QJsonObject main = Layout()["forms"].toArray()[0].toObject();
    EXPECT_EQ(main["width"].toInt(), 0);
    EXPECT_EQ(main["height"].toInt(), 3000);
}

TEST_F(Vb32, TheExecutableRunsAndPrintsItsLayout)
{
    ASSERT_EQ(Make(), 0) << Log();
    // The executable is the player runtime; "/layout" has it print the layout it carries.
    QProcess player;
    // The title need not exist for this: the player only prints the path it was given along with
    // its layout.
    player.start(QString::fromStdString(drives.host('E') + "/Out/Shop.exe"), {"/layout", "E:\\Titles\\Shop"});
    ASSERT_TRUE(player.waitForFinished(20000));
    EXPECT_EQ(player.exitCode(), 0);
    const std::string out = player.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("Title: E:\\Titles\\Shop\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Help file: Shop.hlp\n"), std::string::npos) << out;
    // The indent shows how deep a menu lies, and the number in the inner parentheses is its index
    // in the control array.
    EXPECT_NE(out.find("        \"&Fit\" (mnuZoom(1))  [hidden]\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    btnBack \"&Back\" Left 885, Top 60, 840 x 375  [hidden]\n"), std::string::npos) << out;
    // Each line of the instructions is indented by two more spaces, so the second line, which
    // starts with two of its own, is printed with four. Its line ends come out as bare line feeds.
    EXPECT_NE(out.find("Order instructions:\n  {\\rtf1\\ansi Call us.\\par\n    Or write:"), std::string::npos) << out;

    // The runtime alone carries no layout.
    QProcess bare;
    bare.start(PLAYER_RUNTIME_PATH, QStringList{});
    ASSERT_TRUE(bare.waitForFinished(20000));
    EXPECT_EQ(bare.exitCode(), 1);
}

TEST_F(Vb32, FaultsGoToTheLogAndNoExecutableIsWritten)
{
    // One fault each: the file to overwrite, its faulty text, and the finding the log must hold.
    // An empty finding marks the one case that deletes a file instead of writing it.
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        const char* finding;
    };
    const std::string vbp = drives.read('E', "Proj/Shop.VBP");
    // Both helpers change the first match only. If the text sought is not there, replace throws,
    // so a case can't quietly run on an unchanged file after the fixture has been edited.
    auto without = [](std::string text, const std::string& line) { return text.replace(text.find(line), line.size(), ""); };
    auto replaced = [](std::string text, const std::string& from, const std::string& to) { return text.replace(text.find(from), from.size(), to); };
    const Case cases[] = {
        {"no ExeName32", "Proj/Shop.VBP", without(vbp, "ExeName32=\"E:\\Out\\Shop.exe\"\r\n"), "Shop.VBP: no ExeName32 line names the executable"},
        {"a missing form", "Proj/Shop.VBP", replaced(vbp, "Form=order.frm", "Form=gone.frm"), "Shop.VBP: form file not found: gone.frm"},
        {"a missing module", "Proj/Shop.VBP", replaced(vbp, "modA.bas", "modB.bas"), "Shop.VBP: file not found: modB.bas"},
        {"unknown syntax in the project", "Proj/Shop.VBP", vbp + "Just words\r\n", "Shop.VBP(11): unknown syntax: Just words"},
        {"unknown syntax in a form", "Proj/main.frm", replaced(MainForm(), "   Begin VB.CommandButton btnBack ", "   Begn VB.CommandButton btnBack "),
         "main.frm(14): unknown syntax: Begn VB.CommandButton btnBack"},
        {"an unbalanced form", "Proj/main.frm", without(MainForm(), "End\r\nAttribute VB_Name = \"frmMain\"\r\n"), "main.frm(40): the file ends inside a block"},
        {"a value that is no literal", "Proj/main.frm", replaced(MainForm(), "\"&Home\"", "Home"), "main.frm(8): invalid property value: Caption = Home"},
        {"a missing side record", "Proj/order.frm", replaced(OrderForm(), ":0000", ":0400"), "order.frm(5): no text record at $\"order.frx\":0400"},
        {"a missing side file", "Proj/order.frx", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back what the case before this one broke, so each finding comes from a single
        // fault.
        SetUp();
        drives.write('E', "Proj/Shop.VBP", vbp);
        if (std::string(c.name) == "a missing side file")
            ::unlink((drives.host('E') + "/Proj/order.frx").c_str());
        else
            drives.write('E', c.file, c.text);
        ::unlink((drives.host('E') + "/Out/Shop.exe").c_str());
        EXPECT_EQ(Make(), 1);
        EXPECT_FALSE(drives.exists('E', "Out/Shop.exe"));
        // The finding for the deleted side file blames the line of the form that refers to it, as
        // the missing file has no line to quote.
        const std::string expected = *c.finding ? std::string(c.finding) : "order.frm(5): side file not found: order.frx";
        // The line end is part of the search, so the finding has to end its log line with nothing
        // after it.
        EXPECT_NE(Log().find(expected + "\r\n"), std::string::npos) << Log();
    }
}

// The names in a folder, hidden ones too.
std::vector<std::string> Entries(const std::string& hostFolder)
{
    // Sorted because a directory is listed in no particular order, and the callers compare whole
    // lists.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(hostFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The executable is made beside the old one and put in its place whole: a
// write cut off by the file-size limit (as by a full disk) leaves the old
// player as it was, with no part of the new one beside it, and says why.
TEST_F(Vb32, AWriteThatFailsLeavesTheOldPlayerWhole)
{
    drives.write('E', "Out/Shop.exe", "the working player");
    ::chmod((drives.host('E') + "/Out/Shop.exe").c_str(), 0755);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process, and the test program with it. When it is ignored,
    // the write past the limit fails with an error that the compiler can report.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);  // as vb32's main has it
    rlimit tight = saved;
    // Less than the size of a player, so the write breaks off part way, yet ample for the log.
    // Only the soft limit is lowered, as a process may raise that again up to its hard limit.
    tight.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The status is only stored here and checked after the limit and the handler are back: an
    // assertion that left the test at this point would keep both in force for the tests that
    // follow.
    const int status = Make();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ(status, 1);
    EXPECT_EQ(drives.read('E', "Out/Shop.exe"), "the working player");
    EXPECT_EQ(Entries(drives.host('E') + "/Out"), std::vector<std::string>{"Shop.exe"});
    EXPECT_NE(Log().find("cannot write the executable E:\\Out\\Shop.exe"), std::string::npos) << Log();
    EXPECT_NE(Log().find("the file-size limit of this process, ulimit -f, was reached"), std::string::npos) << Log();

    // With room again the new player takes the old one's place.
    ASSERT_EQ(Make(), 0) << Log();
    EXPECT_TRUE(ReadPayloadFile(drives.host('E') + "/Out/Shop.exe"));
    EXPECT_EQ(Entries(drives.host('E') + "/Out"), std::vector<std::string>{"Shop.exe"});
}

// The executable's permissions are what the umask leaves, as any compiler's
// output; a half-made executable that a killed compile left is cleared.
TEST_F(Vb32, TheExecutableFollowsTheUmaskAndHalvesLeftBehindGo)
{
    const std::string out = drives.host('E') + "/Out";
    // A compile killed part way: its process is gone. One still running stays.
    pid_t gone = ::fork();
    // The child ends at once through _exit, which skips the exit handlers and buffered output it
    // shares with the test program. The parent then waits for it, because an ended child that
    // nobody has waited for still holds its process ID.
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The number in the name is the ID of the process that was writing the file. This one has
    // ended, so its half may go; the next carries the ID of the test's parent process, which still
    // runs, so that file must stay.
    drives.write('E', "Out/.Shop.exe.part-" + std::to_string(gone) + "-AbCdEf", "half a player");
    drives.write('E', "Out/.Shop.exe.part-" + std::to_string(::getppid()) + "-GhIjKl", "another compile's");
    // The expected mode is 0777 without the bits of the umask: 027 takes write from the group and
    // everything from others, which leaves 0750.
    struct Case {
        mode_t umask;
        mode_t mode;
    } cases[] = {{022, 0755}, {027, 0750}, {077, 0700}};
    for (const Case& c : cases) {
        // The umask belongs to the whole process, so it is put back before anything is asserted.
        const mode_t saved = ::umask(c.umask);
        const int status = Make();
        ::umask(saved);
        ASSERT_EQ(status, 0) << Log();
        struct stat st{};
        ASSERT_EQ(::stat((out + "/Shop.exe").c_str(), &st), 0);
        // From the second round on an executable is already there, so this also shows that the
        // mode follows the current umask and is not taken over from the old file.
        EXPECT_EQ(st.st_mode & 0777, c.mode) << "umask " << std::oct << c.umask;
    }
    EXPECT_EQ(Entries(out), (std::vector<std::string>{".Shop.exe.part-" + std::to_string(::getppid()) + "-GhIjKl", "Shop.exe"}));
}

TEST_F(Vb32, ASuccessfulRunRemovesAnOldLog)
{
    drives.write('E', "Proj/Shop.log", "old findings\r\n");
    ASSERT_EQ(Make(), 0);
    EXPECT_FALSE(drives.exists('E', "Proj/Shop.log"));
}

TEST_F(Vb32, ARelativeExecutableNameIsTakenFromTheProjectFolder)
{
    std::string vbp = drives.read('E', "Proj/Shop.VBP");
    // 15 is the length of the full path being replaced. The new name has no folder and contains a
    // space.
    vbp.replace(vbp.find("E:\\Out\\Shop.exe"), 15, "Shop Player.exe");
    drives.write('E', "Proj/Shop.VBP", vbp);
    // The command is accepted in capitals too, and a project name that already has its extension
    // is taken as it is.
    ASSERT_EQ(RunVb32({"/MAKE", "E:\\Proj\\Shop.VBP"}, PLAYER_RUNTIME_PATH), 0) << Log();
    EXPECT_TRUE(ReadPayloadFile(drives.host('E') + "/Proj/Shop Player.exe"));
}

TEST_F(Vb32, OnlyTheMakeCommandIsUnderstood)
{
    // Status 2 means that the command line was not understood, 1 that a compile was tried and
    // failed. A project that can't be read belongs to the second kind and still gets its log,
    // named after the project.
    EXPECT_EQ(RunVb32({}, PLAYER_RUNTIME_PATH), 2);
    EXPECT_EQ(RunVb32({"/run", "E:\\Proj\\Shop"}, PLAYER_RUNTIME_PATH), 2);
    EXPECT_EQ(RunVb32({"/make", "E:\\Proj\\Nothing"}, PLAYER_RUNTIME_PATH), 1);
    EXPECT_NE(drives.read('E', "Proj/Nothing.log").find("Nothing.VBP: cannot read the project file"), std::string::npos);
}

TEST(PlayerPayload, TheLayoutIsFoundAtTheEndOfTheFile)
{
    // The length is given because the bytes contain a zero, at which a plain literal would be cut
    // short. The literal is split after \x7f because the E that follows is a hex digit and would
    // be read as part of the escape. The program bytes end in a word of their own that must not be
    // mistaken for the layout.
    const std::string file = AppendPayload(std::string("\x7f" "ELF program bytes\0PXLAYOUT", 27), "{\"a\":1}");
    EXPECT_EQ(PayloadOf(file), "{\"a\":1}");
    EXPECT_EQ(PayloadOf("short"), std::nullopt);
    // With the last byte gone the end of the file no longer fits, and no layout is found anywhere
    // else in it.
    EXPECT_EQ(PayloadOf(file.substr(0, file.size() - 1)), std::nullopt);
    std::string wrongLength = file;
    // The byte 16 places from the end belongs to the stored length. Changed to 0x7f, it no longer
    // agrees with the file, and the answer is no layout rather than a wrong piece of the file.
    wrongLength[wrongLength.size() - 16] = '\x7f';
    EXPECT_EQ(PayloadOf(wrongLength), std::nullopt);
    EXPECT_EQ(DescribeLayout("not json", ""), std::nullopt);
}
