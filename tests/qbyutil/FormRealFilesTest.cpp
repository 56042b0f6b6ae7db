// Form-file lines as the designer writes them in real projects, which the
// routines once refused or changed: indexes of two numbers, literals written
// on systems in other languages, booleans and the order of added lines,
// forms of version 2.
#include "FormFixtures.h"
#include "forms/FormFile.h"
#include "qbyutil/qbyutil.h"

#include "support/TestDrives.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Gives the value as the routine hands it out, so a quoted literal keeps its quotes. A failed
// lookup becomes nullopt, which makes a comparison with an expected text fail instead of reading a
// null address.
std::optional<std::string> Get(int32_t form, const char* cls, const char* control, const char* property)
{
    const char* address = nullptr;
    int32_t length = 0;
    if (!FormGetProperty(form, cls, control, property, &address, &length))
        return std::nullopt;
    // Copied by length into a string of its own, so a value can still be compared after later
    // calls on the form.
    return std::string(address, static_cast<size_t>(length));
}

// Streamed into assertions, which evaluate it only when they fail, so it is asked for right after
// the call that went wrong. If no address comes back the message is just empty.
std::string ErrorText()
{
    const char* address = nullptr;
    int32_t length = 0;
    FormLastError(&address, &length);
    return address ? std::string(address, static_cast<size_t>(length)) : std::string();
}

// text with the first occurrence of before replaced by after.
std::string Replaced(const std::string& text, const std::string& before, const std::string& after)
{
    // Only the first match is replaced, so a search text has to hold enough of its surroundings to
    // hit the intended line. A missing match throws, so that a changed fixture stops the test
    // instead of leaving the expected text silently unaltered.
    const size_t at = text.find(before);
    if (at == std::string::npos)
        throw std::runtime_error("fixture has no " + before);
    return text.substr(0, at) + after + text.substr(at + before.size());
}

// A chart control keeping its data grid as properties of two indexes, a
// grid control of a project written on a Spanish system, a label whose
// caption holds DEL.
std::string ChartForm()
{
    // The caption's literal is split after \x7F because a hexadecimal escape takes in every hex
    // digit that follows, and B is one. The Cell line has to stay last in the chart's block, since
    // a test expects an added property right behind it.
    return CrLf("VERSION 5.00\n"
                "Object = \"{6A1F3C20-5B7E-11D2-9C41-00A0C9D8E2F1}#1.0#0\"; \"CHARTS.OCX\"\n"
                "Object = \"{6A1F3C21-5B7E-11D2-9C41-00A0C9D8E2F1}#2.1#0\"; \"VISTAS.OCX\"\n"
                "Begin VB.Form frmVentas \n"
                "   Caption         =   \"Ventas\"\n"
                "   ClientHeight    =   4200\n"
                "   Begin ChartLib.Chart chtVentas \n"
                "      Height          =   2400\n"
                "      _Version        =   65536\n"
                "      GraphData[0,0]  =   0\n"
                "      GraphData[0,1]  =   12\n"
                "      GraphData[1,0]  =   7\n"
                "      Cell(2,10)      =   \"x\"\n"
                "   End\n"
                "   Begin Vistas.Rejilla rejArticulos \n"
                "      Height          =   1800\n"
                "      FontSize        =   8,25\n"
                "      ViewColumnCaptionWidth=   1620,284\n"
                "   End\n"
                "   Begin VB.Label lblMarca \n"
                "      Caption         =   \"A\x7F" "B\"\n"
                "      Height          =   255\n"
                "   End\n"
                "End\n"
                "Attribute VB_Name = \"frmVentas\"\n");
}

// Each test gets a new fixture object and with it its own drives, holding a freshly written form,
// so changes made by one test don't reach the next.
class FormRealFiles : public ::testing::Test {
protected:
    void SetUp() override { drives.write('E', "Ventas/frmVentas.frm", ChartForm()); }
    std::string FormBytes() const { return drives.read('E', "Ventas/frmVentas.frm"); }

    TestDrives drives;
    // The same file that SetUp writes, spelled as the path the form routines are given.
    const char* path = "E:\\Ventas\\frmVentas.frm";
};

}  // namespace

