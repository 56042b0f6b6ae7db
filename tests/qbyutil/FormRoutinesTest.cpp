// The form-file routines of the authoring library, through its C interface.
#include "forms/FormFile.h"
#include "FormFixtures.h"
#include "qbyutil/qbyutil.h"

#include "support/TestDrives.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace {

// Holds one copy of the library's last error, so that a test can check the number and search the
// text for the name or line it should mention.
struct Error {
    int number;
    std::string text;
};

// The text is copied out by address and length, so the result does not depend on a terminator or
// on the library's buffer staying unchanged. A null address gives an empty text.
Error LastError()
{
    const char* address = nullptr;
    int32_t length = 0;
    const int number = FormLastError(&address, &length);
    return {number, address ? std::string(address, static_cast<size_t>(length)) : std::string()};
}

// A failed lookup gives nullopt, which keeps it apart from a property whose text is empty. Callers
// that expect a failure read LastError directly afterwards, before another library call can
// replace it.
std::optional<std::string> Get(int32_t form, const char* cls, const char* control, const char* property)
{
    // Both outputs start with values that no failure may leave behind. If they started as null and
    // 0, a failing call that never touched them would pass the two checks below.
    const char* address = reinterpret_cast<const char*>(1);
    int32_t length = -1;
    if (!FormGetProperty(form, cls, control, property, &address, &length)) {
        EXPECT_EQ(address, nullptr);
        EXPECT_EQ(length, 0);
        return std::nullopt;
    }
    return std::string(address, static_cast<size_t>(length));
}

// The form with the line that starts with `before` (its n-th occurrence, 0-based)
// changed to `after`: what an edit of one line must leave.
std::string WithLine(const std::string& form, const std::string& before, const std::string& after, int occurrence = 0)
{
    size_t pos = 0;
    for (int i = 0; i <= occurrence; ++i) {
        // Each further search starts one character after the last hit. The match may begin
        // anywhere in a line, so `before` needs enough text, often including a line end, to single
        // out the wanted place.
        pos = form.find(before, i ? pos + 1 : 0);
        if (pos == std::string::npos)
            throw std::runtime_error("fixture has no line " + before);
    }
    // Only `before` itself is replaced. To insert a line after an existing one, callers therefore
    // repeat the old line at the start of `after`.
    return form.substr(0, pos) + after + form.substr(pos + before.size());
}

// Google Test builds a new fixture object for each test, so every test gets its own drives and may
// edit, spoil or lock the form without affecting the next one.
class FormRoutines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form and its side file lie in the same folder, because the form's references name
        // the side file without a path.
        drives.write('E', "Shop Player/frmShop.frm", ShopForm());
        drives.write('E', "Shop Player/frmShop.frx", ShopSideFile());
    }
    std::string FormBytes() const { return drives.read('E', "Shop Player/frmShop.frm"); }
    std::string SideBytes() const { return drives.read('E', "Shop Player/frmShop.frx"); }

    TestDrives drives;
    // This is the Windows spelling of the file that SetUp writes on drive E. The two must be
    // changed together, or FormBytes would read a different file from the one the library opens.
    const char* path = "E:\\Shop Player\\frmShop.frm";
};

// `expected` is the raw value as it stands after the equals sign, with its quotes, doubled inner
// quotes and trailing comment such as 'False.
struct ReadCase {
    const char* className;
    const char* control;
    const char* property;
    const char* expected;
};

}  // namespace

