// The spreadsheet readers: encodings, separators and quoting of CSV and TSV
// files; XLSX and ODS as LibreOffice saves them (data/make-fixtures.sh) and
// as made here, with shared and inline strings, number and date formats,
// empty and merged cells and named sheets.
#include "sheets/DelimitedText.h"
#include "sheets/NumberFormat.h"
#include "sheets/ReadSheet.h"
#include "sheets/ZipSheets.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <zip.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Feeds the spreadsheet readers with literal bytes, saved fixtures and packages built in memory,
// and compares the rows that come out. The delimited path is tested step by step, from decoding
// through choosing a separator to splitting, and then as a whole through ReadSheetBytes. For XLSX
// and ODS, Package zips hand-written XML parts, and the bytes go to ReadXlsx, ReadOds or
// ReadSheetBytes. Shown flattens rows into one string, so that a whole sheet can be compared at
// once.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Puts a bar between cells and a line feed after each row, so empty cells show as adjacent bars:
// three empty cells give "||". A line break inside a cell is written as it is and looks like a new
// row.
std::string Shown(const std::vector<SheetRow>& rows)
{
    std::string out;
    for (const SheetRow& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i ? "|" : "") + row[i];
        out += "\n";
    }
    return out;
}

// A ZIP package of the named parts.
std::string Package(const std::vector<std::pair<std::string, std::string>>& parts)
{
    // The folder is deleted when this function returns, so the package has to be read into memory
    // before that.
    QTemporaryDir dir;
    const std::string path = dir.filePath("package.zip").toStdString();
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, text] : parts) {
        // libzip does not copy the buffer, and the final 0 leaves it with the caller; parts must
        // stay alive until zip_close has read it.
        zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
        EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    // The archive is written only here, so reading the file any earlier would miss the parts.
    EXPECT_EQ(zip_close(zip), 0);
    return Bytes(path);
}

std::string Utf16Le(const std::u16string& text)
{
    // Starts with the byte order mark FF FE, then puts the low byte of each unit first: the euro
    // sign, 20AC, becomes AC 20.
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

}  // namespace