TEST_F(FormRealFiles, IndexesOfTwoNumbersAreReadAndSet)
{
    // An index may have several digits, and may stand on an inner part of a dotted name as well as
    // on the last.
    for (const char* name : {"GraphData[0,0]", "GraphData[12,3]", "Cell(2,10)", "Tab(0).Control(1,2)"})
        EXPECT_TRUE(IsFormPropertyName(name)) << name;
    // Both numbers must be there, with one comma and no blank between them.
    for (const char* name : {"GraphData[0,]", "GraphData[,0]", "GraphData[0,,1]", "Cell(,)", "Cell(1 ,2)"})
        EXPECT_FALSE(IsFormPropertyName(name)) << name;

    const int32_t form = FormOpen(path);
    ASSERT_GT(form, 0) << ErrorText();
    EXPECT_EQ(Get(form, "ChartLib.Chart", "chtVentas", "GraphData[0,1]"), "12");
    // Asked for in lower case although the file has GraphData: the case of a property name doesn't
    // matter.
    EXPECT_EQ(Get(form, "ChartLib.Chart", "chtVentas", "graphdata[1,0]"), "7");
    EXPECT_EQ(Get(form, "ChartLib.Chart", "chtVentas", "Cell(2,10)"), "\"x\"");
    ASSERT_EQ(FormSetProperty(form, "ChartLib.Chart", "chtVentas", "GraphData[1,0]", "9"), 1) << ErrorText();
    // The form has no line for [1,1] yet, so this adds one, while the call before it changes a
    // line that exists.
    ASSERT_EQ(FormSetProperty(form, "ChartLib.Chart", "chtVentas", "GraphData[1,1]", "4"), 1) << ErrorText();
    ASSERT_EQ(FormClose(form), 1);
    // The new line goes after the last property of the control, behind Cell(2,10), and not next to
    // the other GraphData lines. Names are padded to 16 columns before the equals sign:
    // GraphData[1,1] has 14 characters and gets two blanks.
    EXPECT_EQ(FormBytes(), Replaced(ChartForm(), "      GraphData[1,0]  =   7\r\n      Cell(2,10)      =   \"x\"\r\n",
                                    "      GraphData[1,0]  =   9\r\n      Cell(2,10)      =   \"x\"\r\n"
                                    "      GraphData[1,1]  =   4\r\n"));
}

TEST_F(FormRealFiles, LiteralsSetBackAsTheyReadLeaveTheirLines)
{
    struct Case {
        const char* className;
        const char* control;
        const char* property;
    };
    // Picked for their unusual spelling: a decimal comma, a name too long for the padding so that
    // the equals sign follows it directly, a DEL character inside quotes, and a name with two
    // indexes.
    const Case cases[] = {
        {"Vistas.Rejilla", "rejArticulos", "FontSize"},
        {"Vistas.Rejilla", "rejArticulos", "ViewColumnCaptionWidth"},
        {"VB.Label", "lblMarca", "Caption"},
        {"ChartLib.Chart", "chtVentas", "GraphData[0,0]"},
    };
    const int32_t form = FormOpen(path);
    ASSERT_GT(form, 0) << ErrorText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        const std::optional<std::string> value = Get(form, c.className, c.control, c.property);
        // Stops here when the property isn't found, as the lines below dereference the value.
        ASSERT_TRUE(value);
        EXPECT_TRUE(IsFormLiteral(*value));
        ASSERT_EQ(FormSetProperty(form, c.className, c.control, c.property, value->c_str()), 1);
        EXPECT_EQ(Get(form, c.className, c.control, c.property), value);
    }
    ASSERT_EQ(FormClose(form), 1);
    // The whole file is compared, so a literal written anew with other spacing or with a point for
    // the comma would show up, even if it still read as the same value.
    EXPECT_EQ(FormBytes(), ChartForm());
    EXPECT_FALSE(drives.exists('E', "Ventas/frmVentas.frx")) << "nothing went to a side file";
}