TEST_F(FormRoutines, ReadsEveryKindOfPropertyAsTheFileHoldsIt)
{
    // An index in brackets picks one element of a control array, and a dotted name such as
    // Font.Size reaches into a property group. The Icon reference comes back unchanged because it
    // points to binary data, unlike the text reference with a dollar sign checked after the loop.
    const ReadCase cases[] = {
        {"VB.Form", "frmShop", "Caption", "\"Shop \"\"Deluxe\"\" Viewer\""},
        {"VB.Form", "frmShop", "StartUpPosition", "3  'Windows Default"},
        {"VB.Form", "frmShop", "NegotiateToolbars", "0   'False"},
        {"VB.Form", "frmShop", "Icon", "\"frmShop.frx\":0000"},
        {"VB.Form", "frmShop", "Font.Name", "\"Arial\""},
        {"VB.Form", "frmShop", "Font.Size", "8.25"},
        {"VB.Frame", "fraTools", "Left", "120"},
        {"VB.Frame", "fraTools", "Top", "120"},
        {"VB.CommandButton", "cmdGo", "Caption", "\"&Go\""},  // a plain name: the element written first
        {"VB.CommandButton", "cmdGo(1)", "Caption", "\"&Stop\""},
        {"VB.CommandButton", "cmdGo(1)", "Left", "1080"},
        {"vb.commandbutton", "CMDGO(0)", "left", "120"},
        {"MSComctlLib.ListView", "lvwItems", "BackColor", "&H00FFFFFF&"},
        {"MSComctlLib.ListView", "lvwItems", "ForeColor", "-2147483640"},
        {"MSComctlLib.ListView", "lvwItems", "Font.Name", "\"Tahoma\""},
        {"MSComctlLib.ListView", "lvwItems", "Font.Italic", "-1  'True"},
        {"MSComctlLib.ListView", "lvwItems", "Object.Tag", "\"items\""},
        {"MSComctlLib.ListView", "lvwItems", "_Version", "393217"},
        {"MSComDlg.CommonDialog", "dlgFiles", "_ExtentX", "847"},
        {"VB.Menu", "mnuOpen", "Shortcut", "^O"},
        {"VB.Menu", "mnuRecentItem(1)", "Visible", "0   'False"},
        {"VB.Menu", "mnuRecentItem", "Caption", "\"(none)\""},
        {"VB.Menu", "mnuSep", "Caption", "\"-\""},
        {"VB.Menu", "mnuHelpTopics", "Shortcut", "{F1}"},
    };
    const int32_t form = FormOpen(path);
    ASSERT_GT(form, 0) << LastError().text;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.control) + "." + c.property);
        EXPECT_EQ(Get(form, c.className, c.control, c.property), std::optional<std::string>(c.expected));
    }
    // A text kept in the side file reads as the text itself.
    EXPECT_EQ(Get(form, "VB.Label", "lblNote", "Caption"), kShopNote);
    EXPECT_EQ(FormClose(form), 1);
    EXPECT_EQ(FormBytes(), ShopForm()) << "a form without edits is not rewritten";
}

TEST_F(FormRoutines, EveryOwnPropertyLineOfEveryControlReadsBack)
{
    // Independently of the lookup: every property line at a control's own level.
    const std::optional<FormDocument> doc = ParseFormFile(ShopForm());
    // The parser supplies only the blocks and their lines. Names and values are cut out by hand
    // below, so a mistake in the library's property lookup cannot hide in the expected values.
    ASSERT_TRUE(doc);
    const int32_t form = FormOpen(path);
    ASSERT_GT(form, 0);
    int checked = 0;
    std::map<std::string, int> seen;  // control arrays: the n-th block of a name
    for (const FormBlock& block : doc->blocks) {
        // The count before the increment is the element's index, so the first cmdGo block gives 0
        // and the second 1. This holds only while the fixture writes array elements in index
        // order, starting at 0.
        const int element = seen[block.name]++;
        // Depth 0 means the line belongs to the block itself. Lines of nested controls are passed
        // over here and checked when the outer loop reaches their own block.
        int depth = 0;
        for (size_t n = block.beginLine + 1; n < block.endLine; ++n) {
            const std::string text = doc->lines[n].text;
            // A blank line would make the search return npos and substr throw, so the blocks of
            // the fixture must not contain any.
            const std::string trimmed = text.substr(text.find_first_not_of(' '));
            // The prefix covers both Begin and BeginProperty, which is why End and EndProperty
            // both lower the depth again.
            if (trimmed.rfind("Begin", 0) == 0)
                ++depth;
            else if (trimmed == "End" || trimmed == "EndProperty")
                --depth;
            else if (depth == 0) {
                // The name ends at a space or at the equals sign, since a long name has no space
                // before the sign. Cutting the value at the first equals sign keeps any later ones
                // in it.
                const std::string name = trimmed.substr(0, trimmed.find_first_of(" ="));
                std::string value = trimmed.substr(trimmed.find('=') + 1);
                value = value.substr(value.find_first_not_of(' '));
                std::string control = block.name;
                // The count is still 1 at the first element of an array, so it cannot show that
                // more will follow. The arrays of the fixture are therefore named here, and a new
                // array has to be added to the list.
                if (seen[block.name] > 1 || block.name == "cmdGo" || block.name == "mnuRecentItem")
                    control += "(" + std::to_string(element) + ")";
                // The library resolves a text reference, so the text is expected in place of the
                // raw line. A second such text in the fixture would need its own expected value
                // here.
                if (value.rfind("$\"", 0) == 0)
                    value = kShopNote;
                SCOPED_TRACE(control + "." + name);
                EXPECT_EQ(Get(form, block.className.c_str(), control.c_str(), name.c_str()), value);
                ++checked;
            }
        }
    }
    // Without a lower bound the test would also pass if the loops found no property lines at all.
    EXPECT_GT(checked, 60);
    FormClose(form);
}

