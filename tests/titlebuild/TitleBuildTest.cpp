// The title project file, its companions and the build driver, on fixture
// projects and on the sample title the wizard writes for a new title.
#include "titlebuild/BuildTitle.h"
#include "titlebuild/TitleProjectFile.h"
#include "titlebuild/TopicRtf.h"
#include "BuildFixture.h"
#include "platform/FileOps.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "project/SaveWizardResults.h"
#include "support/TopicFileValues.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string ReadHostFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a CR LF text; fails the test on a bare LF or a missing last CR LF.
std::vector<std::string> CrLfLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "no CR LF after the last line: " << bytes.substr(at);
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        EXPECT_EQ(lines.back().find('\n'), std::string::npos) << lines.back();
        at = end + 2;
    }
    return lines;
}

// The lines of one section of a title project file, without its header.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& header)
{
    std::vector<std::string> out;
    auto it = std::find(lines.begin(), lines.end(), header);
    if (it == lines.end())
        return {"<no " + header + ">"};
    for (++it; it != lines.end() && !it->empty(); ++it)
        out.push_back(*it);
    return out;
}

class TitleBuild : public BuildFixture {
protected:
    void TearDown() override
    {
        SetShortNameProvider(nullptr);
        SetProgramIdentity("", "");
        BuildFixture::TearDown();
    }
    // A small project of its own: one template, a home page showing T1.
    void SmallProject()
    {
        ProjectInfo(0);
        Topic("INSTRUCTIONS", "Instructions");
        const std::int32_t layout = Template("MasterPane(1)", {{1, true}});
        home = Page("homepage", "Home Page", layout);
        SetPage(home, {{"Is Home Page", true}});
        Show(Topic("T1", "T1"), home, 1);
    }
    std::vector<std::string> Pxp(const std::string& base = "Shop") { return CrLfLines(ReadTitles(base + ".PXP")); }
    bool Build(bool writeToc = false, bool runCompiler = false, const std::string& base = "Shop")
    {
        return ShowOutcome(BuildTitle(p, ShowMessage, "D:\\Titles", "D:\\Titles\\" + base, {.writeToc = writeToc, .runCompiler = runCompiler}));
    }
    // The stand-in compiler, found first by the program search.
    void InstallStandInCompiler()
    {
        drives.mkdirs('E', "Tools");
        const std::string target = drives.host('E') + "/Tools/PXCC14N.EXE";
        std::filesystem::copy_file(STANDIN_PATH, target);
        SetProgramIdentity("E:\\Tools", "Tremlis");
        drives.mkdirs('E', "Record");
        qputenv("STANDIN_RECORD_DIR", QByteArray::fromStdString(drives.host('E') + "/Record"));
    }
    std::string CompilerRecord() const { return drives.read('E', "Record/PXCC14N.EXE.txt"); }

    std::int32_t home = 0;
};

}  // namespace

TEST_F(TitleBuild, Queries)
{
    SmallProject();
    KeywordGroup(1, "Kinds", "K");
    KeywordGroup(2, "Unused", "U");
    Keyword(home, 1, "chair");
    EXPECT_TRUE(KeywordGroupIsUsed(p, 1));
    EXPECT_FALSE(KeywordGroupIsUsed(p, 2));
    EXPECT_EQ(KeywordGroupTag(p, 2), "U");
    EXPECT_EQ(KeywordGroupTag(p, 0), "");
    EXPECT_EQ(HomePageId(p), home);
    SetPage(home, {{"Is Home Page", false}});
    EXPECT_EQ(HomePageId(p), 0);
}

