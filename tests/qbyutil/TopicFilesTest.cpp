// The topic files of the authoring library (TopicEmitRtfFile and the
// placeholder file), read back with the RTF reader.
#include "qbyutil/qbyutil.h"

#include "platform/CodePage.h"
#include "rtf/RtfReader.h"
#include "rtf/TopicFile.h"
#include "rtf/RtfWriter.h"
#include "rtf/TopicText.h"
#include "support/TestDrives.h"
#include "support/TopicFileValues.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A topic text of three paragraphs, the first two non-scrolling.
TopicText ThreeParagraphs()
{
    // The \pard ahead of the third paragraph drops \keepn, which ends the non-scrolling part after
    // "Item 1".
    return MakeTopicText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\keepn\\b Garden Chair\\par"
                         "\\pard\\keepn\\b0 Item 1\\par\\pard Teak, \\i oiled\\i0 .\\par}");
}

class TopicFiles : public ::testing::Test {
protected:
    // The folder has to exist beforehand, because the library refuses a path in a missing folder
    // instead of creating it.
    void SetUp() override { drives.mkdirs('E', "Build"); }
    std::string Read(const std::string& name) const { return drives.read('E', "Build/" + name); }
    TestDrives drives{"E"};
};

}  // namespace

// Every value comes back exactly from its own footnote, whatever it holds.
TEST_F(TopicFiles, ValuesComeBackExactly)
{
    struct Case {
        const char* name;
        std::string value;  // Windows-1252
    };
    // The values hold what could be mistaken for syntax: separators, braces and backslashes of
    // RTF, bytes above 0x7F, bytes that Windows-1252 leaves undefined, and blanks, tabs and line
    // feeds that a reader might drop.
    const Case cases[] = {
        {"separators", "K:red;blue;|A:shirts;"},
        {"percent and braces", "MasterPane(1);PaneColors(1,%A1,{x});PaneTopic(2,\\T2\\)"},
        {"above 0x7F", "Caf\xE9 \x80 5 \xA0\xFF"},
        {"undefined 1252 bytes", "\x81\x8D\x8F\x90\x9D"},
        {"blanks at the ends", "  two  "},
        {"group list", "_2:00015;4;9;"},
        {"tab and line feed", "a\tb\nc"},
    };
    const TopicText text = ThreeParagraphs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One value fills all five text arguments, so each footnote has to carry it alone.
        // NsrPosition belongs to this very text and must be passed along with it.
        ASSERT_EQ(TopicEmitRtfFile(text.Text.c_str(), c.value.c_str(), c.value.c_str(), c.value.c_str(),
                                   c.value.c_str(), c.value.c_str(), "E:\\Build\\T1.RTF", text.NsrPosition),
                  1);
        const std::vector<TopicOnPage> topics = TopicsOfFile(Read("T1.RTF"));
        ASSERT_EQ(topics.size(), 1u);
        // The library takes Windows-1252 and the reader gives UTF-8, so the byte E9 is expected as
        // C3 A9.
        const std::string expected = Utf8FromAnsi(c.value);
        for (const char* mark : {"#", "$", "K", "+", "!"})
            EXPECT_EQ(ValueOf(topics[0], mark), expected) << mark;
        // The "@" footnote holds the embedded-window string, which only placeholders have.
        EXPECT_EQ(topics[0].Values.count("@"), 0u);
        EXPECT_TRUE(topics[0].FootnoteParagraphOnlyAnchors);
    }
}