TEST_F(FormRoutines, AnEditChangesOnlyItsLine)
{
    const int32_t form = FormOpen(path);
    ASSERT_GT(form, 0);
    EXPECT_EQ(FormSetProperty(form, "VB.CommandButton", "cmdGo(1)", "Left", "2000"), 1);
    EXPECT_EQ(FormSetProperty(form, "VB.Menu", "mnuRecentItem(1)", "Visible", "-1  'True"), 1);
    EXPECT_EQ(FormSetProperty(form, "MSComDlg.CommonDialog", "dlgFiles", "_ExtentX", "900"), 1);
    // The new value is visible through the open handle, before anything has been written to the
    // file.
    EXPECT_EQ(Get(form, "VB.CommandButton", "cmdGo(1)", "Left"), "2000");
    EXPECT_EQ(FormClose(form), 1);

    // Each replacement hits the first match in the form, so the fixture must keep these lines
    // unique or the edited control's line first. The spaces before 'True and 'False differ because
    // the comment stays in the same column: "0" is followed by three spaces, "-1" by two.
    std::string expected = WithLine(ShopForm(), "         Left            =   1080\r\n", "         Left            =   2000\r\n");
    expected = WithLine(expected, "            Visible         =   0   'False\r\n", "            Visible         =   -1  'True\r\n");
    expected = WithLine(expected, "      _ExtentX        =   847\r\n", "      _ExtentX        =   900\r\n", 0);
    EXPECT_EQ(FormBytes(), expected);
    EXPECT_EQ(SideBytes(), ShopSideFile());
}

TEST_F(FormRoutines, AnAbsentPropertyIsAddedInsideItsControl)
{
    const int32_t form = FormOpen(path);
    ASSERT_GT(form, 0);
    EXPECT_EQ(FormSetProperty(form, "VB.Menu", "mnuExit", "Visible", "0"), 1);
    EXPECT_EQ(FormSetProperty(form, "MSComDlg.CommonDialog", "dlgFiles", "HelpFile", "\"Shop.hlp\""), 1);
    // The form's own property goes before its first control, not after its last.
    EXPECT_EQ(FormSetProperty(form, "VB.Form", "frmShop", "WhatsThisButton", "-1  'True"), 1);
    // A dotted name adds the line inside the existing Font group, one level deeper than the form's
    // own properties. The value stays a bare -1, while the menu's Visible above gains its comment.
    EXPECT_EQ(FormSetProperty(form, "VB.Form", "frmShop", "Font.Bold", "-1"), 1);
    EXPECT_EQ(FormSetProperty(form, "VB.Frame", "fraTools", "ClipControlsForAll", "0"), 1);
    // A boolean of the designer's own controls is written as the designer writes it.
    EXPECT_EQ(Get(form, "VB.Menu", "mnuExit", "Visible"), "0   'False");
    EXPECT_EQ(FormClose(form), 1);

    // New lines go after the control's last own property, with the name padded to 16 columns.
    // "Visible" has 7 letters and gets 9 spaces, whereas "ClipControlsForAll" has 18 and runs
    // straight into the equals sign.
    std::string expected = WithLine(ShopForm(), "         Caption         =   \"E&xit\"\r\n",
                                    "         Caption         =   \"E&xit\"\r\n         Visible         =   0   'False\r\n");
    expected = WithLine(expected, "      _Version        =   393216\r\n",
                        "      _Version        =   393216\r\n      HelpFile        =   \"Shop.hlp\"\r\n");
    expected = WithLine(expected, "   StartUpPosition =   3  'Windows Default\r\n",
                        "   StartUpPosition =   3  'Windows Default\r\n   WhatsThisButton =   -1  'True\r\n");
    // Including the EndProperty line with exactly three spaces of indent ties the match to the
    // form's own Font group. The group of a nested control is indented further and cannot match.
    expected = WithLine(expected, "      Strikethrough   =   0   'False\r\n   EndProperty\r\n",
                        "      Strikethrough   =   0   'False\r\n      Bold            =   -1\r\n   EndProperty\r\n");
    expected = WithLine(expected, "      Width           =   3015\r\n",
                        "      Width           =   3015\r\n      ClipControlsForAll=   0\r\n");
    EXPECT_EQ(FormBytes(), expected);
}

