// The title build on projects that come from someone else: names that would
// make files outside the build folder or lines of their own in the title
// project file are refused before anything is written, with a message naming
// their topic, page, group or media element, while a watch of the folders
// around the title shows that nothing there was opened, written or deleted;
// projects that lack pages or their Project Info record are built or
// refused in words; control characters of a compiler log reach no terminal.
#include "titlebuild/BuildTitle.h"
#include "BuildFixture.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "support/FolderWatch.h"

#include <QtGlobal>

#include <filesystem>
#include <functional>

namespace {

class HostileProject : public BuildFixture {
protected:
    void SetUp() override
    {
        BuildFixture::SetUp();
        MakeProject();
        InstallCompiler();
    }
    // A small project of its own, anew: one template of two panes, a home
    // page showing T1 and T2 (Topic IDs 2 and 3 after the instructions).
    void MakeProject()
    {
        CloseProject(p);
        CopyBlankToTitle();
        ASSERT_TRUE(OpenProject(p, "D:\\Titles\\Shop").Ok());
        CloseProgress();
        Row(p.WizardInfo, {{"Wizard Name", "Catalog"}});
        ProjectInfo(0);
        Topic("INSTRUCTIONS", "Instructions");
        const std::int32_t layout = Template("MasterPane(1)", {{1, true}, {1, false}});
        home = Page("homepage", "Home Page", layout);
        SetPage(home, {{"Is Home Page", true}});
        t1 = Topic("T1", "T1");
        Show(t1, home, 1);
        Show(Topic("T2", "T2"), home, 2);
    }
    void InstallCompiler()
    {
        // The stand-in compiler, found first by the program search.
        drives.mkdirs('E', "Tools");
        std::filesystem::copy_file(STANDIN_PATH, drives.host('E') + "/Tools/PXCC14N.EXE");
        SetProgramIdentity("E:\\Tools", "Tremlis");
        drives.mkdirs('E', "Record");
        qputenv("STANDIN_RECORD_DIR", QByteArray::fromStdString(drives.host('E') + "/Record"));
        // Someone's files beside the title.
        drives.write('D', "somewhere/notes.RTF", "precious notes");
        drives.write('D', "somewhere/notes", "more precious notes");
        drives.write('D', "notes.RTF", "notes at the root");
    }
    void TearDown() override
    {
        SetProgramIdentity("", "");
        qunsetenv("STANDIN_COMPILER_LOG");
        BuildFixture::TearDown();
    }
    bool Build()
    {
        return ShowOutcome(BuildTitle(p, ShowMessage, "D:\\Titles", "D:\\Titles\\Shop",
                                      {.writeToc = true, .resourcesDir = "E:\\Pandrel\\Resources\\"}));
    }
    // The files of the title folder and the folder beside it, with their bytes.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(drives.host('D')))
            if (entry.is_regular_file())
                files[entry.path().string()] = drives.read('D', std::filesystem::relative(entry.path(), drives.host('D')));
        return files;
    }

    std::int32_t home = 0;
    std::int32_t t1 = 0;
};

// Sets one field of the first row of a table that meets the criteria.
void SetField(Database& db, const std::string& table, const std::string& field, const std::string& criteria,
              const Variant& value)
{
    Recordset rows = db.OpenRecordset("SELECT * FROM [" + table + "] WHERE " + criteria);
    ASSERT_FALSE(rows.Eof()) << table << " " << criteria;
    rows.Edit();
    rows.Fields(field) = value;
    rows.Update();
}

}  // namespace

