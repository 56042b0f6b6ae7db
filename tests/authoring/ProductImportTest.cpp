// Products from a sheet into pages of the wizard's title: pages made from a
// template with their panes, pictures, keywords, browse order and search
// groups; a report line for every row refused or partly taken; re-imports by
// key that update only the mapped parts; one undoable edit; dry runs.
#include "TitleFixture.h"
#include "authoring/PageEdits.h"
#include "authoring/ProductImport.h"
#include "sheets/DelimitedText.h"

namespace {

const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\rIHDR", 8) + std::string("\0\0\0\x10\0\0\0\x10", 8) +
                         "rest of a picture";

class ProductImportTest : public WizardTitle {
protected:
    // SheetFolder is where relative picture names are looked up: p1.png in a row is
    // E:\Sheets\p1.png. TitleFolder is where the copies go. The const_cast lets this const helper
    // ask the title for its project.
    ImportOptions Options(bool dryRun = false) const
    {
        ImportOptions o;
        o.TemplateId = FindTemplate(const_cast<OpenTitle&>(title).Project(), "Item with Picture Right");
        o.SheetFolder = "E:\\Sheets\\";
        o.TitleFolder = "D:\\Titles\\";
        o.DryRun = dryRun;
        return o;
    }
    // Imports the CSV text mapped by its headers (key "Product No"); the report.
    ImportReport Import(const std::string& csv, bool dryRun = false, Outcome* outcome = nullptr,
                        const std::string& key = "Product No")
    {
        const Sheet sheet = ReadDelimited(csv);
        std::vector<std::string> panes;
        for (const auto& [name, picture] : TemplatePaneNames(title.Project(), Options().TemplateId))
            panes.push_back(name);
        auto command = std::make_unique<ImportProductsCommand>(sheet, MapByHeaders(sheet.Rows.front(), panes, key), Options(dryRun));
        // Taken before the command is moved into the title: afterwards the pointer here is empty,
        // and the shared handle is what still reaches the report.
        const std::shared_ptr<const ImportReport> report = command->ReportHandle();
        Outcome done = title.Do(std::move(command));
        // A caller that passes outcome judges it alone; without it a real import must succeed,
        // even when rows are refused or nothing changes.
        if (outcome)
            *outcome = done;
        else if (!dryRun)
            EXPECT_TRUE(done.Ok()) << (done.Failure() ? done.Failure()->text : "");
        ExpectRelationsHold("after the import");
        return *report;
    }
    // The left join keeps a page that is in no browse group, which shows as an empty group name
    // and position 0, as in "Kettle|Kettle_A1||0". A key with no record gives an empty string.
    std::string Page(const std::string& key) const
    {
        return Rows("SELECT pg.Title, pg.\"Context String\", bg.\"Group Name\", pg.\"Browse Group Position\" FROM \"Imported Products\" k "
                    "JOIN \"Page Instances\" pg ON pg.\"Page ID\" = k.\"Page ID\" LEFT JOIN \"Browse Groups\" bg ON bg.\"Group ID\" = "
                    "pg.\"Browse Group ID\" WHERE k.\"Product Key\" = '" + key + "'");
    }
    // Gives the topic's RTF source, not plain text, so the tests search in it for parts and do not
    // compare the whole.
    std::string PaneText(const std::string& key, int index) const
    {
        return Rows("SELECT t.Text FROM \"Imported Products\" k JOIN Panes pa ON pa.\"Page ID\" = k.\"Page ID\" JOIN Topics t ON "
                    "t.\"Topic ID\" = pa.\"Topic ID\" WHERE pa.\"Page Index\" = " + std::to_string(index) +
                    " AND k.\"Product Key\" = '" + key + "'");
    }
};

// Seven products; row 7 (P6) names a picture that is not there.
std::string SevenProducts()
{
    // The header is row 1, so product n stands in row n + 1 and the last one, P6, in row 7.
    // Semicolons separate the fields, and values that contain one are quoted.
    std::string csv = "Product No;Title;Description;Picture;Keywords;Category;Search Groups\n";
    const char* categories[] = {"Pots", "Kettles", "Pots", "Kettles", "Pots", "Pots"};
    for (int i = 1; i <= 6; ++i) {
        const std::string n = std::to_string(i);
        csv += "P" + n + ";Product " + n + ";\"Text of " + n + "; fine\";" + (i == 6 ? "Gone/P6.PNG" : "p" + n + ".png") +
               ";\"copper; item" + n + "\";" + categories[i - 1] + ";\"Sale;Shop\"\n";
    }
    return csv;
}

}  // namespace