TEST_F(FormRoutines, TextWithLineBreaksGoesToTheSideFileAndReadsBackExactly)
{
    // Quotes, line breaks and a tail of tab and space with no line end are what a quoted value on
    // one line could not carry. The text must hold no zero byte, because it is passed as a C
    // string.
    const std::string rtf = CrLf("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\n"
                                 "\\f0 \"Call\" us:\\par\n  1-800-\\'e9\\par\n}\n") + "\t ";
    const std::string oldSide = SideBytes();
    int32_t form = FormOpen(path);
    ASSERT_GT(form, 0);
    // Nothing is written to disk by this call, so the read that follows has to find the pending
    // text and not the old record.
    ASSERT_EQ(FormSetProperty(form, "VB.Label", "lblNote", "Caption", rtf.c_str()), 1);
    EXPECT_EQ(Get(form, "VB.Label", "lblNote", "Caption"), rtf) << "before the close";
    // A second text goes after the first; the form's binary records stay.
    ASSERT_EQ(FormSetProperty(form, "VB.Menu", "mnuSep", "Tag", "two words"), 1);
    ASSERT_EQ(FormClose(form), 1);

    const std::string side = SideBytes();
    // New records are appended in the order of the calls. The note's old record stays although
    // nothing refers to it any more, so the offsets of the binary records remain valid.
    EXPECT_EQ(side, oldSide + SideRecord(rtf) + SideRecord("two words"));
    char ref[64];
    // A reference holds the byte offset of its record in hexadecimal, padded to four digits. The
    // first new record starts where the old side file ended.
    std::snprintf(ref, sizeof ref, "$\"frmShop.frx\":%04X", static_cast<unsigned>(oldSide.size()));
    std::string expected = WithLine(ShopForm(), "$\"frmShop.frx\":0014", ref);
    // Each record has 4 bytes in front of its text, so the second offset is the old size plus 4
    // plus the length of the first text. With an old size of 100 and a text of 50 bytes it would
    // be 154, written 009A.
    std::snprintf(ref, sizeof ref, "$\"frmShop.frx\":%04X", static_cast<unsigned>(oldSide.size() + 4 + rtf.size()));
    expected = WithLine(expected, "         Caption         =   \"-\"\r\n",
                        std::string("         Caption         =   \"-\"\r\n         Tag             =   ") + ref + "\r\n");
    EXPECT_EQ(FormBytes(), expected);

    // A fresh handle shows that both texts come back from the files and not from the memory of the
    // first handle.
    form = FormOpen(path);
    ASSERT_GT(form, 0);
    EXPECT_EQ(Get(form, "VB.Label", "lblNote", "Caption"), rtf);
    EXPECT_EQ(Get(form, "VB.Menu", "mnuSep", "Tag"), "two words");
    FormClose(form);
}

TEST_F(FormRoutines, LiteralsAreWrittenAsGivenAndOtherTextsAreKeptAsText)
{
    // `literal` tells whether the value can stand on the property line as it is. The other values
    // go to the side file, but both kinds must read back unchanged.
    struct Case {
        const char* value;
        bool literal;
    };
    // All values are set in turn on the same property, so only the last one reaches the file. It
    // must stay a non-literal, because the checks after the close expect a side file and a
    // reference to it.
    const Case cases[] = {
        {"\"He said \"\"hi\"\"\"", true}, {"120", true},       {"-1  'True", true},  {"&H00FF8080&", true},
        {"^O", true},                     {"+{F3}", true},     {"8.25", true},       {"\"x.frx\":00AF", true},
        {"Home", false},                  {"\"unclosed", false}, {"", false},        {" 120", false},
        // A lone letter is a word like any other, not a shortcut without its modifier.
        {"A", false},                     {"x", false},        {"^A", true},         {"%{F4}", true},
        {"a \"quoted\" word", false},     {"1\r\n2", false},
    };
    drives.write('E', "Plain/frmPlain.frm", CrLf("VERSION 5.00\nBegin VB.Form frmPlain \n   Caption         =   \"Plain\"\nEnd\n"));
    const int32_t form = FormOpen("E:\\Plain\\frmPlain.frm");
    ASSERT_GT(form, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IsFormLiteral(c.value), c.literal);
        ASSERT_EQ(FormSetProperty(form, "VB.Form", "frmPlain", "Tag", c.value), 1);
        // For the empty value this also shows that an empty text is a successful read and not a
        // missing property.
        EXPECT_EQ(Get(form, "VB.Form", "frmPlain", "Tag"), c.value);
    }
    ASSERT_EQ(FormClose(form), 1);
    // A form without a side file gets one named after it.
    EXPECT_TRUE(drives.exists('E', "Plain/frmPlain.frx"));
    EXPECT_NE(drives.read('E', "Plain/frmPlain.frm").find("   Tag             =   $\"frmPlain.frx\":"), std::string::npos);
}