// The sections of the title project file on small projects.
TEST_F(TitleBuild, ProjectFileSections)
{
    SmallProject();
    KeywordGroup(1, "Kinds", "K");
    KeywordGroup(2, "Unused", "U");
    KeywordGroup(3, "Quote \"q\"", "Q");
    Keyword(home, 1, "chair");
    Keyword(home, 3, "x");
    BrowseGroup(7, "Chairs");
    SearchGroup(4, "Garden");
    AddMediaElement(p, "E:\\Media", "CLIP.AVI", true);
    AddMediaElement(p, "E:\\Pandrel\\Resources\\", "ITEM1.BMP", false);
    ASSERT_TRUE(Build());
    const std::vector<std::string> lines = Pxp();
    EXPECT_EQ(Section(lines, "[FILES]"), (std::vector<std::string>{"T1.RTF", "__Pages.RTF"}));
    EXPECT_EQ(Section(lines, "[KEYINDEX]"), (std::vector<std::string>{"keyword=K, \"Kinds\"", "keyword=Q, \"Quote \"q\"\""}));
    EXPECT_EQ(Section(lines, "[GROUPS]"), (std::vector<std::string>{"group=_7, \"Chairs\"", "group=4, \"Garden\""}));
    EXPECT_EQ(Section(lines, "[BAGGAGE]"), (std::vector<std::string>{"D:\\Titles\\Catalog.$$$", "E:\\MediaCLIP.AVI",
                                                                      "E:\\Pandrel\\Resources\\ITEM1.BMP"}));
    EXPECT_EQ(lines.at(10), "CONTENTS=homepage");
    EXPECT_TRUE(ui->messages().empty());

    // Without a home page, keyword groups in use or groups; only the first topic.
    p.Db->Execute("DELETE * FROM [Keyword Lookup]");
    p.Db->Execute("DELETE * FROM [Browse Groups]");
    p.Db->Execute("DELETE * FROM [Search Groups]");
    p.Db->Execute("DELETE * FROM [Topics] WHERE [Context String]=\"T1\"");
    SetPage(home, {{"Is Home Page", false}});
    ASSERT_TRUE(Build(false, false, "Bare"));
    const std::vector<std::string> bare = Pxp("Bare");
    EXPECT_EQ(bare.at(7), "Title=Bare");
    EXPECT_EQ(bare.at(10), "CONTENTS=");
    EXPECT_EQ(Section(bare, "[FILES]"), (std::vector<std::string>{"__Pages.RTF"}));
    EXPECT_EQ(Section(bare, "[KEYINDEX]"), (std::vector<std::string>{}));
    EXPECT_EQ(Section(bare, "[GROUPS]"), (std::vector<std::string>{}));
}

// The ordering instructions are no page of the title, whichever row holds
// them: here a rerun of an older wizard gave them the highest Topic ID.
TEST_F(TitleBuild, TheInstructionsTopicIsLeftOutWhereverItsRowIs)
{
    ProjectInfo(0);
    const std::int32_t layout = Template("MasterPane(1)", {{1, true}});
    home = Page("homepage", "Home Page", layout);
    SetPage(home, {{"Is Home Page", true}});
    Show(Topic("T1", "T1"), home, 1);
    Topic("T2", "T2");
    Topic("INSTRUCTIONS", "Instructions");
    ASSERT_TRUE(Build());
    EXPECT_EQ(Section(Pxp(), "[FILES]"), (std::vector<std::string>{"T1.RTF", "T2.RTF", "__Pages.RTF"}));
    EXPECT_TRUE(InTitles("T1.RTF"));
    EXPECT_FALSE(InTitles("INSTRUCTIONS.RTF"));
    EXPECT_TRUE(ui->messages().empty());
}