// The footnotes stand ahead of the text in the order of their marks, empty
// values have none, and the NSR position decides the \keepn paragraphs.
TEST_F(TopicFiles, TopicFileLayout)
{
    const TopicText text = ThreeParagraphs();
    // With position 0 there would be no non-scrolling region, and the checks below on kept
    // paragraphs would fail for the wrong reason.
    ASSERT_GT(text.NsrPosition, 0);
    ASSERT_EQ(TopicEmitRtfFile(text.Text.c_str(), "T1", "", "@Item1", "", ";4;9;", "E:\\Build\\T1.RTF",
                               text.NsrPosition),
              1);
    const RtfDocument doc = ReadRtf(Read("T1.RTF"));
    // One paragraph of footnote anchors and the three of the text.
    ASSERT_EQ(doc.Paragraphs.size(), 4u);
    std::string marks;
    // Each run of the first paragraph must be an anchor; at() throws for a run whose number names
    // no footnote.
    for (const RtfRun& r : doc.Paragraphs[0].Runs)
        marks += doc.Footnotes.at(r.Footnote).Mark;
    // Title and keywords are empty, so "$" and "K" are missing. The group list stands ahead of the
    // entry macros, although the call takes them the other way round.
    EXPECT_EQ(marks, "#+!");
    EXPECT_EQ(ParagraphText(doc.Paragraphs[0]), "") << "no value shows in the body";

    const std::vector<TopicOnPage> topics = TopicsOf(doc);
    ASSERT_EQ(topics.size(), 1u);
    // The anchor paragraph is kept with the next one too, so that it does not break off the
    // non-scrolling region that starts after it.
    EXPECT_TRUE(topics[0].FootnoteParagraphKeepNext);
    ASSERT_EQ(topics[0].Text.size(), 3u);
    EXPECT_EQ(ParagraphText(topics[0].Text[0]), "Garden Chair");
    EXPECT_TRUE(topics[0].Text[0].FormatOf(topics[0].Text[0].Runs[0]).Bold);
    EXPECT_EQ(ParagraphText(topics[0].Text[2]), "Teak, oiled.");
    // The counting function takes a document, so the topic's paragraphs are wrapped in one without
    // footnotes. The two counted are "Garden Chair" and "Item 1".
    EXPECT_EQ(NonScrollingParagraphCount(RtfDocument{topics[0].Text, {}, {}}), 2);

    // The region follows the position given, whatever the text says.
    struct Region {
        int nsr;
        int kept;
    };
    // Receives the offset at which each paragraph ends in the written text, the same measure as
    // the position passed to TopicEmitRtfFile.
    std::vector<std::size_t> ends;
    WriteRtf(ReadTopicText(text.Text), &ends);
    // A paragraph belongs to the region only if it ends at or before the position: ends[0] keeps
    // one paragraph, one character less keeps none, and ends[2] keeps all three. Zero and negative
    // positions both mean no region.
    for (const Region r : {Region{0, 0}, Region{int(ends[0]), 1}, Region{int(ends[0]) - 1, 0},
                           Region{int(ends[2]), 3}, Region{-5, 0}}) {
        SCOPED_TRACE(r.nsr);
        ASSERT_EQ(TopicEmitRtfFile(text.Text.c_str(), "T1", "", "", "", "", "E:\\Build\\T1.RTF", r.nsr), 1);
        const std::vector<TopicOnPage> again = TopicsOfFile(Read("T1.RTF"));
        EXPECT_EQ(NonScrollingParagraphCount(RtfDocument{again[0].Text, {}, {}}), r.kept);
        // Without a region the anchor paragraph must not be kept with the next one either.
        EXPECT_EQ(again[0].FootnoteParagraphKeepNext, r.kept > 0);
    }

    // Plain text, and no values at all: an empty footnote paragraph first.
    ASSERT_EQ(TopicEmitRtfFile("first line\r\nsecond", "", "", "", "", "", "E:\\Build\\P.RTF", 0), 1);
    const std::vector<TopicOnPage> plain = TopicsOfFile(Read("P.RTF"));
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(plain[0].Values.empty());
    // The line break in the plain text separates two paragraphs, and the empty anchor paragraph is
    // not counted as text.
    ASSERT_EQ(plain[0].Text.size(), 2u);
    EXPECT_EQ(ParagraphText(plain[0].Text[1]), "second");
}

TEST_F(TopicFiles, FilesThatCannotBeWritten)
{
    EXPECT_EQ(TopicEmitRtfFile("text", "T1", "", "", "", "", "E:\\Missing\\T1.RTF", 0), 0);
    // The refused call must not have created the folder on its way.
    EXPECT_FALSE(std::filesystem::exists(drives.host('E') + "/Missing"));
    EXPECT_EQ(TopicEmitRtfFile("text", "T1", "", "", "", "", nullptr, 0), 0);
    EXPECT_EQ(TopicOpenDummyFile("E:\\Missing\\__Pages.RTF"), 0);
    // A handle that no open call returned is answered with 0 by both functions.
    EXPECT_EQ(TopicDummy(987654, "x", "", "", "", "", "", 0), 0);
    EXPECT_EQ(TopicCloseDummyFile(987654), 0);
}

