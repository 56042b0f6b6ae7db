// The sample title that the wizard writes for a new title, built by the
// title build and compiled by the staged PXCC14N.EXE, found by the program
// search in the wizard's own directory.
#include "titlebuild/BuildTitle.h"
#include "platform/ProgramInfo.h"
#include "project/ProjectFixture.h"
#include "project/SaveWizardResults.h"
#include "settings/TitlePaths.h"
#include "compiled/CompiledTitle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string HostBytes(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SampleTitle : public FakeInstallation {
protected:
    void SetUp() override
    {
        FakeInstallation::SetUp();
        std::filesystem::copy_file(StageRoot() + "/Wizards/Catalog/PXCC14N.EXE",
                                   drives.host('E') + "/Pandrel/Wizards/Catalog/PXCC14N.EXE");
        SetProgramIdentity("E:\\Pandrel\\Wizards\\Catalog", "Tremlis");
    }
    std::string Title(const std::string& sql) const { return Sqlite(drives.host('D') + "/Titles/Shop.P14", sql); }
};

TEST_F(SampleTitle, CompilesWithNoFinding)
{
    WizardSettings& s = wizardRecord;
    s.BuildDir = s.TitleDir;
    ASSERT_TRUE(ShowOutcome(SaveWizardResults(p, wizardRecord)));
    const bool built = ShowOutcome(BuildTitle(p, ShowMessage, s.BuildDir, TitleBasePath(s.TitleFile), {.resourcesDir = s.ResourcesDir}));
    std::string messages;
    for (const MessageRequest& m : ui->messages())
        messages += m.text + "\n";
    ASSERT_TRUE(built) << messages;
    EXPECT_EQ(messages, "");

    const std::string log = drives.read('D', "Titles/Shop.LOG");
    EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    EXPECT_TRUE(log.ends_with("\r\n7 topics, 0 keywords, 4 baggage files, 0 findings\r\n")) << log;

    EXPECT_EQ(Title("SELECT Version FROM Format"), std::to_string(kCompiledTitleVersion) + "\n");
    EXPECT_EQ(Title("SELECT Name, Contents FROM Title"), "Shop|homepage\n");

    // The four sample topics: T1 and T3 carry their pages (master panes),
    // T2 and T4 are shown beside them and lead to them; all four searchable.
    EXPECT_EQ(Title("SELECT SourceFile, ContextString, Title, IsPlaceholder, EntryMacros LIKE 'MasterPane(1);%' "
                    "FROM Topics WHERE SourceFile GLOB 'T[1-4].RTF' ORDER BY Id"),
              "T1.RTF|Item1|Item1|0|1\nT2.RTF|T2|Item1|0|0\nT3.RTF|Item2|Item2|0|1\nT4.RTF|T4|Item2|0|0\n");
    EXPECT_EQ(Title("SELECT EntryMacros FROM Topics WHERE ContextString IN ('T2', 'T4') ORDER BY Id"),
              "@Item1\n@Item2\n");
    // The placeholders: the home page's picture carries the home page; the
    // pictures of the item pages stand for their panes, which the item pages
    // name in PaneTopic.
    EXPECT_EQ(Title("SELECT CASE WHEN ContextString GLOB '__[0-9]*_[0-9]*' THEN '__<pane>_<media>' "
                    "ELSE ContextString END, Title, EmbeddedWindow, NonScrolling, SourceFile FROM Topics "
                    "WHERE IsPlaceholder = 1 ORDER BY Id"),
              "homepage|Home Page|{ewl PXIMG,PXIMAGE, !CATALOG.SHG}|-1|__Pages.RTF\n"
              "__<pane>_<media>||{ewl PXIMG,PXIMAGE, !ITEM1.BMP}|-1|__Pages.RTF\n"
              "__<pane>_<media>||{ewl PXIMG,PXIMAGE, !ITEM2.BMP}|-1|__Pages.RTF\n");
    EXPECT_EQ(Title("SELECT count(*) FROM Topics WHERE IsPlaceholder = 1"), "3\n");
    EXPECT_EQ(Title("SELECT p.SourceFile, m.EmbeddedWindow FROM Topics p JOIN Topics m "
                    "ON p.EntryMacros LIKE '%;PaneTopic(3,' || m.ContextString || ')' ORDER BY p.Id"),
              "T1.RTF|{ewl PXIMG,PXIMAGE, !ITEM1.BMP}\nT3.RTF|{ewl PXIMG,PXIMAGE, !ITEM2.BMP}\n");
    EXPECT_EQ(Title("SELECT count(*) FROM Topics WHERE EntryMacros LIKE '%PaneTopic(2,T2)%' "
                    "OR EntryMacros LIKE '%PaneTopic(2,T4)%'"),
              "2\n");

    for (const char* file : {"CATALOG.SHG", "ITEM1.BMP", "ITEM2.BMP"}) {
        const std::string bytes = HostBytes(ResourceHost(file));
        ASSERT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(Title(std::string("SELECT length(Data) FROM Baggage WHERE Name = '") + file + "'"),
                  std::to_string(bytes.size()) + "\n")
            << file;
    }
    EXPECT_EQ(Title("SELECT Name FROM Baggage ORDER BY Name"), "Catalog.$$$\nCATALOG.SHG\nITEM1.BMP\nITEM2.BMP\n");
    // The items' details jump to the other item and to the home page.
    EXPECT_EQ(Title("SELECT t.SourceFile, j.HotText, j.Target FROM Jumps j JOIN Topics t ON t.Id = j.TopicId "
                    "ORDER BY t.SourceFile, j.Seq"),
              "T2.RTF|Meadow Wool Blanket|Item2\nT2.RTF|Back to the catalog cover|homepage\n"
              "T4.RTF|Tidewater Tea Kettle|Item1\nT4.RTF|Back to the catalog cover|homepage\n");

    // Full-text search finds the sample goods in their topics.
    EXPECT_EQ(Title("SELECT t.SourceFile FROM TopicText f JOIN Topics t ON t.Id = f.rowid "
                    "WHERE TopicText MATCH 'kettle' ORDER BY t.Id LIMIT 1"),
              "T1.RTF\n");
    EXPECT_NE(Title("SELECT count(*) FROM TopicText WHERE TopicText MATCH 'blanket'"), "0\n");

    // The build left only the title's outputs beside the project.
    EXPECT_FALSE(drives.exists('D', "Titles/Shop.PXP"));
    EXPECT_FALSE(drives.exists('D', "Titles/T1.RTF"));
}

}  // namespace