// The sample title of a new title: the project file equals the reference
// kept beside this test, byte for byte (with the build directory as a
// placeholder); the contents and marker files as laid down.
TEST_F(TitleBuild, SampleTitleProjectFile)
{
    CloseProject(p);
    ASSERT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
    ui->clear();
    FakeInstallation::progress = &InstallRecordingProgress();
    BuildFixture::Row(p.TableOfContents, {{"TOC Text", "Home, first"}, {"Page ID", 1}, {"Indent", std::uint8_t{0}}});
    BuildFixture::Row(p.TableOfContents, {{"TOC Text", Null}, {"Page ID", 99}, {"Indent", std::uint8_t{2}}});

    // As the completion screen builds it: Has TOC of the Wizard Info row (false).
    p.WizardInfo.MoveFirst();
    ASSERT_FALSE(p.WizardInfo.Fields("Has TOC").AsBool());
    ASSERT_TRUE(ShowOutcome(BuildTitle(p, ShowMessage, "D:\\Titles", "D:\\Titles\\Shop", {.keepTopicFiles = true, .keepProjectFile = true, .runCompiler = false})));
    EXPECT_FALSE(InTitles("__TOC__"));
    std::string reference = ReadHostFile(SourceDir() + "/tests/titlebuild/reference/Shop.PXP");
    ASSERT_FALSE(reference.empty());
    for (std::size_t at; (at = reference.find("@BUILDDIR@")) != std::string::npos;)
        reference.replace(at, 10, "D:\\Titles");
    EXPECT_EQ(ReadTitles("Shop.PXP"), reference);

    // With the contents file: listed as baggage after the marker file.
    FakeInstallation::progress = &InstallRecordingProgress();
    ASSERT_TRUE(ShowOutcome(BuildTitle(p, ShowMessage, "D:\\Titles", "D:\\Titles\\Shop", {.writeToc = true, .keepTopicFiles = true, .keepProjectFile = true, .runCompiler = false})));
    EXPECT_EQ(ReadTitles("__TOC__"), "Home, first,homepage,0\r\n,,2\r\n");
    EXPECT_EQ(Section(Pxp(), "[BAGGAGE]"),
              (std::vector<std::string>{"D:\\Titles\\Catalog.$$$", "__TOC__", "E:\\Pandrel\\Resources\\CATALOG.SHG",
                                        "E:\\Pandrel\\Resources\\ITEM1.BMP", "E:\\Pandrel\\Resources\\ITEM2.BMP"}));
    EXPECT_TRUE(InTitles("Catalog.$$$"));
    EXPECT_EQ(ReadTitles("Catalog.$$$"), "");
    EXPECT_TRUE(ui->messages().empty());

    // The progress window: its actions in their places, never past its maximum.
    std::vector<std::string> actions;
    for (const RecordingProgress::Event& e : FakeInstallation::progress->events()) {
        if (e.kind == RecordingProgress::Event::Action && !e.text.empty())  // OpenProgress clears the action
            actions.push_back(e.text);
        if (e.kind == RecordingProgress::Event::Value) {
            EXPECT_LE(e.number, FakeInstallation::progress->Maximum());
        }
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"Creating PXP File...",
                                                 "Creating PXP File... \r\nCreating RTF Files...",
                                                 "Creating PXP File... \r\nWriting Keyword Groups...",
                                                 "Creating PXP File... \r\nWriting Browse Groups...",
                                                 "Creating PXP File... \r\nWriting Search Groups...",
                                                 "Creating PXP File... \r\nListing Baggage Files..."}));
    EXPECT_FALSE(FakeInstallation::progress->IsShown());

    // The sample's topic files: T1 and T3 are page topics, T2 and T4 secondary.
    const TopicOnPage t1 = TopicsOfFile(ReadTitles("T1.RTF")).at(0);
    EXPECT_EQ(ValueOf(t1, "#"), "Item1");
    EXPECT_EQ(ValueOf(t1, "$"), "Item1");
    EXPECT_EQ(ValueOf(t1, "!").substr(0, 14), "MasterPane(1);");
    EXPECT_NE(ValueOf(t1, "!").find("PaneColors(1,&HC0FFFF,&HFFFFFF)"), std::string::npos) << ValueOf(t1, "!");
    EXPECT_NE(ValueOf(t1, "!").find("PaneTopic(2,T2)"), std::string::npos) << ValueOf(t1, "!");
    const TopicOnPage t2 = TopicsOfFile(ReadTitles("T2.RTF")).at(0);
    EXPECT_EQ(t2.Values, (std::map<std::string, std::string>{{"#", "T2"}, {"$", "Item1"}, {"!", "@Item1"}}));
    const std::vector<TopicOnPage> pages = TopicsOfFile(ReadTitles("__Pages.RTF"));
    ASSERT_EQ(pages.size(), 3u) << "the home page and the two item pictures";
    EXPECT_EQ(ValueOf(pages[0], "#"), "homepage");
    EXPECT_EQ(ValueOf(pages[0], "@"), "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}");
    EXPECT_EQ(ValueOf(pages[1], "@"), "{ewl PXIMG,PXIMAGE, !ITEM1.BMP}");
    EXPECT_NE(ValueOf(t1, "!").find("PaneTopic(3," + ValueOf(pages[1], "#") + ")"), std::string::npos);
}