// A topic file written again is written in place: wholly replaced (nothing
// of a longer old file stays at its end), its permissions kept, and a
// read-only one refused and left as it was.
TEST_F(TopicFiles, WritingOverAnOldFile)
{
    namespace fs = std::filesystem;
    // The old content is far longer than the new one and made of a character the new file does not
    // contain, so a single '~' found later is a remainder of the old file.
    const std::string old(20000, '~');
    drives.write('E', "Build/T1.RTF", old);
    const fs::path host = drives.host('E') + "/Build/T1.RTF";
    // Access for the owner alone differs from what a new file usually gets, so a file deleted and
    // created afresh would show in the check of the permissions.
    fs::permissions(host, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(TopicEmitRtfFile("text", "T1", "", "", "", "", "E:\\Build\\T1.RTF", 0), 1);
    const std::string written = Read("T1.RTF");
    EXPECT_EQ(written.find('~'), std::string::npos);
    // The closing brace ends the RTF document, so the file is complete and stops there.
    EXPECT_EQ(written.back(), '}');
    EXPECT_EQ(ReadTopicFile(written).size(), 1u);
    EXPECT_EQ(fs::status(host).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    fs::permissions(host, fs::perms::owner_read);
    EXPECT_EQ(TopicEmitRtfFile("other", "T2", "", "", "", "", "E:\\Build\\T1.RTF", 0), 0);
    // The refusal must come before anything is cut off: the bytes are still those of the first
    // write.
    EXPECT_EQ(Read("T1.RTF"), written);
    fs::permissions(host, fs::perms::owner_read | fs::perms::owner_write);
}

// Placeholders one after another, separated by page breaks, each with its
// embedded-window string as a footnote and as its one paragraph of text.
TEST_F(TopicFiles, PlaceholderFile)
{
    const int32_t handle = TopicOpenDummyFile("E:\\Build\\__Pages.RTF");
    // Handles are positive, which leaves 0 free to report a failure.
    ASSERT_GT(handle, 0);
    EXPECT_TRUE(TopicsOfFile(Read("__Pages.RTF")).empty()) << "a document without topics from the start";
    // The last argument decides whether the placeholder's paragraph is non-scrolling: -1 here sets
    // KeepNext, 0 in the next call does not.
    ASSERT_EQ(TopicDummy(handle, "homepage", "Home Page", "MasterPane(1);PaneColors(1,&HC0FFFF,&HFFFFFF)", "", "",
                         "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}", -1),
              1);
    ASSERT_EQ(TopicDummy(handle, "__12_3", "", "", "", "", "{ewl PXIMG,PXIMAGE, !ITEM1.BMP}", 0), 1);
    // A placeholder without an embedded-window string gets no "@" footnote, but still has its one
    // paragraph, which is empty.
    ASSERT_EQ(TopicDummy(handle, "Item9", "Item 9", "", "K:x;", "_2;4;9;", "", 0), 1);
    ASSERT_EQ(TopicCloseDummyFile(handle), 1);
    EXPECT_EQ(TopicCloseDummyFile(handle), 0) << "the handle is released";

    // The file is read after the close, when the document has its end.
    const std::string bytes = Read("__Pages.RTF");
    ASSERT_TRUE(bytes.starts_with("{\\rtf1\\ansi\\ansicpg1252")) << bytes;
    const std::vector<TopicOnPage> topics = TopicsOfFile(bytes);
    ASSERT_EQ(topics.size(), 3u);
    EXPECT_EQ(ValueOf(topics[0], "#"), "homepage");
    EXPECT_EQ(ValueOf(topics[0], "$"), "Home Page");
    EXPECT_EQ(ValueOf(topics[0], "!"), "MasterPane(1);PaneColors(1,&HC0FFFF,&HFFFFFF)");
    EXPECT_EQ(ValueOf(topics[0], "@"), "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}");
    ASSERT_EQ(topics[0].Text.size(), 1u);
    EXPECT_EQ(ParagraphText(topics[0].Text[0]), "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}");
    EXPECT_TRUE(topics[0].Text[0].Format.KeepNext);
    // The page break is what separates one topic from the next, so it stands on the last paragraph
    // of every topic but the final one.
    EXPECT_TRUE(topics[0].Text[0].EndsPage);

    // Comparing the whole map also proves that the four empty values left no footnote behind.
    EXPECT_EQ(topics[1].Values, (std::map<std::string, std::string>{{"#", "__12_3"},
                                                                    {"@", "{ewl PXIMG,PXIMAGE, !ITEM1.BMP}"}}));
    EXPECT_FALSE(topics[1].Text[0].Format.KeepNext);

    EXPECT_EQ(ValueOf(topics[2], "+"), "_2;4;9;");
    EXPECT_EQ(ValueOf(topics[2], "K"), "K:x;");
    EXPECT_EQ(topics[2].Values.count("@"), 0u);
    ASSERT_EQ(topics[2].Text.size(), 1u);
    EXPECT_EQ(ParagraphText(topics[2].Text[0]), "");
    EXPECT_FALSE(topics[2].Text[0].EndsPage) << "the last topic ends no page";

    // A file closed without placeholders is a valid document without topics.
    const int32_t empty = TopicOpenDummyFile("E:\\Build\\__Pages.RTF");
    // Opening the same path again starts the file anew, so the three topics written before must be
    // gone.
    ASSERT_EQ(TopicCloseDummyFile(empty), 1);
    const std::string none = Read("__Pages.RTF");
    EXPECT_TRUE(none.ends_with("}"));
    EXPECT_TRUE(TopicsOfFile(none).empty());
}

// What the library writes, the title compiler's reader gives back exactly.
TEST_F(TopicFiles, RoundTripThroughTheTopicFileReader)
{
    // Combines separators, a percent sign, RTF braces and a backslash, the undefined byte 81 and a
    // blank at the end, each of which has to survive writing and reading.
    const std::string tricky = "a;b|c%1{d}\\e \xE9\x80\x81 ";
    const TopicText text = ThreeParagraphs();
    // Each value but the first starts with the mark of its own footnote. That shows a value that
    // landed in the wrong field, and also a reader that strips a leading mark from the text.
    ASSERT_EQ(TopicEmitRtfFile(text.Text.c_str(), tricky.c_str(), ("$" + tricky).c_str(), ("!" + tricky).c_str(),
                               ("K" + tricky).c_str(), ("+" + tricky).c_str(), "E:\\Build\\T1.RTF", text.NsrPosition),
              1);
    const std::vector<TopicFileEntry> topics = ReadTopicFile(Read("T1.RTF"));
    ASSERT_EQ(topics.size(), 1u);
    const std::string utf8 = Utf8FromAnsi(tricky);
    EXPECT_EQ(topics[0].ContextString, utf8);
    EXPECT_EQ(topics[0].Title, "$" + utf8);
    EXPECT_EQ(topics[0].EntryMacros, "!" + utf8);
    EXPECT_EQ(topics[0].Keywords, "K" + utf8);
    EXPECT_EQ(topics[0].GroupList, "+" + utf8);
    EXPECT_EQ(topics[0].EmbeddedWindow, "");
    // The reader splits the text at the end of the \keepn paragraphs, so the first two land in
    // NonScrolling and the third in Scrolling.
    EXPECT_EQ(DocumentText(topics[0].NonScrolling), "Garden Chair\nItem 1");
    EXPECT_EQ(DocumentText(topics[0].Scrolling), "Teak, oiled.");

    const int32_t handle = TopicOpenDummyFile("E:\\Build\\__Pages.RTF");
    ASSERT_EQ(TopicDummy(handle, "homepage", "Home Page", "MasterPane(1)", "", "_2:00000",
                         "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}", -1),
              1);
    ASSERT_EQ(TopicDummy(handle, "__12_3", "", "", "", "", "{ewl PXIMG,PXIMAGE, !ITEM1.BMP}", 0), 1);
    ASSERT_EQ(TopicCloseDummyFile(handle), 1);
    const std::vector<TopicFileEntry> placeholders = ReadTopicFile(Read("__Pages.RTF"));
    ASSERT_EQ(placeholders.size(), 2u);
    EXPECT_EQ(placeholders[0].ContextString, "homepage");
    EXPECT_EQ(placeholders[0].GroupList, "_2:00000");
    EXPECT_EQ(placeholders[0].EmbeddedWindow, "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}");
    // The -1 given for this placeholder puts its paragraph in the non-scrolling part; the next one
    // was given 0 and has it in Scrolling.
    EXPECT_EQ(DocumentText(placeholders[0].NonScrolling), "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}");
    EXPECT_EQ(placeholders[1].ContextString, "__12_3");
    EXPECT_EQ(DocumentText(placeholders[1].Scrolling), "{ewl PXIMG,PXIMAGE, !ITEM1.BMP}");
}
