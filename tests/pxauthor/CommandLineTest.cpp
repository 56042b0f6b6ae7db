// PXAuthor.EXE --import and --build without a window, on the wizard's title:
// exit statuses, the report on standard output, a dry run, and a build of the
// imported pages.
#include "TitleFixture.h"
#include "platform/ProgramInfo.h"
#include "tools/pxauthor/CommandLine.h"

#include <sstream>

namespace {

class CommandLineTest : public TitleFixture {
protected:
    void SetUp() override
    {
        // The base has to run first: the title and the sheets below are written to what it sets
        // up.
        TitleFixture::SetUp();
        WriteWizardTitle();
        // Separated by semicolons, with one row, P2, that has no title and must be refused.
        drives.write('E', "Sheets/shop.csv",
                     "Product No;Title;Description;Category\nP1;Kettle;A copper kettle;Kettles\nP2;;No title;Kettles\nP3;Pan;A flat zinnober pan;Pans\n");
        // Separated by commas. P1 is as in the first sheet and P3 is left out, which gives one
        // unchanged page and one key no longer in the sheet.
        drives.write('E', "Sheets/good.csv", "Product No,Title,Description\nP1,Kettle,A copper kettle\n");
    }
    int Run(const std::vector<std::string>& args)
    {
        // Emptied before each run, so a test reads the output of its last run alone.
        out.str("");
        err.str("");
        return RunCommandLine(args, out, err);
    }
    std::ostringstream out, err;
};

}  // namespace

TEST_F(CommandLineTest, BadArgumentsGiveTwoAndSayWhy)
{
    // Each case has one fault and a part of the message it must give on the error stream. In the
    // third, an option name after --import is not taken as its value.
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{"--import", "E:\\Sheets\\good.csv", "--template", "Item with Picture Right"}, "Name the title's project file."},
        {{"--import", "E:\\Sheets\\good.csv", kTitleFile}, "--import needs --template NAME."},
        {{"--import", "--template", "X", kTitleFile}, "--import needs a value."},
        {{"--import", "E:\\Sheets\\good.csv", "--template", "Item with Picture Right", "--colour", kTitleFile}, "Unknown option --colour."},
        {{"--import", "E:\\Sheets\\good.csv", "--template", "Nothing Like It", kTitleFile}, "The title has no template \"Nothing Like It\"."},
        {{"--build", "D:\\Titles\\Missing.PXA"}, "Missing.PXA"},
    };
    const std::string before = Dump();
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.args), 2) << c.says;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    }
    // Compared once after all the cases, so a write by whichever of them would show here.
    EXPECT_EQ(Dump(), before);
}

TEST_F(CommandLineTest, ImportsWithAReportAndGivesOneWhenRowsWereRefused)
{
    // The key is in lower case while the sheet's heading is "Product No": headings are matched
    // without regard to case.
    const std::vector<std::string> dryRun = {"--import", "E:\\Sheets\\shop.csv", "--template", "Item with Picture Right",
                                             "--key", "product no", "--dry-run", kTitleFile};
    const std::string before = Dump();
    EXPECT_EQ(Run(dryRun), 1);
    // The heading counts as row 1, so P2, the second product, is row 3. The dry run reports the
    // refusal and gives 1 just as the real import does.
    EXPECT_EQ(out.str(), "Sheet E:\\Sheets\\shop.csv (UTF-8, separated by \";\"), 3 rows.\nA dry run: nothing was written.\n"
                         "Row 3 (key P2) refused: the title is empty.\nPages added: 2, updated: 0, unchanged: 0, refused: 1.\n");
    EXPECT_EQ(Dump(), before);

    // Index 6 is "--dry-run", after three options with their values at 0 to 5. Adding an argument
    // before it would shift the index.
    std::vector<std::string> import = dryRun;
    import.erase(import.begin() + 6);
    EXPECT_EQ(Run(import), 1);
    // The join keeps only pages with an import key, so the wizard's own pages stay out of the
    // result.
    EXPECT_EQ(Rows("SELECT Title FROM \"Page Instances\" pg JOIN \"Imported Products\" k ON k.\"Page ID\" = pg.\"Page ID\" ORDER BY 1"),
              "Kettle\nPan\n");
    // A key missing from the sheet is reported but is no refusal, so the status is 0.
    EXPECT_EQ(Run({"--import", "E:\\Sheets\\good.csv", "--template", "Item with Picture Right", "--key", "Product No", kTitleFile}), 0) << err.str();
    EXPECT_NE(out.str().find("Key P3 is no longer in the sheet; its page was kept.\nPages added: 0, updated: 0, unchanged: 1, refused: 0.\n"),
              std::string::npos)
        << out.str();

    // The imported pages build into a compiled title.
    SetProgramIdentity("E:\\Pandrel", "PXAuthor");
    std::filesystem::copy_file(TITLEC_PATH, drives.host('E') + "/Pandrel/Wizards/Catalog/PXCC14N.EXE",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(Run({"--build", kTitleFile}), 0) << err.str() << out.str();
    // Asserted, not just expected, because the query below needs this file.
    ASSERT_TRUE(drives.exists('D', "Titles/Shop.P14"));
    // Its full-text index finds a word of an imported description.
    const std::string compiled = drives.host('D') + "/Titles/Shop.P14";
    // The word stands only in the description of P3, so a match also shows that the page kept by
    // the second import was built.
    EXPECT_EQ(Sqlite(compiled, "SELECT Title FROM TopicText WHERE TopicText MATCH 'zinnober'"), "Pan\n");
}