// Each topic file of the sample title opens in LibreOffice with the topic's
// text and without the footnote values in its body.
TEST_F(TitleBuild, SampleTopicFilesOpenInLibreOffice)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    CloseProject(p);
    ASSERT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
    ASSERT_TRUE(ShowOutcome(BuildTitle(p, ShowMessage, "D:\\Titles", "D:\\Titles\\Shop", {.keepTopicFiles = true, .keepProjectFile = true, .runCompiler = false})));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    for (const char* name : {"T1.RTF", "T2.RTF", "T3.RTF", "T4.RTF", "__Pages.RTF"})
        files << QString::fromStdString(TitlesHost(name));
    QProcess office;
    office.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath("profile")).toString(),
                                      "--headless", "--convert-to", "txt:Text (encoded):UTF8", "--outdir", dir.filePath("out")}
                              + files);
    ASSERT_TRUE(office.waitForFinished(240000));
    ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    for (const char* name : {"T1", "T2", "T3", "T4", "__Pages"}) {
        SCOPED_TRACE(name);
        QFile out(dir.filePath(QString("out/") + name + ".txt"));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const std::string shown = QString::fromUtf8(out.readAll()).toStdString();
        const std::vector<TopicOnPage> topics = TopicsOfFile(ReadTitles(std::string(name) + ".RTF"));
        ASSERT_FALSE(topics.empty());
        for (const TopicOnPage& topic : topics) {
            for (const RtfParagraph& paragraph : topic.Text) {
                const std::string text = ParagraphText(paragraph);
                // The text export writes the hidden context strings of the jumps too.
                std::string withHidden;
                for (const RtfRun& run : paragraph.Runs)
                    if (run.Footnote < 0)
                        withHidden += paragraph.TextOf(run);
                if (!text.empty()) {
                    EXPECT_TRUE(shown.find(text) != std::string::npos || shown.find(withHidden) != std::string::npos)
                        << text << "\n---\n" << shown;
                }
            }
            // The footnote paragraph shows its marks, not its values, in the body.
            const std::string body = shown.substr(0, shown.find("\n\n\n"));
            for (const char* mark : {"!", "+", "K"}) {
                const std::string value = ValueOf(topic, mark);
                if (value.size() > 3) {
                    EXPECT_EQ(body.find(value), std::string::npos) << value << "\n---\n" << shown;
                }
            }
        }
    }
}

// Without the compiler every written file stays and Last Build Time is set.
TEST_F(TitleBuild, WithoutCompiler)
{
    SmallProject();
    const DateTime before = DateTime::Now();
    ASSERT_TRUE(Build(true, false));
    for (const char* name : {"Shop.PXP", "__TOC__", "Catalog.$$$", "T1.RTF", "__Pages.RTF"})
        EXPECT_TRUE(InTitles(name)) << name;
    EXPECT_FALSE(InTitles("INSTRUCTIONS.RTF")) << "the first topic is neither written nor listed";
    Recordset& info = p.ProjectInfo;
    info.MoveFirst();
    EXPECT_GE(info.Fields("Last Build Time").AsDate(), before);
    EXPECT_EQ(Section(Pxp(), "[BAGGAGE]"), (std::vector<std::string>{"D:\\Titles\\Catalog.$$$", "__TOC__"}));
}