TEST_F(FormRoutines, PathsAreWindowsPathsMatchedWithoutRegardToCase)
{
    const int32_t form = FormOpen("e:\\SHOP PLAYER\\FRMSHOP.FRM");
    ASSERT_GT(form, 0) << LastError().text;
    EXPECT_EQ(Get(form, "VB.Label", "lblNote", "Caption"), kShopNote);
    ASSERT_EQ(FormSetProperty(form, "VB.Label", "lblNote", "Top", "60"), 1);
    ASSERT_EQ(FormClose(form), 1);
    // The Top line alone is not unique, since fraTools has the same value. The following Width
    // line narrows the match to the label, and reading through the original spelling shows that
    // the existing file was changed.
    EXPECT_EQ(FormBytes(), WithLine(ShopForm(), "      Top             =   120\r\n      Width           =   3495",
                                    "      Top             =   60\r\n      Width           =   3495"));
}

TEST_F(FormRoutines, FailuresAreReportedAndLeaveTheFilesAsTheyWere)
{
    // The number tells which part of the path is missing: 53 for the file, 76 for the folder and
    // 68 for the drive. A null path is a bad argument and gives 5.
    EXPECT_EQ(FormOpen("E:\\Shop Player\\missing.frm"), 0);
    EXPECT_EQ(LastError().number, 53);
    EXPECT_EQ(FormOpen("E:\\No Such Folder\\frmShop.frm"), 0);
    EXPECT_EQ(LastError().number, 76);
    EXPECT_EQ(FormOpen("Q:\\frmShop.frm"), 0);
    EXPECT_EQ(LastError().number, 68);
    EXPECT_EQ(FormOpen(nullptr), 0);
    EXPECT_EQ(LastError().number, 5);

    const int32_t form = FormOpen(path);
    ASSERT_GT(form, 0);
    // A successful open clears the error left by the failures above, so a stale number cannot
    // satisfy the later checks.
    EXPECT_EQ(LastError().number, 0);
    EXPECT_EQ(FormSetProperty(form, "VB.CommandButton", "btnNowhere", "Visible", "0"), 0);
    EXPECT_EQ(LastError().number, 730);
    EXPECT_NE(LastError().text.find("btnNowhere"), std::string::npos);
    EXPECT_EQ(FormSetProperty(form, "VB.Menu", "fraTools", "Visible", "0"), 0) << "the class must match too";
    EXPECT_EQ(FormSetProperty(form, "VB.CommandButton", "cmdGo(7)", "Visible", "0"), 0);
    // A plain name is looked up only among the control's own lines. Reaching the group's line
    // takes the dotted form Font.Name.
    EXPECT_FALSE(Get(form, "VB.Form", "frmShop", "Name")) << "the Font group's Name is not the form's";
    EXPECT_EQ(LastError().number, 423);
    EXPECT_FALSE(Get(form, "VB.Frame", "fraTools", "Caption.Size"));
    // Only one form is open here, so a number 100 higher stands for a handle that was never given
    // out.
    EXPECT_EQ(FormSetProperty(form + 100, "VB.Form", "frmShop", "Caption", "\"x\""), 0);
    EXPECT_EQ(LastError().number, 5);
    EXPECT_EQ(FormSetProperty(form, "VB.Form", "frmShop", "Caption", nullptr), 0);
    // A name that no property line can hold would leave a file that no longer reads.
    // (8-bit letters such as \x9A are letters in names: \x85 is punctuation.)
    for (const char* name : {"Back Color", "Top\r\nEnd", "Left=", "", "\x85", "Caption.", "Tab(x)"}) {
        // Each name is refused at the call, before the document changes. "Top\r\nEnd", for
        // example, would put an End line into the block and close the form early.
        EXPECT_EQ(FormSetProperty(form, "VB.Form", "frmShop", name, "1"), 0) << name;
        EXPECT_EQ(LastError().number, 5) << name;
    }
    // The close succeeds because the refused calls left nothing to write, and the form's bytes are
    // compared afterwards to confirm it.
    EXPECT_EQ(FormClose(form), 1);
    EXPECT_EQ(FormClose(form), 0) << "a handle is released by its close";
    EXPECT_EQ(FormBytes(), ShopForm());
}

TEST_F(FormRoutines, AMissingSideRecordIsAnErrorNotAnEmptyText)
{
    // The open still succeeds with a reference that leads nowhere. The error appears only when the
    // property is read: 321 for a record that is not in the side file, 53 below for a side file
    // that does not exist.
    drives.write('E', "Shop Player/frmShop.frm", WithLine(ShopForm(), "$\"frmShop.frx\":0014", "$\"frmShop.frx\":0100"));
    int32_t form = FormOpen(path);
    ASSERT_GT(form, 0);
    EXPECT_FALSE(Get(form, "VB.Label", "lblNote", "Caption"));
    EXPECT_EQ(LastError().number, 321);
    FormClose(form);

    drives.write('E', "Shop Player/frmShop.frm", WithLine(ShopForm(), "$\"frmShop.frx\":0014", "$\"Other.frx\":0000"));
    form = FormOpen(path);
    ASSERT_GT(form, 0);
    EXPECT_FALSE(Get(form, "VB.Label", "lblNote", "Caption"));
    EXPECT_EQ(LastError().number, 53);
    FormClose(form);
}