TEST_F(HostileProject, NamesThatCannotBeFilesOrLinesStopTheBuildBeforeAnythingIsWritten)
{
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::string expected;   // a line of the message
    };
    const Case cases[] = {
        {"a topic name reaching out of the build folder",
         [this] { SetField(*p.Db, "Topics", "Topic Name", "[Topic Name]='T2'", "..\\..\\somewhere\\notes"); },
         "the topic \"..\\..\\somewhere\\notes\" (Topic ID 3): its name holds a path separator"},
        {"a topic name with forward slashes and a NUL that drops the extension",
         [this] { SetField(*p.Db, "Topics", "Topic Name", "[Topic Name]='T2'", "../somewhere/notes\0"s); },
         "the topic \"../somewhere/notes\\x00\" (Topic ID 3): its name holds a NUL character"},
        {"a topic name with a line of its own for the title project file",
         [this] { SetField(*p.Db, "Topics", "Topic Name", "[Topic Name]='T2'", "T2.RTF\r\n..\\notes"); },
         "the topic \"T2.RTF\\x0D\\x0A..\\notes\" (Topic ID 3): its name holds a line break"},
        {"a topic named after a device",
         [this] { SetField(*p.Db, "Topics", "Topic Name", "[Topic Name]='T2'", "con"); },
         "the topic \"con\" (Topic ID 3): its name is the name of a device"},
        {"a topic named after a device with an extension",
         [this] { SetField(*p.Db, "Topics", "Topic Name", "[Topic Name]='T2'", "LPT1.notes"); },
         "the topic \"LPT1.notes\" (Topic ID 3): its name is the name of a device"},
        {"a topic named ..", [this] { SetField(*p.Db, "Topics", "Topic Name", "[Topic Name]='T2'", ".."); },
         "the topic \"..\" (Topic ID 3): its name names a folder"},
        {"a topic name with a colon",
         [this] { SetField(*p.Db, "Topics", "Topic Name", "[Topic Name]='T2'", "Z:notes"); },
         "the topic \"Z:notes\" (Topic ID 3): its name holds a colon"},
        {"a context string with an escape sequence",
         [this] { SetField(*p.Db, "Topics", "Context String", "[Topic Name]='T2'", "T2\x1b[2J"); },
         "the topic \"T2\" (Topic ID 3): its context string holds the control character \\x1B"},
        {"a page context string with a line for CONTENTS=",
         [this] { SetField(*p.Db, "Page Instances", "Context String", "[Title]='Home Page'", "homepage\r\n[FILES]"); },
         "the page \"Home Page\": its context string holds a line break"},
        {"a browse group name with a baggage line",
         [this] { BrowseGroup(7, "Chairs\"\r\n[BAGGAGE]\r\nZ:\\etc\\shadow"); },
         "the browse group \"Chairs\"\\x0D\\x0A[BAGGAGE]\\x0D\\x0AZ:\\etc\\shadow\": its name holds a line break"},
        {"a search group name with a line feed",
         [this] { SearchGroup(4, "Garden\nx"); },
         "the search group \"Garden\\x0Ax\": its name holds a line break"},
        {"a keyword group tag with a C1 control character",
         [this] { KeywordGroup(1, "Kinds", "K\xc2\x9b"); },
         "the keyword group \"Kinds\": its tag holds the control character \\u009B"},
        {"a media file name reaching out of the build folder",
         [this] { ShowMedia(home, 2, "..\\..\\somewhere\\notes"); },
         "the media element \"..\\..\\somewhere\\notes\" (ID 1): its file name holds a path separator"},
        {"a media path with a line of its own",
         [this] { AddMediaElement(p, "D:\\Titles\\\r\nZ:\\etc\\", "shadow", true); },
         "the media element \"shadow\" (ID 1): its path holds a line break"},
        {"a wizard name reaching out of the build folder",
         [this] { SetField(*p.Db, "Wizard Info", "Wizard Name", "1=1", "..\\notes"); },
         "the Wizard Info record: its wizard name holds a path separator"},
        {"a contents text with a line of its own",
         [this] {
             Row(p.TableOfContents, {{"TOC Text", "Home\r\nx,y,1"}, {"Page ID", home}, {"Indent", 0}});
         },
         "the contents entry \"Home\\x0D\\x0Ax,y,1\": its text holds a line break"},
    };
    const std::string driveRoot = drives.host('D');
    const std::string titleFolder = TitlesHost();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeProject();
        ui->clear();
        c.plant();
        const std::map<std::string, std::string> before = Files();
        {
            FolderWatch watch({driveRoot, driveRoot + "/somewhere", titleFolder});
            ASSERT_TRUE(watch.Failed().empty());
            EXPECT_FALSE(Build());
            // Nothing at all happened to the files around the title, nor in it.
            std::vector<std::string> events = watch.Events();
            std::erase_if(events, [&](const std::string& e) {
                // The project file itself is read in its folder by the engine.
                return e.ends_with("/Shop.PXA") || e.ends_with("/Shop.LDB") || e.find("-journal") != std::string::npos;
            });
            EXPECT_EQ(events, std::vector<std::string>{});
        }
        EXPECT_EQ(Files(), before);
        ASSERT_EQ(ui->messages().size(), 1u);
        const MessageRequest m = ui->messages()[0];
        EXPECT_EQ(m.caption, kBuildFailedCaption);
        EXPECT_EQ(m.text.rfind("The title was not built: names in the project cannot be used for the title's files.", 0), 0u)
            << m.text;
        EXPECT_NE((m.text + "\r\n").find("\r\n  " + c.expected + "\r\n"), std::string::npos) << m.text;
        EXPECT_EQ(m.text.find_first_of("\x1b\x00"s), std::string::npos);
        EXPECT_FALSE(drives.exists('E', "Record/PXCC14N.EXE.txt")) << "the compiler was not started";
    }
}

