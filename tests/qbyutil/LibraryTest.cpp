// The library as the program's own code calls it (qbyutil/Library.h): texts
// in UTF-8, handles released, refusals raised with the library's numbers.
#include "qbyutil/Library.h"

#include "rtf/TopicFile.h"
#include "support/TestDrives.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Drives the qby functions from end to end: topics are imported, a form is changed, programs are
// looked up, and topic files are written to a test drive and read back. A form is reached through
// the number OpenForm returns, which the value calls take until CloseForm; the file is checked
// after that. Refusals arrive as RuntimeError, except that an unregistered program gives an empty
// path.
TEST(Library, ImportsATopicWithWhatItFound)
{
    const qby::ImportedTopic t = qby::ImportTopic(
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\pard\\keepn Kettle\\par\\pard Sings\\'e9{\\v x}\\par}");
    EXPECT_TRUE(t.WasRtf);
    EXPECT_FALSE(t.Malformed);
    EXPECT_EQ(t.Paragraphs, 2);
    // Only the first paragraph carries \keepn, since the \pard before the second one resets it.
    EXPECT_EQ(t.NsrParagraphs, 1);
    // The position is an offset into the returned Text, so it must lie inside it.
    EXPECT_GT(t.NsrPosition, 0);
    EXPECT_LT(t.NsrPosition, static_cast<std::int32_t>(t.Text.size()));
    EXPECT_NE(t.Text.find("Kettle"), std::string::npos) << t.Text;
    EXPECT_EQ(t.Text.compare(0, 5, "{\\rtf"), 0) << t.Text;

    const qby::ImportedTopic plain = qby::ImportTopic("one line\r\nanother");
    EXPECT_FALSE(plain.WasRtf);
    EXPECT_EQ(plain.Paragraphs, 2);
    // Plain text has no non-scrolling paragraphs, and position 0 says so.
    EXPECT_EQ(plain.NsrPosition, 0);
    EXPECT_TRUE(qby::ImportTopic("{\\rtf1 {unbalanced").Malformed);
}

TEST(Library, RefusalsRaiseTheLibrarysError)
{
    TestDrives drives("E");
    try {
        qby::OpenForm("E:\\Gone\\CatPX.frm");
        // Without this line a call that raises nothing would let the test pass.
        ADD_FAILURE() << "a missing form opened";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrPathNotFound) << e.what();
    }
    drives.write('E', "Main.frm", "VERSION 5.00\r\nBegin VB.Form Main \r\n   Caption         =   \"Caf\xe9\"\r\nEnd\r\n");
    const std::int32_t form = qby::OpenForm("E:\\Main.frm");
    // The value keeps its quotes, and the file's single byte E9 comes back as the UTF-8 pair C3
    // A9.
    EXPECT_EQ(qby::FormValue(form, "VB.Form", "Main", "Caption"), "\"Caf\xc3\xa9\"");
    qby::SetFormValue(form, "VB.Form", "Main", "Caption", "\"Th\xc3\xa9\"");     // UTF-8 in, 1252 in the file
    try {
        qby::SetFormValue(form, "VB.Label", "lblNone", "Caption", "\"x\"");
        ADD_FAILURE() << "a missing control was set";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 730) << e.what();
    }
    qby::CloseForm(form);
    // The file is read after CloseForm, and the refused change to lblNone must not have cost the
    // accepted one to Main.
    EXPECT_NE(drives.read('E', "Main.frm").find("\"Th\xe9\""), std::string::npos) << drives.read('E', "Main.frm");

    ::setenv("PANDREL_REGISTRY", (drives.host('E') + "/none.reg").c_str(), 1);
    EXPECT_EQ(qby::RegisteredProgramPath("vb32.exe"), "");
    drives.write('E', "Pandrel.reg", "vb32.exe=E:\\Tools\\vb32.exe\r\n");
    ::setenv("PANDREL_REGISTRY", (drives.host('E') + "/Pandrel.reg").c_str(), 1);
    EXPECT_EQ(qby::RegisteredProgramPath("VB32.EXE"), "E:\\Tools\\vb32.exe");
    ::unsetenv("PANDREL_REGISTRY");
}

TEST(Library, TopicFilesWrittenAndPlaceholdersReleased)
{
    TestDrives drives("E");
    // In the braces the context string comes first, the title second and the keywords fourth.
    qby::EmitTopicFile("E:\\T1.RTF", "{\\rtf1\\ansi Kettle\\par}", 0, {"Item1", "Tea kettle", "", "K:tea;", ""});
    const std::vector<TopicFileEntry> topics = ReadTopicFile(drives.read('E', "T1.RTF"));
    ASSERT_EQ(topics.size(), 1u);
    EXPECT_EQ(topics[0].ContextString, "Item1");
    EXPECT_EQ(topics[0].Title, "Tea kettle");
    EXPECT_EQ(topics[0].Keywords, "K:tea;");
    EXPECT_THROW(qby::EmitTopicFile("E:\\Gone\\T2.RTF", "text", 0, {}), RuntimeError);

    {
        // The object goes out of scope without Close. The same path must then open again, and the
        // single topic found below shows that nothing of this first object is left in the file.
        qby::PlaceholderFile unwritten("E:\\__Pages.RTF");
        unwritten.Add({"homepage", "Home Page", "", "", ""}, "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}", -1);
    }  // released without a write
    qby::PlaceholderFile file("E:\\__Pages.RTF");
    file.Add({"homepage", "Home Page", "", "", ""}, "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}", -1);
    file.Close();
    const std::vector<TopicFileEntry> placeholders = ReadTopicFile(drives.read('E', "__Pages.RTF"));
    ASSERT_EQ(placeholders.size(), 1u);
    EXPECT_EQ(placeholders[0].EmbeddedWindow, "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}");
}