TEST(DelimitedTextTest, FindsTheEncoding)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        std::string encoding;
    };
    // The literals are split, or spell e as \x65, where the next letter would otherwise be read as
    // part of the hex escape. The UTF-16BE row passes its length of 8, since its zero bytes would
    // end a C string early.
    const Case cases[] = {
        {"UTF-8 with a BOM", "\xEF\xBB\xBF" "Cr\xC3\xA8me", "Cr\xC3\xA8me", "UTF-8 (BOM)"},
        {"UTF-8 without", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65", "UTF-8"},
        {"UTF-16LE as Excel saves Unicode text", Utf16Le(u"Cr\u00e8me\t\u20ac"), "Cr\xC3\xA8me\t\xE2\x82\xAC", "UTF-16LE"},
        {"UTF-16BE", std::string("\xFE\xFF\0C\0r\0\xE8", 8), "Cr\xC3\xA8", "UTF-16BE"},
        // Latin-1 text as Windows writes it, with the euro sign and curly quotes of 1252.
        {"Windows-1252", "Cr\xE8me br\xFBl\xE9\x65 \x80 3 \x93neu\x94", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xE2\x82\xAC 3 \xE2\x80\x9Cneu\xE2\x80\x9D",
         "Windows-1252"},
        {"plain ASCII", "Name,Price", "Name,Price", "UTF-8"},
    };
    for (const Case& c : cases) {
        const DecodedText decoded = DecodeText(c.bytes);
        EXPECT_EQ(decoded.Utf8, c.text) << c.name;
        EXPECT_EQ(decoded.Encoding, c.encoding) << c.name;
    }
    // Cyrillic in Windows-1251 is told from Latin text by the guess.
    const std::string cyrillic = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE \xF2\xE5\xEA\xF1\xF2 \xED\xE0 \xF0\xF3\xF1\xF1\xEA\xEE\xEC "
                                 "\xFF\xE7\xFB\xEA\xE5, \xEA\xEE\xF2\xEE\xF0\xFB\xE9 \xEC\xFB \xF7\xE8\xF2\xE0\xE5\xEC.";
    // The sample has no byte order mark and is not valid UTF-8 either: CF opens a two-byte
    // sequence, but F0 cannot continue one.
    const DecodedText decoded = DecodeText(cyrillic);
    EXPECT_EQ(decoded.Encoding, "WINDOWS-1251");
    // Twelve bytes are the first six letters, as Cyrillic letters take two bytes each in UTF-8.
    EXPECT_EQ(decoded.Utf8.substr(0, 12), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
}

TEST(DelimitedTextTest, ChoosesTheSeparatorFromTheFirstLinesTogether)
{
    struct Case {
        const char* name;
        std::string text;
        char separator;
    };
    // In the decimal comma row the semicolon appears on all three lines, the comma only on the two
    // below the header. In the quoted row semicolons outnumber commas, but none stands outside
    // quotes. With no separator at all, the answer is the comma.
    const Case cases[] = {
        {"comma", "Name,Price\nKettle,12\nPot,3\n", ','},
        {"semicolon, decimal commas in the cells", "Name;Price\nKettle;12,50\nPot;3,25\n", ';'},
        {"tab", "Name\tDescription\nKettle\tBig, round\nPot\tSmall\n", '\t'},
        {"pipe", "Name|Price|Stock\nKettle|12|3\n", '|'},
        // The header alone has one comma; the lines below say semicolon.
        {"a header with a comma", "Name, brand;Price\nKettle;12\nPot;3\nPan;4\n", ';'},
        {"separators inside quotes do not count", "\"a;b;c\",x\n\"d;e;f\",y\n", ','},
        {"one column", "Name\nKettle\n", ','},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseSeparator(c.text), c.separator) << c.name;
}

TEST(DelimitedTextTest, SplitsQuotedFieldsWithSeparatorsQuotesAndLineBreaks)
{
    struct Case {
        const char* name;
        std::string text;
        char separator;
        std::string rows;  // as Shown writes them
    };
    // A line break at the end of the text opens no further row, while a separator at the end of a
    // line does open one more empty cell. A quote has its special meaning only at the start of a
    // field, so the inch mark in 5" stays. CRLF inside quotes comes out as a single line feed.
    const Case cases[] = {
        {"plain", "a,b\nc,d\n", ',', "a|b\nc|d\n"},
        {"CRLF and no last line break", "a,b\r\nc,d", ',', "a|b\nc|d\n"},
        {"separator in quotes", "\"a,b\",c\n", ',', "a,b|c\n"},
        {"doubled quotes", "\"say \"\"hi\"\"\",x\n", ',', "say \"hi\"|x\n"},
        {"line break in quotes", "\"two\r\nlines\",x\ny,z\n", ',', "two\nlines|x\ny|z\n"},
        {"empty fields", ",,\n\"\",x,\n", ',', "||\n|x|\n"},
        {"quote inside an unquoted field", "5\" pan,x\n", ',', "5\" pan|x\n"},
        {"semicolon", "a;\"b;c\"\n", ';', "a|b;c\n"},
        {"unclosed quote keeps the rest", "a,\"open\nstill", ',', "a|open\nstill\n"},
        {"a blank line stays a row", "a\n\nb\n", ',', "a\n\nb\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shown(SplitDelimited(c.text, c.separator)), c.rows) << c.name;
}

TEST(DelimitedTextTest, ReadsAWholeFileAndATsvByItsName)
{
    const Sheet sheet = ReadSheetBytes("\xEF\xBB\xBFName;Price\r\n\"Kettle; big\";12,5\r\n", "shop.csv");
    EXPECT_EQ(sheet.Error, "");
    EXPECT_EQ(sheet.Separator, ';');
    // The first cell must be "Name" without the byte order mark in front of it, and the quoted
    // semicolon must not split "Kettle; big".
    EXPECT_EQ(Shown(sheet.Rows), "Name|Price\nKettle; big|12,5\n");
    // A .tsv file is split at tabs even when its text has more commas.
    const Sheet tsv = ReadSheetBytes("a,b,c\td\n", "shop.tsv");
    EXPECT_EQ(Shown(tsv.Rows), "a,b,c|d\n");
}

TEST(NumberFormatTest, ShowsNumbersAsTheirFormatShowsThem)
{
    struct Case {
        double value;
        const char* code;
        const char* shown;
    };
    // Dates are day counts with the time as the fraction: .75 of a day is 18:00. Day 1 is 1
    // January 1900, yet day 61 is 1 March, because Excel's calendar counts a 29 February 1900 that
    // never existed. A second section after a semicolon formats negative numbers without adding a
    // minus, so -3.5 gives "(3.50)".
    const Case cases[] = {
        {12.5, "General", "12.5"},      {30, "", "30"},
        {1234.5, "0.00", "1234.50"},    {1234.5, "#,##0.00", "1,234.50"},
        {1234567, "#,##0", "1,234,567"}, {0.125, "0.0%", "12.5%"},
        {-3.5, "0.00", "-3.50"},        {-3.5, "0.00;(0.00)", "(3.50)"},
        {9.99, "\"$\"#,##0.00", "$9.99"}, {9.99, "#,##0.00\\ \"EUR\"", "9.99 EUR"},
        {9.99, "[$\xE2\x82\xAC-407] #,##0.00", "\xE2\x82\xAC 9.99"},
        {45356, "yyyy\\-mm\\-dd", "2024-03-05"}, {45356, "m/d/yyyy", "3/5/2024"},
        {45356, "d-mmm-yy", "5-Mar-24"},  {45356, "dd.mm.yyyy", "05.03.2024"},
        {45356.75, "yyyy-mm-dd hh:mm", "2024-03-05 18:00"}, {0.5, "h:mm AM/PM", "12:00 PM"},
        {1, "yyyy-mm-dd", "1900-01-01"}, {61, "yyyy-mm-dd", "1900-03-01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, c.code), c.shown) << c.value << " as " << c.code;
    // The third argument selects the calendar that starts at 1 January 1904, where that date is
    // day 0.
    EXPECT_EQ(FormatNumber(0, "yyyy-mm-dd", true), "1904-01-01");
    // A control byte inside a workbook's code is dropped, not taken for a literal of its own.
    EXPECT_EQ(FormatNumber(45356, std::string("yyyy\x01-mm"), false), "2024-03");
    // A stored value that is no number (NaN from a damaged file) shows as the error it is.
    EXPECT_EQ(FormatNumber(std::nan(""), "yyyy-mm-dd"), "#NUM!");
}

TEST(ZipSheetsTest, ReadsTheWorkbooksLibreOfficeSaves)
{
    // The same sheet three ways: CSV, and XLSX and ODS saved from it.
    const std::string expected = "Product No|Title|Description|Price|Added\n"
                                 "K-1|Copper Kettle|Hand-made, 1.5 l|12.5|2024-03-05\n"
                                 "K-2|Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 set|Four \"ramekins\"\nand a torch|30|2024-12-31\n"
                                 "K-3|Empty price\n";
    for (const char* file : {"products.csv", "products.xlsx", "products.ods"}) {
        const Sheet sheet = ReadSheetFile(std::string(SHEETS_DATA) + "/" + file);
        ASSERT_EQ(sheet.Error, "") << file;
        // The workbooks give two cells for K-3, as empty cells at the end of a row are left out.
        // The CSV spells out three more, so the expected text loses its last line feed and gets
        // "|||" and a line feed instead.
        std::string shown = Shown(sheet.Rows);
        // The CSV's last row has its empty cells written out.
        if (std::string(file) == "products.csv")
            EXPECT_EQ(shown, expected.substr(0, expected.size() - 1) + "|||\n") << file;
        else
            EXPECT_EQ(shown, expected) << file;
    }
}

TEST(ZipSheetsTest, XlsxStringsNumbersMergesAndNamedSheets)
{
    const std::string workbook =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr/><sheets>"
        "<sheet name=\"Notes\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Products\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
    // One target is relative to the xl folder and the other starts at the package root; both forms
    // have to lead to their part.
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Target=\"worksheets/notes.xml\"/><Relationship Id=\"rId2\" Target=\"/xl/worksheets/goods.xml\"/></Relationships>";
    // Cells refer to these strings by position from 0. String 1 joins its two runs to "Big Kettle"
    // and leaves out the phonetic text in rPh; string 2 keeps its trailing space.
    const std::string shared = "<sst><si><t>Name</t></si><si><r><t>Big </t></r><r><t>Kettle</t></r><rPh><t>XX</t></rPh></si>"
                               "<si><t xml:space=\"preserve\">Price </t></si></sst>";
    // A cell's s attribute is a position in cellXfs, not a format number. Style 1 leads to format
    // 170, which turns 12.5 into "12.50"; style 2 leads to format 14, a built-in date format that
    // needs no numFmt entry.
    const std::string styles = "<styleSheet><numFmts><numFmt numFmtId=\"170\" formatCode=\"0.00\"/></numFmts>"
                               "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"170\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
    // B2:C3 merged; row 3 has a gap before D; a boolean, an inline string, a formula's string.
    const std::string goods =
        "<worksheet><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>2</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>Note</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" s=\"1\"><v>12.5</v></c><c r=\"D2\" t=\"b\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"str\"><f>A1</f><v>Name</v></c><c r=\"D3\" s=\"2\"><v>45356</v></c></row>"
        "<row r=\"5\"><c r=\"A5\"/></row>"
        "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B2:C3\"/></mergeCells></worksheet>";
    const std::string notes = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>only notes</t></is></c></row></sheetData></worksheet>";
    const std::string xlsx = Package({{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels},
                                      {"xl/sharedStrings.xml", shared}, {"xl/styles.xml", styles},
                                      {"xl/worksheets/notes.xml", notes}, {"xl/worksheets/goods.xml", goods}});
    EXPECT_EQ(Shown(ReadXlsx(xlsx).Rows), "only notes\n");
    // The lower-case name finds the sheet "Products", so names match without regard to case.
    const Sheet sheet = ReadXlsx(xlsx, "products");
    ASSERT_EQ(sheet.Error, "");
    // The value of B2 fills all four merged cells, which puts D2 and D3 in the fourth column. A3
    // shows the stored result of its formula, not the formula. Row 4 is absent and row 5 holds
    // only an empty cell, so the sheet ends after row 3.
    EXPECT_EQ(Shown(sheet.Rows), "Name|Price |Note\nBig Kettle|12.50|12.50|TRUE\nName|12.50|12.50|3/5/2024\n");
    EXPECT_EQ(ReadXlsx(xlsx, "Stock").Error, "The workbook has no sheet \"Stock\" (it has \"Notes\", \"Products\").");
}

TEST(ZipSheetsTest, OdsRepeatsSpansAndNamedSheets)
{
    // The last row element repeats 1024 empty cells 1048570 times, over a billion cells if they
    // were expanded; the reader has to drop them.
    const std::string content =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
        "<office:body><office:spreadsheet>"
        "<table:table table:name=\"Empty\"/>"
        "<table:table table:name=\"Goods\">"
        "<table:table-row><table:table-cell><text:p>Name</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"2\"><text:p>x</text:p></table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell table:number-columns-spanned=\"2\" table:number-rows-spanned=\"2\" office:value-type=\"float\" office:value=\"3.5\">"
        "<text:p>3,50<text:s text:c=\"2\"/>\xE2\x82\xAC</text:p><text:p>second line</text:p></table:table-cell><table:covered-table-cell/></table:table-row>"
        "<table:table-row><table:covered-table-cell table:number-columns-repeated=\"2\"/><table:table-cell><text:p>c</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
        "</table:table></office:spreadsheet></office:body></office:document-content>";
    const std::string ods = Package({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
    const Sheet sheet = ReadOds(ods, "goods");
    ASSERT_EQ(sheet.Error, "");
    // The cell shows its text, not the office:value of 3.5. The text:s element stands for two
    // spaces, and the two paragraphs are joined by a line feed.
    const std::string cell = "3,50  \xE2\x82\xAC\nsecond line";
    // The spanned cell fills two columns in two rows. The covered cells keep their places, so "c"
    // lands in the third column.
    EXPECT_EQ(Shown(sheet.Rows), "Name|x|x\n" + cell + "|" + cell + "\n" + cell + "|" + cell + "|c\n");
    // Without a name the first sheet is read, here one without rows.
    const Sheet first = ReadSheetBytes(ods, "goods.ods");
    EXPECT_EQ(first.Error, "");
    EXPECT_EQ(Shown(first.Rows), "");
    EXPECT_EQ(ReadOds(ods, "Stock").Error, "The spreadsheet has no sheet \"Stock\" (it has \"Empty\", \"Goods\").");
}

TEST(ZipSheetsTest, RefusesWhatIsNotAWorkbook)
{
    EXPECT_EQ(ReadXlsx("not a zip").Error, "The file is not an XLSX workbook (it is not a ZIP package).");
    // Each reader gets a package holding the other format's main part, so being a ZIP file is not
    // enough to pass.
    EXPECT_EQ(ReadXlsx(Package({{"content.xml", "<x/>"}})).Error, "The file is not an XLSX workbook (it has no xl/workbook.xml).");
    EXPECT_EQ(ReadOds(Package({{"xl/workbook.xml", "<x/>"}})).Error, "The file is not an ODS spreadsheet (it has no content.xml).");
    // Only the presence of an error is checked here, not its wording.
    EXPECT_NE(ReadSheetFile("/nonexistent/products.csv").Error, "");
}