TEST_F(ProductImportTest, RowsBecomePagesAndAMissingPictureIsReportedWithItsRowAndKey)
{
    for (int i = 1; i <= 5; ++i)
        drives.write('E', "Sheets/p" + std::to_string(i) + ".png", kPng + std::to_string(i));
    const std::string before = Dump();
    const ImportReport report = Import(SevenProducts());
    EXPECT_EQ(report.Text(), "Row 7 (key P6) partly taken: the picture E:\\Sheets\\Gone\\P6.PNG is not there; the page has no picture in Picture.\n"
                             "Pages added: 6, updated: 0, unchanged: 0, refused: 0.\n");
    // With no Context String column the context string is made from the title: "Product 1" gives
    // Product1.
    EXPECT_EQ(Page("P1"), "Product 1|Product1|Pots|1\n");
    // The browse groups in file order, each page at the end of its category.
    EXPECT_EQ(Rows("SELECT pg.Title FROM \"Page Instances\" pg JOIN \"Browse Groups\" bg ON bg.\"Group ID\" = pg.\"Browse Group ID\" "
                   "WHERE bg.\"Group Name\" = 'Pots' ORDER BY pg.\"Browse Group Position\""),
              "Product 1\nProduct 3\nProduct 5\nProduct 6\n");
    EXPECT_NE(PaneText("P1", 1).find("Text of 1; fine"), std::string::npos);
    EXPECT_EQ(drives.read('D', "Titles/p2.png"), kPng + "2");
    // The pane of P6 is still there with an empty string, which prints as the blank second line.
    EXPECT_EQ(Rows("SELECT pa.EWString FROM \"Imported Products\" k JOIN Panes pa ON pa.\"Page ID\" = k.\"Page ID\" WHERE pa.\"Page Index\" = 3 "
                   "AND k.\"Product Key\" IN ('P2', 'P6') ORDER BY k.\"Product Key\""),
              "{ewl PXIMG,PXIMAGE, !p2.png}\n\n");
    // "copper; item3" is split at the semicolon and the blank after it is dropped.
    EXPECT_EQ(Rows("SELECT kw.Keyword FROM \"Keyword Lookup\" kw JOIN \"Imported Products\" k ON k.\"Page ID\" = kw.\"Page ID\" "
                   "JOIN \"Keyword Groups\" g ON g.\"Group ID\" = kw.\"Group ID\" WHERE k.\"Product Key\" = 'P3' AND g.\"Group Name\" = 'Keywords'"),
              "copper\nitem3\n");
    EXPECT_EQ(Rows("SELECT g.\"Group Name\" FROM \"Search Group Lookup\" l JOIN \"Search Groups\" g ON g.\"Group ID\" = l.\"Group ID\" "
                   "JOIN \"Imported Products\" k ON k.\"Page ID\" = l.\"Page ID\" WHERE k.\"Product Key\" = 'P4' ORDER BY 1"),
              "Sale\nShop\n");

    // One edit: undo gives back every row, redo the import.
    const std::string after = Dump();
    ASSERT_TRUE(title.Undo().Ok());
    EXPECT_EQ(Dump(), before);
    ExpectRelationsHold("after undo");
    ASSERT_TRUE(title.Redo().Ok());
    EXPECT_EQ(Dump(), after);
}

TEST_F(ProductImportTest, RefusedAndPartlyTakenRowsEachHaveALine)
{
    drives.write('E', "Sheets/text.png", "not a picture at all");
    // Commas here and semicolons above: ReadDelimited is given no separator and must find it in
    // the text. The last line is blank; it takes no report line and no count, so 3 added and 3
    // refused account for the six other rows.
    const ImportReport report = Import("Product No,Title,Context String,Picture\n"
                                       "A1,Kettle,Kettle_A1,\n"
                                       "A2,,,\n"
                                       "A1,Again,,\n"
                                       ",No key,,\n"
                                       "A3,Pan,bad context!,text.png\n"
                                       "A4,Pot,Item1,\n"
                                       "\n");
    // Row 4 is refused because of row 2, which keeps the key. Row 5 has no key to print, so its
    // line names the row alone. Row 6 shows that two faults in one row give two lines and still a
    // page.
    EXPECT_EQ(report.Text(),
              "Row 2 (key A1) partly taken: no picture for the pane Picture.\n"
              "Row 3 (key A2) refused: the title is empty.\n"
              "Row 4 (key A1) refused: duplicate key: row 2 has it already.\n"
              "Row 5 refused: no key in the column Product No.\n"
              "Row 6 (key A3) partly taken: the context string \"bad context!\" cannot be used (it takes 1 to 255 letters, digits, \"_\" and \".\"); "
              "the page's context string was made from its title.\n"
              "Row 6 (key A3) partly taken: the file E:\\Sheets\\text.png is not a picture: the player shows BMP, PNG, JPEG and GIF pictures; the page has no picture in Picture.\n"
              "Row 7 (key A4) partly taken: the context string \"Item1\" is used by another page or topic; the page's context string was made from its title.\n"
              "Row 7 (key A4) partly taken: no picture for the pane Picture.\n"
              "Pages added: 3, updated: 0, unchanged: 0, refused: 3.\n");
    EXPECT_EQ(Page("A1"), "Kettle|Kettle_A1||0\n");
    EXPECT_EQ(Page("A3"), "Pan|Pan||0\n");
}