// The stand-in compiler writes its outputs after the short name it was given;
// they end under the title's own names, and the intermediate files go.
TEST_F(TitleBuild, CompilerOutputsUnderTheLongNames)
{
    SmallProject();
    InstallStandInCompiler();
    SetShortNameProvider([](const std::string& path) {
        return path.ends_with("\\Shop Catalog.PXP") ? std::string("SHOPCA~1.PXP") : std::string();
    });
    drives.write('D', "Titles/__TOC__", "left by an earlier build\r\n");
    drives.write('D', "Titles/Shop Catalog.P14", "an old title");

    ASSERT_TRUE(Build(false, true, "Shop Catalog")) << (ui->messages().empty() ? "" : ui->messages()[0].text);
    EXPECT_TRUE(ui->messages().empty());
    EXPECT_EQ(ReadTitles("Shop Catalog.P14"), "compiled SHOPCA~1.PXP\n");
    EXPECT_EQ(ReadTitles("Shop Catalog.LOG"), "No findings.\r\n");
    for (const char* name : {"SHOPCA~1.P14", "SHOPCA~1.LOG", "__TOC__", "Catalog.$$$", "T1.RTF", "__Pages.RTF",
                             "Shop Catalog.PXP"})
        EXPECT_FALSE(InTitles(name)) << name;
    const std::string record = CompilerRecord();
    EXPECT_NE(record.find("arg=D:\\Titles\\SHOPCA~1.PXP\n"), std::string::npos) << record;
    for (const char* written : {"|Shop Catalog.PXP|", "|T1.RTF|", "|__Pages.RTF|", "|Catalog.$$$|"})
        EXPECT_NE(record.find(written), std::string::npos) << "written before the compile: " << written << "\n" << record;
}