TEST_F(FormRealFiles, ANumberWithADecimalCommaIsWrittenAsANumber)
{
    // A decimal comma needs digits on both sides and may occur once; a sign and an exponent are
    // allowed. The last two cases differ only in their quotes: DEL is accepted within a quoted
    // text, while bare text is no literal.
    const struct {
        const char* value;
        bool literal;
    } cases[] = {{"8,25", true}, {"-1620,284", true}, {"9,75E2", true}, {"8,", false}, {",5", false}, {"8,25,1", false},
                 {"\"a\x7F\"", true}, {"a\x7F", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsFormLiteral(c.value), c.literal) << c.value;

    const int32_t form = FormOpen(path);
    ASSERT_GT(form, 0);
    // Given without quotes and expected without them in the file: the value counts as a number,
    // not as a text to be quoted.
    ASSERT_EQ(FormSetProperty(form, "Vistas.Rejilla", "rejArticulos", "FontSize", "9,75"), 1);
    ASSERT_EQ(FormClose(form), 1);
    EXPECT_EQ(FormBytes(), Replaced(ChartForm(), "=   8,25\r\n", "=   9,75\r\n"));
}

TEST(FormRealFilesShop, ATextSetBackAsItReadsKeepsItsRecord)
{
    TestDrives drives;
    drives.write('E', "Shop/frmShop.frm", ShopForm());
    drives.write('E', "Shop/frmShop.frx", ShopSideFile());
    const int32_t form = FormOpen("E:\\Shop\\frmShop.frm");
    ASSERT_GT(form, 0);
    // The value is the bare text, without the surrounding quotes of a literal, unlike the captions
    // set elsewhere.
    ASSERT_EQ(FormSetProperty(form, "VB.Label", "lblNote", "Caption", kShopNote.c_str()), 1);
    ASSERT_EQ(FormClose(form), 1);
    // The caption must still point to 0014 and the side file must keep its 84 bytes. A second copy
    // of the note appended there would start at 0054 and change both files.
    EXPECT_EQ(drives.read('E', "Shop/frmShop.frm"), ShopForm());
    EXPECT_EQ(drives.read('E', "Shop/frmShop.frx"), ShopSideFile());
}

TEST(FormRealFilesShop, BooleansAndAddedLinesAreWrittenAsTheDesignerWritesThem)
{
    TestDrives drives;
    drives.write('E', "Shop/frmShop.frm", ShopForm());
    drives.write('E', "Shop/frmShop.frx", ShopSideFile());
    const int32_t form = FormOpen("E:\\Shop\\frmShop.frm");
    ASSERT_GT(form, 0);
    struct Set {
        const char* className;
        const char* control;
        const char* property;
        const char* value;
    };
    // Elements of a control array are addressed by their Index in parentheses, and a line within a
    // property group by group and name with a dot. Booleans are passed as bare 0 or -1, to check
    // that the routine adds the remark itself.
    const Set sets[] = {
        {"VB.CommandButton", "cmdGo(1)", "Visible", "0"},       // between Top and Width
        {"VB.CommandButton", "cmdGo(1)", "Enabled", "-1"},      // between Caption and Height
        {"VB.Menu", "mnuRecentItem(1)", "Visible", "-1"},       // its line replaced
        {"VB.Form", "frmShop", "KeyPreview", "0"},
        {"VB.Form", "frmShop", "BorderStyle", "3  'Fixed Dialog"},   // before Caption
        {"VB.Form", "frmShop", "LinkTopic", "\"frmShop\""},     // after the Font group and Icon
        {"VB.Form", "frmShop", "Font.Italic", "-1"},            // the group's line
        {"VB.Frame", "fraTools", "Tag", "\"t\""},               // between TabIndex and Top
        {"MSComctlLib.ListView", "lvwItems", "HideSelection", "0"},  // a library's: after its last
    };
    for (const Set& s : sets)
        ASSERT_EQ(FormSetProperty(form, s.className, s.control, s.property, s.value), 1) << s.property;
    // The value already reads back with its remark while the form is still open, before anything
    // is compared on the drive.
    EXPECT_EQ(Get(form, "VB.CommandButton", "cmdGo(1)", "Visible"), "0   'False");
    ASSERT_EQ(FormClose(form), 1);

    // The expected text is built step by step, each search running over the result of the one
    // before. A new line must therefore not contain what a later search looks for.
    std::string expected = ShopForm();
    // Both buttons have the same Top and Width. The two End lines in a row, the button's and then
    // the frame's, single out the second, since the first button's End is followed by another
    // Begin.
    expected = Replaced(expected, "         Top             =   240\r\n         Width           =   855\r\n      End\r\n   End\r\n",
                        "         Top             =   240\r\n         Visible         =   0   'False\r\n"
                        "         Width           =   855\r\n      End\r\n   End\r\n");
    expected = Replaced(expected, "         Caption         =   \"&Stop\"\r\n",
                        "         Caption         =   \"&Stop\"\r\n         Enabled         =   -1  'True\r\n");
    // Twelve blanks of indentation keep this search off the Visible line just added to the button,
    // which has nine and stands earlier in the text.
    expected = Replaced(expected, "            Visible         =   0   'False\r\n", "            Visible         =   -1  'True\r\n");
    // LinkTopic falls in alphabetical order between KeyPreview and NegotiateToolbars, so both
    // changes to the form meet here and are replaced as one.
    expected = Replaced(expected, "   KeyPreview      =   -1  'True\r\n",
                        "   KeyPreview      =   0   'False\r\n   LinkTopic       =   \"frmShop\"\r\n");
    expected = Replaced(expected, "   Caption         =   \"Shop \"\"Deluxe",
                        "   BorderStyle     =   3  'Fixed Dialog\r\n   Caption         =   \"Shop \"\"Deluxe");
    // Six blanks match the form's own font group; the list view's Italic line is indented by nine
    // and must stay as it is.
    expected = Replaced(expected, "      Italic          =   0   'False\r\n", "      Italic          =   -1  'True\r\n");
    expected = Replaced(expected, "      TabIndex        =   0\r\n      Top             =   120\r\n",
                        "      TabIndex        =   0\r\n      Tag             =   \"t\"\r\n      Top             =   120\r\n");
    // Alphabetical order would put HideSelection further up, but for a library's control the added
    // line follows the last one, here NumItems.
    expected = Replaced(expected, "      NumItems        =   0\r\n",
                        "      NumItems        =   0\r\n      HideSelection   =   0   'False\r\n");
    EXPECT_EQ(drives.read('E', "Shop/frmShop.frm"), expected);
}

namespace {

// A form as the designer's version 2 wrote it: classes without library, code
// straight after the form.
std::string OldForm()
{
    // The End inside the Sub is a statement and must not be taken for the end of a block, although
    // no Attribute lines part the code from the form. The icon's reference has no quotes, unlike
    // in the version 5 fixture.
    return CrLf("VERSION 2.00\n"
                "Begin Form frmAlt \n"
                "   Caption         =   \"Alter Laden\"\n"
                "   ClientHeight    =   3000\n"
                "   FontBold        =   -1  'True\n"
                "   Icon            =   ALT.FRX:0000\n"
                "   Begin CommandButton cmdOK \n"
                "      Caption         =   \"OK\"\n"
                "      Height          =   375\n"
                "      Left            =   120\n"
                "      Top             =   240\n"
                "   End\n"
                "   Begin Menu mnuDatei \n"
                "      Caption         =   \"&Datei\"\n"
                "      Begin Menu mnuEnde \n"
                "         Caption         =   \"&Ende\"\n"
                "      End\n"
                "   End\n"
                "End\n"
                "Sub cmdOK_Click ()\n"
                "    End\n"
                "End Sub\n");
}

}  // namespace

TEST(FormRealFilesOld, FormsOfVersion2AreReadSetAndKeptByteForByte)
{
    const std::optional<FormDocument> doc = ParseFormFile(OldForm());
    ASSERT_TRUE(doc);
    // Nested blocks count as well: the form, the button, the menu and the item within it.
    EXPECT_EQ(doc->blocks.size(), 4u);
    EXPECT_EQ(FormFileBytes(*doc), OldForm());

    TestDrives drives;
    // Only the form is written, not the ALT.FRX its icon refers to: opening, setting and closing
    // have to work without that file, and the reference has to stay.
    drives.write('E', "Alt/frmAlt.frm", OldForm());
    int32_t form = FormOpen("E:\\Alt\\frmAlt.frm");
    ASSERT_GT(form, 0) << ErrorText();
    // The file says just Form, yet the class is found both with the VB library in front and
    // without it.
    EXPECT_EQ(Get(form, "VB.Form", "frmAlt", "Caption"), "\"Alter Laden\"");
    EXPECT_EQ(Get(form, "Form", "frmAlt", "FontBold"), "-1  'True");
    EXPECT_EQ(Get(form, "VB.CommandButton", "cmdOK", "Left"), "120");
    EXPECT_EQ(Get(form, "VB.Menu", "mnuEnde", "Caption"), "\"&Ende\"");
    // The control and the property exist, but the class is another one, so nothing is found.
    EXPECT_FALSE(Get(form, "VB.Label", "cmdOK", "Left"));
    ASSERT_EQ(FormClose(form), 1);
    // Opening, reading and closing without a change must leave the file as it was, byte for byte.
    EXPECT_EQ(drives.read('E', "Alt/frmAlt.frm"), OldForm());

    form = FormOpen("E:\\Alt\\frmAlt.frm");
    ASSERT_GT(form, 0);
    ASSERT_EQ(FormSetProperty(form, "VB.CommandButton", "cmdOK", "Left", "240"), 1);
    // The item has only a Caption, so the new line goes after it. The remark behind the boolean is
    // expected in a version 2 form too.
    ASSERT_EQ(FormSetProperty(form, "VB.Menu", "mnuEnde", "Visible", "0"), 1);
    ASSERT_EQ(FormClose(form), 1);
    std::string expected = Replaced(OldForm(), "      Left            =   120\r\n", "      Left            =   240\r\n");
    expected = Replaced(expected, "         Caption         =   \"&Ende\"\r\n",
                        "         Caption         =   \"&Ende\"\r\n         Visible         =   0   'False\r\n");
    EXPECT_EQ(drives.read('E', "Alt/frmAlt.frm"), expected);

    // A form of version 5 still names every class with its library.
    EXPECT_FALSE(ParseFormFile(Replaced(OldForm(), "VERSION 2.00", "VERSION 5.00")));
}
