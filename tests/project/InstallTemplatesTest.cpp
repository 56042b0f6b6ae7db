// Template setup: the configuration file's definitions become Templates and
// Template Panes rows of the open project.
#include "project/InstallTemplates.h"
#include "project/OpenProject.h"
#include "ProjectFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Runs each test on a fresh copy of the blank project, opened as p. Rows are read back from the
// project file through Sqlite and not through p's cursors, so the tests compare what was really
// stored.
class InstallTemplatesTest : public FakeInstallation {
protected:
    void SetUp() override
    {
        FakeInstallation::SetUp();
        // The copy has to come before OpenProject, which fails when the project file is missing.
        CopyBlankToTitle();
        ASSERT_TRUE(OpenProject(p, "D:\\Titles\\Shop").Ok());
        // OpenProject leaves its progress window shown, and closing it is up to the caller.
        CloseProgress();
    }

    void WriteConfig(const std::string& afterLeadingItems) const
    {
        // Binary mode keeps the CR LF pairs as written, and trunc drops the earlier text. The
        // stream is a temporary that closes at the end of the statement, so the file is complete
        // before InstallTemplates reads it.
        std::ofstream(ConfigHost(), std::ios::binary | std::ios::trunc)
            << "Catalog,Tremlis,1.0,Templates\r\n" << afterLeadingItems;
    }

    std::string Templates() const
    {
        return Sqlite(TitleHost(), "SELECT \"Template ID\", Name, Panes, Bitmap, Tag, \"Has Master Pane\" FROM Templates "
                                   "ORDER BY 1");
    }
    std::string TemplatePanes() const
    {
        // Sorted by Pane Info ID, which is not itself shown, so that the rows can be compared with
        // the panes in file order.
        return Sqlite(TitleHost(), "SELECT \"Template ID\", \"Default Name\", Bitmap, Type, \"Is Master\", "
                                   "\"Project Wide ID\" FROM \"Template Panes\" ORDER BY \"Pane Info ID\"");
    }
};

}  // namespace

TEST_F(InstallTemplatesTest, TheShippedFileGivesOneRowPerTemplateAndPaneInFileOrder)
{
    InstallTemplates(p, wizardRecord);

    // What the file says, read independently of the rows.
    const std::vector<TemplateDef> defs = ReadConfigFile(wizardRecord.WizardDir + "\\Tremlis.cfg");
    ASSERT_GE(defs.size(), 3u);
    std::string templates;
    std::string panes;
    for (size_t t = 0; t < defs.size(); ++t) {
        const TemplateDef& d = defs[t];
        // In a blank project the IDs are expected to count from 1, so definition 0 becomes
        // template 1.
        const std::string id = std::to_string(t + 1);
        templates += id + "|" + d.Name + "|" + std::to_string(d.Panes.size()) + "|" + d.Bitmap + "|" + d.Tag + "|" +
                     (d.HasMasterPane ? "-1" : "0") + "\n";
        for (const PaneDef& pane : d.Panes)
            panes += id + "|" + pane.DefaultName + "|" + pane.Bitmap + "|" + std::to_string(pane.Type) + "|" +
                     (pane.IsMaster ? "-1" : "0") + "|" + std::to_string(pane.ProjectWideID) + "\n";
    }
    EXPECT_EQ(Templates(), templates);
    EXPECT_EQ(TemplatePanes(), panes);
    // Colours and backgrounds are left to the project writer.
    EXPECT_EQ(Sqlite(TitleHost(), "SELECT DISTINCT NSRColor, SRColor, \"BackGround Bitmap\" IS NULL FROM \"Template Panes\""),
              "0|0|1\n");
}

TEST_F(InstallTemplatesTest, ATemplateWithoutPanesAndAFileWithoutTemplates)
{
    WriteConfig("Templates = 2\r\n"
                "Name = Bare\r\nBitmap = B.BMP\r\nTag = %1 %2\r\nHasMaster = 0\r\nPanes = 0\r\n"
                "Name = Shop, big\r\nTag = x\r\nHasMaster = 2\r\nPanes = 1\r\n"
                "Bitmap = P.BMP\r\nType = 255\r\nDefault = Words\r\nIsMaster = -1\r\nID = -7\r\n");
    InstallTemplates(p, wizardRecord);
    EXPECT_EQ(Templates(), "1|Bare|0|B.BMP|%1 %2|0\n2|Shop|1|big|x|-1\n");
    EXPECT_EQ(TemplatePanes(), "2|Words|P.BMP|255|-1|-7\n");

    // A count of zero adds nothing and also removes nothing: the two templates and the one pane of
    // the first run are still there.
    WriteConfig("Templates = 0\r\n");
    InstallTemplates(p, wizardRecord);
    EXPECT_EQ(Sqlite(TitleHost(), "SELECT COUNT(*) FROM Templates; SELECT COUNT(*) FROM \"Template Panes\";"), "2\n1\n");
}

TEST_F(InstallTemplatesTest, CreateTemplateGivesTheNewTemplateAsCurrentRow)
{
    TemplateDef def;
    def.Name = "Two";
    def.Tag = "MasterPane(1)";
    def.HasMasterPane = true;
    def.Panes = {{"Left", "L.BMP", 1, true, 11}, {"Right", "R.BMP", 2, false, 12}};
    // The same definition is given twice and must make two templates with consecutive IDs, each
    // with its own two pane rows.
    const std::int32_t first = CreateTemplate(p, def);
    const std::int32_t second = CreateTemplate(p, def);
    EXPECT_EQ(second, first + 1);
    // After the call the Templates cursor stands on the new row, so a caller can read the ID from
    // there.
    EXPECT_EQ(p.Templates.Fields("Template ID").AsLong(), second);
    EXPECT_EQ(TemplatePanes(), std::to_string(first) + "|Left|L.BMP|1|-1|11\n" + std::to_string(first) +
                                   "|Right|R.BMP|2|0|12\n" + std::to_string(second) + "|Left|L.BMP|1|-1|11\n" +
                                   std::to_string(second) + "|Right|R.BMP|2|0|12\n");
}

TEST_F(InstallTemplatesTest, AMissingOrShortFileRaisesAndAddsNothing)
{
    std::filesystem::remove(ConfigHost());
    try {
        InstallTemplates(p, wizardRecord);
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrFileNotFound);
        EXPECT_NE(std::string(e.what()).find("E:\\Pandrel\\Wizards\\Catalog\\Tremlis.cfg"), std::string::npos) << e.what();
    }
    // The first template is complete and the second stops after its name. The count of 0 below
    // shows that an error late in the file must not leave the templates before it in the project.
    WriteConfig("Templates = 2\r\nName = One\r\nB\r\nT\r\n0\r\nPanes = 0\r\nName = Cut short\r\n");
    EXPECT_THROW(InstallTemplates(p, wizardRecord), RuntimeError);
    EXPECT_EQ(Sqlite(TitleHost(), "SELECT COUNT(*) FROM Templates;"), "0\n");
}