TEST_F(FormRoutines, AWriteThatFailsKeepsTheOldFile)
{
    // Mode 0444 takes the write bit from everyone, the owner included. Opening and setting still
    // work, since the form is only read until the close tries to write it.
    const std::string host = drives.host('E') + "/Shop Player/frmShop.frm";
    ::chmod(host.c_str(), 0444);
    const int32_t form = FormOpen(path);
    ASSERT_GT(form, 0);
    ASSERT_EQ(FormSetProperty(form, "VB.Form", "frmShop", "Caption", "\"New\""), 1);
    EXPECT_EQ(FormClose(form), 0);
    EXPECT_EQ(LastError().number, 75);
    ::chmod(host.c_str(), 0644);
    EXPECT_EQ(FormBytes(), ShopForm());
}

TEST(FormFile, MalformedFilesAreRefusedWithTheirFaultyLine)
{
    // `line` counts from 1 and is where the parser gives up, which may lie after the actual slip.
    // When the file ends too early, it is the last line.
    struct Case {
        const char* name;
        std::string text;
        size_t line;
    };
    const std::string body = "Begin VB.Form frmA \n   Caption         =   \"A\"\n";
    const Case cases[] = {
        {"empty", "", 1},
        {"no VERSION line", "Begin VB.Form frmA \nEnd\n", 1},
        {"no block", "VERSION 5.00\nObject = \"{1}#1.0#0\"; \"X.OCX\"\n", 2},
        {"a stray line in the header", "VERSION 5.00\nHello\n" + body + "End\n", 2},
        {"the file ends inside the form", "VERSION 5.00\n" + body, 3},
        {"the file ends inside a control", "VERSION 5.00\n" + body + "   Begin VB.Label lblA \nEnd\n", 5},
        {"unknown syntax", "VERSION 5.00\n" + body + "   Caption \"B\"\nEnd\n", 4},
        {"Begin without a name", "VERSION 5.00\n" + body + "   Begin VB.Label\n   End\nEnd\n", 4},
        {"Begin with a class without library", "VERSION 5.00\n" + body + "   Begin Label lblA\n   End\nEnd\n", 4},
        {"EndProperty without BeginProperty", "VERSION 5.00\n" + body + "   EndProperty\nEnd\n", 4},
        {"End inside a group", "VERSION 5.00\n" + body + "   BeginProperty Font \nEnd\n", 5},
        {"Begin inside a group", "VERSION 5.00\n" + body + "   BeginProperty Font \n   Begin VB.Label lblA \n", 5},
        // An End that closes more blocks than were opened: inside the form, or after it.
        {"a stray End inside the form",
         "VERSION 5.00\n" + body + "   Begin VB.Label lblA \n   End\n   End\n   Caption = \"x\"\nEnd\nAttribute VB_Name = \"frmA\"\n", 8},
        {"a stray End after the form", "VERSION 5.00\n" + body + "End\n\nEnd\nAttribute VB_Name = \"frmA\"\n", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormParseError error;
        EXPECT_FALSE(ParseFormFile(CrLf(c.text), &error));
        EXPECT_EQ(error.line, c.line) << error.message;
    }
    TestDrives drives;
    drives.write('E', "bad.frm", CrLf(cases[6].text));
    EXPECT_EQ(FormOpen("E:\\bad.frm"), 0);
    EXPECT_EQ(LastError().number, 321);
    EXPECT_NE(LastError().text.find("line 4"), std::string::npos) << LastError().text;
}

TEST(FormFile, KeepsLineEndsAndCodeAsTheyAre)
{
    // LF-only lines, a last line without terminator, code that looks like blocks.
    const std::string text = "VERSION 5.00\nBegin VB.Form frmA\n   Caption = \"A\"\nEnd\nBegin VB.Form Nope\nEnd";
    std::optional<FormDocument> doc = ParseFormFile(text);
    ASSERT_TRUE(doc);
    // The second Begin stands after the form's End, so it counts as code and gives no block.
    EXPECT_EQ(doc->blocks.size(), 1u);
    EXPECT_EQ(FormFileBytes(*doc), text);
    // The added line takes over the file's bare LF and goes before the End of block 0. Its name is
    // padded to 16 columns even though the existing Caption line is not, and that line stays as it
    // was.
    AddFormProperty(*doc, 0, "Tag", "1");
    EXPECT_EQ(FormFileBytes(*doc), "VERSION 5.00\nBegin VB.Form frmA\n   Caption = \"A\"\n   Tag             =   1\nEnd\nBegin VB.Form Nope\nEnd");
}

namespace {

// A form as designers in other languages and with other control libraries
// write it: indexed and bracketed property names, names holding letters of
// Windows-1252 ("\xDC" is U with diaeresis, "\xD6" O with diaeresis), a
// lone End in the code.
std::string ProjectForm()
{
    // The literals are split after an escape because a hexadecimal escape takes in every hex digit
    // that follows. Without the split, the "be" of "ber" or the "ff" of "ffnen" would become part
    // of the character code.
    return CrLf("VERSION 5.00\n"
                "Object = \"{BDC217C8-ED16-11CD-956C-0000C04E4C0A}#1.1#0\"; \"TABCTL32.OCX\"\n"
                "Begin VB.Form frmDaten \n"
                "   Caption         =   \"Daten\"\n"
                "   Begin TabDlg.SSTab tabSeiten \n"
                "      Height          =   3000\n"
                "      Tab             =   0\n"
                "      TabCaption(0)   =   \"Allgemein\"\n"
                "      Tab(0).ControlEnabled=   -1  'True\n"
                "      Tab(0).Control(0)=   \"lbl\xDC" "ber\"\n"
                "      Tab(0).Control(3)=   \"cmdLos\"\n"
                "      Tab(0).ControlCount=   2\n"
                "      _Band(0).Cols   =   2\n"
                "      ExtraData[]     =   0\n"
                "      FontSize[0]     =   8.25\n"
                "      Begin VB.Label lbl\xDC" "ber \n"
                "         Caption         =   \"\xDC" "ber\"\n"
                "      End\n"
                "   End\n"
                "   Begin VB.Menu mnuDatei \n"
                "      Caption         =   \"&Datei\"\n"
                "      Begin VB.Menu mnuBest\xD6" "ffnen \n"
                "         Caption         =   \"Best. \xF6" "&ffnen\"\n"
                "      End\n"
                "   End\n"
                "End\n"
                "Attribute VB_Name = \"frmDaten\"\n"
                "Private Sub mnuBeenden_Click()\n"
                "End\n"
                "End Sub\n");
}

}  // namespace

TEST(FormFile, NamesAsRealProjectsWriteThemAreReadAndSetExactly)
{
    TestDrives drives;
    drives.write('E', "Daten/frmDaten.frm", ProjectForm());
    // `line` must be long enough to find the right line in the unedited form, even where `control`
    // or `property` is spelled in another case.
    struct Case {
        const char* className;
        const char* control;
        const char* property;
        const char* line;      // the start of its line in the file
        const char* value;     // as the file holds it
        const char* newValue;  // a literal set in its place
    };
    const Case cases[] = {
        {"TabDlg.SSTab", "tabSeiten", "Tab(0).ControlEnabled", "      Tab(0).ControlEnabled=   ", "-1  'True", "0   'False"},
        {"TabDlg.SSTab", "tabSeiten", "Tab(0).Control(3)", "      Tab(0).Control(3)=   ", "\"cmdLos\"", "\"cmdHalt\""},
        {"TabDlg.SSTab", "tabSeiten", "tab(0).control(0)", "      Tab(0).Control(0)=   ", "\"lbl\xDC" "ber\"", "\"x\""},
        {"TabDlg.SSTab", "tabSeiten", "_Band(0).Cols", "      _Band(0).Cols   =   ", "2", "3"},
        {"TabDlg.SSTab", "tabSeiten", "ExtraData[]", "      ExtraData[]     =   ", "0", "1"},
        {"TabDlg.SSTab", "tabSeiten", "FontSize[0]", "      FontSize[0]     =   ", "8.25", "9"},
        {"TabDlg.SSTab", "tabSeiten", "TabCaption(0)", "      TabCaption(0)   =   ", "\"Allgemein\"", "\"Seite\""},
        {"VB.Label", "lbl\xDC" "ber", "Caption", "         Caption         =   \"\xDC", "\"\xDC" "ber\"", "\"Mehr\""},
        {"VB.Menu", "mnuBest\xD6" "ffnen", "Caption", "         Caption         =   \"Best", "\"Best. \xF6" "&ffnen\"",
         "\"\xD6" "&ffnen\""},
        // The case of every letter is ignored, as the designer ignores it.
        {"VB.Menu", "MNUBEST\xF6" "FFNEN", "Caption", "         Caption         =   \"Best", "\"Best. \xF6" "&ffnen\"",
         "\"Auf\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + "." + c.property);
        int32_t form = FormOpen("E:\\Daten\\frmDaten.frm");
        ASSERT_GT(form, 0) << LastError().text;
        EXPECT_EQ(Get(form, c.className, c.control, c.property), std::optional<std::string>(c.value));
        ASSERT_EQ(FormSetProperty(form, c.className, c.control, c.property, c.newValue), 1) << LastError().text;
        ASSERT_EQ(FormClose(form), 1);
        // Only the value of that one line changed.
        const std::string before = ProjectForm();
        const std::string after = drives.read('E', "Daten/frmDaten.frm");
        const std::size_t line = before.find(c.line);
        ASSERT_NE(line, std::string::npos);
        // The value starts after the equals sign and three spaces, hence the 4. The search begins
        // at the line's start, so an earlier line cannot match.
        const std::size_t at = before.find("=   ", line) + 4;
        // This checks the table itself: the value must fill the rest of its line up to the line
        // end. Otherwise the splice below would compare against a wrongly built form.
        ASSERT_EQ(before.compare(at, std::strlen(c.value) + 2, std::string(c.value) + "\r\n"), 0);
        EXPECT_EQ(after, before.substr(0, at) + c.newValue + before.substr(at + std::strlen(c.value)));
        form = FormOpen("E:\\Daten\\frmDaten.frm");
        EXPECT_EQ(Get(form, c.className, c.control, c.property), std::optional<std::string>(c.newValue));
        FormClose(form);
        // The original form is put back so that each row starts from the same bytes and needs to
        // account for its own edit alone.
        drives.write('E', "Daten/frmDaten.frm", ProjectForm());
    }

    // A lone letter as a caption is a text of the side file, not a shortcut.
    const int32_t form = FormOpen("E:\\Daten\\frmDaten.frm");
    ASSERT_GT(form, 0);
    ASSERT_EQ(FormSetProperty(form, "VB.Menu", "mnuDatei", "Caption", "D"), 1);
    ASSERT_EQ(FormClose(form), 1);
    // The rows above set only literals, so no side file exists until now. The record is therefore
    // the whole file and its offset is 0000.
    EXPECT_EQ(drives.read('E', "Daten/frmDaten.frx"), SideRecord("D"));
    EXPECT_NE(drives.read('E', "Daten/frmDaten.frm").find("      Caption         =   $\"frmDaten.frx\":0000\r\n"),
              std::string::npos);
}

namespace {

// Runs body in a child process as the user "nobody" and gives its exit code:
// the access the calling user has, not root's. Only root can switch users.
int AsAnotherUser(const std::function<int()>& body)
{
    // The body runs in a copy of the process, so the parent keeps its root rights. Failed Google
    // Test checks in the child would not reach the parent, which is why the result travels as an
    // exit code.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it. Both exits use _exit, so the child does not run the exit handlers
        // inherited from the test program.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(200);
        ::_exit(body());
    }
    int status = 0;
    // A failed fork, a failed wait and a child ended by a signal all give -1, which no exit code
    // can equal. An exit code keeps only 8 bits: 75 passes unchanged, but 423 would arrive as 167.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST_F(FormRoutines, AFormOrFolderTheCallerMayNotWriteIsRefusedWith75)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // The drive's root folder is opened up below because the other user needs search permission on
    // it to reach the form.
    const std::string folder = drives.host('E') + "/Shop Player";
    const std::string file = folder + "/frmShop.frm";
    ::chmod(drives.host('E').c_str(), 0755);
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;  // the file stays root's: the owner's write bit is set in both
    };
    // In the first case the file is writable but its folder is not. In the second the folder alone
    // would permit replacing the file by a rename, so the refusal has to come from the form's own
    // mode.
    const Case cases[] = {
        {"a folder the caller may not write", 0755, 0666},
        {"a form the caller may not write in a folder it may", 0777, 0644},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::chmod(folder.c_str(), c.folderMode);
        ::chmod(file.c_str(), c.fileMode);
        // The error number is fetched inside the child, since the library's state there is not
        // shared with the parent. The codes 100 and 101 mark a failed open or set, and 0 a close
        // that wrongly succeeded, so none can pass for 75.
        const int number = AsAnotherUser([&] {
            const int32_t form = FormOpen(path);
            if (form <= 0)
                return 100;
            if (FormSetProperty(form, "VB.Form", "frmShop", "Caption", "\"New\"") != 1)
                return 101;
            return FormClose(form) == 0 ? LastError().number : 0;
        });
        EXPECT_EQ(number, 75);
        // The parent still runs as root and can read the file under either mode, which lets it
        // confirm that the refused close left every byte in place.
        EXPECT_EQ(FormBytes(), ShopForm());
    }
    ::chmod(folder.c_str(), 0755);
    ::chmod(file.c_str(), 0644);
}