// Ordinary names that look odd stay buildable: only what reaches outside or
// adds lines is refused.
TEST_F(HostileProject, OddButHarmlessNamesStillBuild)
{
    SetField(*p.Db, "Topics", "Topic Name", "[Topic Name]='T2'", "Wait... what? <Tëst> #2");
    BrowseGroup(7, "Shirts/Blouses \"new\"");
    KeywordGroup(1, "Colours & sizes", "K\tL");
    ShowMedia(home, 2, "con-tent.BMP");
    ASSERT_TRUE(Build()) << (ui->messages().empty() ? "" : ui->messages()[0].text);
    EXPECT_TRUE(ui->messages().empty());
    EXPECT_TRUE(InTitles("Shop.P14"));
    const std::string record = drives.read('E', "Record/PXCC14N.EXE.txt");
    EXPECT_NE(record.find("|Wait... what? <Tëst> #2.RTF|"), std::string::npos) << record;
}

// A project whose pages are gone while their panes still show topics, and
// one without its Project Info record: the first is refused in words that
// name the topic, the second is built and gets the record.
TEST_F(HostileProject, APageLessProjectIsRefusedInWordsAndAMissingProjectInfoRecordIsMade)
{
    p.Db->Execute("DELETE * FROM [Page Instances]");
    EXPECT_FALSE(Build());
    ASSERT_EQ(ui->messages().size(), 1u);
    EXPECT_EQ(ui->messages()[0].text,
              "The title was not built: its project could not be read (the topic \"T1\" is shown in a pane of the "
              "page with Page ID " + std::to_string(home) + ", which the project does not hold).");
    EXPECT_FALSE(InTitles("Shop.PXP"));
    EXPECT_FALSE(InTitles("T1.RTF"));

    MakeProject();
    ui->clear();
    p.Db->Execute("DELETE * FROM [Project Info]");
    ASSERT_TRUE(Build()) << (ui->messages().empty() ? "" : ui->messages()[0].text);
    EXPECT_TRUE(InTitles("Shop.P14"));
    Recordset info = p.Db->OpenRecordset("SELECT * FROM [Project Info]", dbOpenSnapshot);
    ASSERT_FALSE(info.Eof());
    EXPECT_FALSE(info.Fields("Last Build Time").Value().IsNull());
}

// A compiler log that repeats an escape sequence and other control
// characters from the project shows them visibly in the message, which the
// unattended run prints on the terminal.
TEST_F(HostileProject, ControlCharactersOfTheCompilerLogAreShownVisibly)
{
    qputenv("STANDIN_COMPILER_EXIT", "1");
    qputenv("STANDIN_COMPILER_LOG", "T1.RTF, topic \x1b]0;owned\x07\x1b[2J: bad\r\nsecond\rthird \xc2\x9b" "31m\r\n");
    EXPECT_FALSE(Build());
    qunsetenv("STANDIN_COMPILER_EXIT");
    ASSERT_EQ(ui->messages().size(), 1u);
    const std::string text = ui->messages()[0].text;
    EXPECT_NE(text.find("T1.RTF, topic \\x1B]0;owned\\x07\\x1B[2J: bad\r\nsecond"), std::string::npos) << text;
    for (const char c : text)
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\r' || c == '\n') << int(c);
}