TEST_F(ProductImportTest, AReImportUpdatesByKeyAddsNewKeysListsGoneOnesAndKeepsTheAuthorsEdits)
{
    // Pots gets B at position 1 and C at 2; the browse positions checked later start from here.
    Import("Product No,Title,Description,Category\nA,Kettle,Old kettle,Kettles\nB,Pot,Old pot,Pots\nC,Pan,Old pan,Pots\n");
    // The author writes the Details pane of A (not mapped) and renames B's context string.
    const std::string detailsA = Rows("SELECT pa.\"Topic ID\" FROM \"Imported Products\" k JOIN Panes pa ON pa.\"Page ID\" = k.\"Page ID\" "
                                      "WHERE pa.\"Page Index\" = 2 AND k.\"Product Key\" = 'A'");
    ASSERT_TRUE(title.Do(SetTopicText(std::stoi(detailsA), "{\\rtf1 The author's own words.}")).Ok());
    ASSERT_TRUE(title.Do(RenameContextString(std::stoi(Rows("SELECT \"Page ID\" FROM \"Imported Products\" WHERE \"Product Key\" = 'B'")),
                                             "MyPot")).Ok());

    // A changes its description, B its title, C is missing and D is new: two updates, one page
    // added and one key reported as gone.
    const std::string second = "Product No,Title,Description,Category\nA,Kettle,New kettle,Kettles\nB,Big pot,Old pot,Pots\nD,Lid,A lid,Pots\n";
    const ImportReport report = Import(second);
    EXPECT_EQ(report.Text(), "Key C is no longer in the sheet; its page was kept.\n"
                             "Pages added: 1, updated: 2, unchanged: 0, refused: 0.\n");
    EXPECT_NE(PaneText("A", 1).find("New kettle"), std::string::npos);
    EXPECT_NE(PaneText("A", 2).find("The author's own words."), std::string::npos);
    // The new title does not remake the context string, so MyPot survives. C keeps position 2, and
    // D goes behind it at 3.
    EXPECT_EQ(Page("B"), "Big pot|MyPot|Pots|1\n");
    EXPECT_EQ(Page("C"), "Pan|Pan|Pots|2\n");
    EXPECT_EQ(Page("D"), "Lid|Lid|Pots|3\n");

    // The same sheet again changes nothing and keeps no edit.
    const std::string before = Dump();
    const std::size_t undoDepth = title.History().Index();
    const ImportReport again = Import(second);
    EXPECT_EQ(again.Text(), "Key C is no longer in the sheet; its page was kept.\nPages added: 0, updated: 0, unchanged: 3, refused: 0.\n");
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(title.History().Index(), undoDepth);

    // Asked to, the gone key's page goes.
    const Sheet sheet = ReadDelimited(second);
    ImportOptions options = Options();
    options.RemoveGone = true;
    auto command = std::make_unique<ImportProductsCommand>(sheet, MapByHeaders(sheet.Rows.front(), {"Description"}, "Product No"), options);
    const std::shared_ptr<const ImportReport> removal = command->ReportHandle();
    ASSERT_TRUE(title.Do(std::move(command)).Ok());
    EXPECT_EQ(removal->Removed, 1);
    EXPECT_EQ(Page("C"), "");
    // Page goes through the key's record and would be empty if only that record had gone; this
    // asks for the page itself.
    EXPECT_EQ(Rows("SELECT count(*) FROM \"Page Instances\" WHERE Title = 'Pan'"), "0\n");
    ExpectRelationsHold("after removing the gone page");
}