TEST_F(TitleBuild, CompilerFailures)
{
    SmallProject();
    // Not found.
    SetProgramIdentity("E:\\", "Tremlis");
    EXPECT_FALSE(Build(false, true));
    ASSERT_EQ(ui->messages().size(), 1u);
    EXPECT_EQ(ui->messages()[0].caption, kBuildFailedCaption);
    EXPECT_NE(ui->messages()[0].text.find("PXCC14N.EXE could not be started"), std::string::npos) << ui->messages()[0].text;

    // Exits 1 with a log.
    InstallStandInCompiler();
    qputenv("STANDIN_COMPILER_EXIT", "1");
    qputenv("STANDIN_COMPILER_LOG", "T1.RTF: topic T1: unknown macro PaneWindow\r\nsecond finding\r\n");
    ui->clear();
    EXPECT_FALSE(Build(false, true));
    qunsetenv("STANDIN_COMPILER_EXIT");
    qunsetenv("STANDIN_COMPILER_LOG");
    ASSERT_EQ(ui->messages().size(), 1u);
    const std::string text = ui->messages()[0].text;
    EXPECT_NE(text.find("exit status 1"), std::string::npos) << text;
    EXPECT_NE(text.find("T1.RTF: topic T1: unknown macro PaneWindow"), std::string::npos) << text;
    EXPECT_FALSE(InTitles("Shop.P14"));

    // A compiled title left from an earlier build does not count.
    drives.write('D', "Titles/Shop.P14", "old");
    std::filesystem::last_write_time(TitlesHost("Shop.P14"), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    qputenv("STANDIN_COMPILER_EXIT", "0");
    ui->clear();
    ASSERT_TRUE(Build(false, true)) << "a fresh compile replaces it";
    qunsetenv("STANDIN_COMPILER_EXIT");
    EXPECT_EQ(ReadTitles("Shop.P14"), "compiled Shop.PXP\n");

    // Killed before its log: neither the earlier build's log nor the
    // compiler's temporary file is taken for this one's; the signal is named.
    drives.write('D', "Titles/Shop.LOG", "Compiling an earlier build\r\n3 topics, 0 findings\r\n");
    const std::string earlierTitle = ReadTitles("Shop.P14");
    for (const auto& [signal, named] : {std::pair{SIGKILL, "was stopped by the signal SIGKILL"},
                                        std::pair{SIGXFSZ, "was stopped by the signal SIGXFSZ (a file it wrote reached "
                                                           "the file size limit)"}}) {
        qputenv("STANDIN_COMPILER_SIGNAL", QByteArray::number(signal));
        ui->clear();
        EXPECT_FALSE(Build(false, true));
        qunsetenv("STANDIN_COMPILER_SIGNAL");
        ASSERT_EQ(ui->messages().size(), 1u);
        const std::string killed = ui->messages()[0].text;
        EXPECT_NE(killed.find(named), std::string::npos) << killed;
        EXPECT_EQ(killed.find("exit status"), std::string::npos) << killed;
        EXPECT_EQ(killed.find("earlier build"), std::string::npos) << killed;
        EXPECT_NE(killed.find("The title compiler wrote no log."), std::string::npos) << killed;
        for (const std::string& name : ListFiles("D:\\Titles"))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name;
        EXPECT_EQ(ReadTitles("Shop.P14"), earlierTitle);
        EXPECT_EQ(ReadTitles("Shop.LOG"), "Compiling an earlier build\r\n3 topics, 0 findings\r\n");
    }

    // Names in the log reach the message with their control characters escaped.
    qputenv("STANDIN_COMPILER_EXIT", "1");
    qputenv("STANDIN_COMPILER_LOG", "Warning 4644: T1.RTF, topic \x1b]0;owned\x07\x1b[2J: unknown\r\n");
    ui->clear();
    EXPECT_FALSE(Build(false, true));
    qunsetenv("STANDIN_COMPILER_EXIT");
    qunsetenv("STANDIN_COMPILER_LOG");
    ASSERT_EQ(ui->messages().size(), 1u);
    EXPECT_NE(ui->messages()[0].text.find("topic \\x1B]0;owned\\x07\\x1B[2J: unknown"), std::string::npos)
        << ui->messages()[0].text;
    EXPECT_EQ(ui->messages()[0].text.find('\x1b'), std::string::npos);

    // Exits 0 without writing the compiled title: no title, and the old one
    // left from the build before does not count either.
    qputenv("STANDIN_COMPILER_WRITES_NOTHING", "1");
    qputenv("STANDIN_COMPILER_LOG", "Out of disk space.\r\n");
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "with an old compiled title" : "without one");
        std::filesystem::remove(TitlesHost("Shop.P14"));
        if (old) {
            drives.write('D', "Titles/Shop.P14", "old");
            std::filesystem::last_write_time(TitlesHost("Shop.P14"),
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        }
        ui->clear();
        EXPECT_FALSE(Build(false, true));
        ASSERT_EQ(ui->messages().size(), 1u);
        EXPECT_EQ(ui->messages()[0].caption, kBuildFailedCaption);
        EXPECT_EQ(ui->messages()[0].text, "The title was not built: the title compiler did not write D:\\Titles\\Shop.P14."
                                          "\r\n\r\nCompiler log:\r\nOut of disk space.");
    }
    qunsetenv("STANDIN_COMPILER_WRITES_NOTHING");
    qunsetenv("STANDIN_COMPILER_LOG");

    // A file that cannot be written: the message names it, the compiler is not run.
    std::filesystem::remove_all(TitlesHost());
    ui->clear();
    std::filesystem::remove(drives.host('E') + "/Record/PXCC14N.EXE.txt");
    EXPECT_FALSE(Build(false, true));
    ASSERT_FALSE(ui->messages().empty());
    EXPECT_FALSE(drives.exists('E', "Record/PXCC14N.EXE.txt"));
}

TEST(ShortPath, Components)
{
    TestDrives drives("D");
    SetShortNameProvider([](const std::string& path) -> std::string {
        if (path == "D:\\My Titles")
            return "MYTITL~1";
        if (path == "D:\\My Titles\\Shop Catalog.PXP")
            return "SHOPCA~1.PXP";
        return {};
    });
    const std::pair<const char*, const char*> cases[] = {
        {"D:\\My Titles\\Shop Catalog.PXP", "D:\\MYTITL~1\\SHOPCA~1.PXP"},
        {"D:\\SHOP\\SHOP.PXP", "D:\\SHOP\\SHOP.PXP"},
        {"D:\\My Titles\\Other.PXP", "D:\\MYTITL~1\\Other.PXP"},
        {"D:\\", "D:\\"},
        {"Shop.PXP", ""},
    };
    for (const auto& [path, shortForm] : cases)
        EXPECT_EQ(ShortPath(path), shortForm) << path;
    SetShortNameProvider(nullptr);
    EXPECT_EQ(ShortPath("D:\\My Titles\\Shop Catalog.PXP"), "D:\\My Titles\\Shop Catalog.PXP") << "hosts have no short names";
}