TEST_F(ProductImportTest, ADryRunReportsButWritesNothing)
{
    drives.write('E', "Sheets/p1.png", kPng);
    const std::string before = Dump();
    Outcome outcome;
    // P1 counts as added although nothing is written: the report tells what a real import would
    // do.
    const ImportReport report = Import("Product No,Title,Picture\nP1,Kettle,p1.png\nP2,,\n", true, &outcome);
    // A dry run comes back as not Ok, even with a full report, and leaves the history at 0. Import
    // therefore makes no check of its own on the outcome of a dry run.
    EXPECT_FALSE(outcome.Ok());
    EXPECT_EQ(report.Text(), "Row 3 (key P2) refused: the title is empty.\nPages added: 1, updated: 0, unchanged: 0, refused: 1.\n");
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(drives.exists('D', "Titles/p1.png"));
    EXPECT_EQ(title.History().Index(), 0u);
}

TEST_F(ProductImportTest, AMapFileGivesFormattedPaneTextsAndABadMapIsRefusedWhole)
{
    std::string error;
    // The doubled backslash puts a backslash and an n into the file, where they mean a line break
    // within the value; a real line break ends the entry. Names in braces are columns, and **
    // marks bold.
    const ImportMap map = ReadMapFile("# shop export\nTitle = {Name}\nKey = SKU\n"
                                      "Description = **{Name}**\\n{Text}\\nPrice: {Price} \xE2\x82\xAC\nKeywords = {Tags}\nKeyword Group = Products\n",
                                      &error);
    EXPECT_EQ(error, "");
    std::string reread;
    EXPECT_EQ(WriteMapFile(ReadMapFile(WriteMapFile(map), &reread)), WriteMapFile(map));
    const Sheet sheet = ReadDelimited("SKU,Name,Text,Price,Tags\n1,Kettle,Shiny {new},12.50,copper\n");
    auto command = std::make_unique<ImportProductsCommand>(sheet, map, Options());
    ASSERT_TRUE(title.Do(std::move(command)).Ok());
    const std::string text = PaneText("1", 1);
    // Braces from a cell are escaped, or RTF would take {new} for a group. The euro sign, three
    // bytes in UTF-8, becomes \'80, its place in code page 1252.
    for (const char* part : {"\\b Kettle\\par", "\\pard\\plain\\fs20 Shiny \\{new\\}\\par", "Price: 12.50 \\'80\\par"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // The map names the group Products; without such an entry the keywords went to the group
    // Keywords, as in the first test.
    EXPECT_EQ(Rows("SELECT g.\"Group Name\", kw.Keyword FROM \"Keyword Lookup\" kw JOIN \"Keyword Groups\" g ON g.\"Group ID\" = kw.\"Group ID\" "
                   "WHERE kw.Keyword = 'copper'"),
              "Products|copper\n");

    const std::string before = Dump();
    // Three separate mistakes: an unknown column in the title, a pane the template lacks and an
    // unknown key column. All must come back in one failure, so the check cannot stop at the
    // first.
    const ImportMap bad = ReadMapFile("Title = {Nmae}\nShelf = {Name}\nKey = Code\n", &error);
    Outcome refused = title.Do(std::make_unique<ImportProductsCommand>(sheet, bad, Options()));
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Failure()->text, "The products cannot be imported:\n"
                                       "The title names the column \"Nmae\", which the sheet has not.\n"
                                       "The template has no pane \"Shelf\".\n"
                                       "The sheet has no key column \"Code\".");
    EXPECT_EQ(Dump(), before);
}

TEST(ImportMappingTest, HeadersMatchLoosely)
{
    // Case, outer blanks, underscores, hyphens and accents do not count in a match, so
    // "Déscription" serves for "description". Spelling does: "Catégorie" comes down to categorie,
    // not category, and column 5 is found rather than 4.
    const SheetRow headers = {"  TITLE ", "context_string", "Déscription", "Search-Groups", "Catégorie", "Category"};
    EXPECT_EQ(FindColumn(headers, "Title"), 0);
    EXPECT_EQ(FindColumn(headers, "Context String"), 1);
    EXPECT_EQ(FindColumn(headers, "description"), 2);
    EXPECT_EQ(FindColumn(headers, "Search Groups"), 3);
    EXPECT_EQ(FindColumn(headers, "Category"), 5);
    EXPECT_EQ(FindColumn(headers, "Details"), -1);
    const ImportMap map = MapByHeaders(headers, {"Description", "Details", "Picture"}, "title");
    // The map keeps the header as the sheet writes it, blanks included, and not the loose form
    // used for matching.
    EXPECT_EQ(map.Title, "{  TITLE }");
    EXPECT_EQ(map.KeyColumn, "  TITLE ");
    // Details and Picture have no column here, so they get no entry.
    ASSERT_EQ(map.Panes.size(), 1u);
    EXPECT_EQ(map.Panes[0].Value, "{Déscription}");
}
