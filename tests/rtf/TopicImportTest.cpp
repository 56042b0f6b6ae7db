// TopicImportString and TopicImportStringClose of the authoring library.
#include "qbyutil/qbyutil.h"

#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"
#include "platform/StringFromPointer.h"
#include "rtf/TopicText.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// Calls TopicImportString on fixtures and short literal sources, then reads the returned text back
// with the RTF reader to check it. Import makes the call and gathers the outputs in an Imported.
// Its Text is a copy that outlives the handle, while Address points at the library's text, which
// is good only until TopicImportStringClose. Each test therefore closes the handles it opened, and
// the lifetime test reads Address again before it does so.
struct Imported {
    int32_t Handle = 0;
    std::string Text;
    const char* Address = nullptr;
    int32_t Length = -1;
    int32_t Nsr = -1;
    std::array<int32_t, 12> More{};
};

Imported Import(const std::string& rtf)
{
    Imported r;
    // A slot the call leaves unwritten keeps -7, which matches none of the counts and flags
    // expected below.
    r.More.fill(-7);
    auto& m = r.More;
    r.Handle = TopicImportString(rtf.c_str(), &r.Address, &r.Length, &r.Nsr, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5],
                                 &m[6], &m[7], &m[8], &m[9], &m[10], &m[11]);
    // Copied while the handle is still open, so tests can go on using Text after closing it.
    r.Text = StringFromPointer(r.Address, r.Length);
    return r;
}

TEST(TopicImport, TopicWithNonScrollingTitle)
{
    const Imported topic = Import(ReadFixture("help_topic.rtf"));
    ASSERT_GT(topic.Handle, 0);
    EXPECT_TRUE(topic.Text.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0")) << topic.Text;
    // Equality also shows that Length leaves the terminator out and that no zero byte stands
    // inside the text.
    EXPECT_EQ(topic.Length, static_cast<int32_t>(std::strlen(topic.Address))) << "the text is zero-terminated";

    // The NSR position ends the line of the second (last kept) paragraph.
    ASSERT_GT(topic.Nsr, 0);
    // Strictly less, because body text must follow the region; the cuts at Nsr below rely on it.
    ASSERT_LT(topic.Nsr, topic.Length);
    const std::string region = topic.Text.substr(0, topic.Nsr);
    EXPECT_TRUE(region.ends_with("\\par\r\n")) << region;
    // The cut at Nsr lies inside the outer RTF group, so a closing brace is added to make the
    // region a document of its own.
    const RtfDocument nsr = ReadRtf(region + "}");
    ASSERT_EQ(nsr.Paragraphs.size(), 2u) << region;
    EXPECT_EQ(ParagraphText(nsr.Paragraphs[0]), "Garden Chair");
    EXPECT_EQ(ParagraphText(nsr.Paragraphs[1]), "Item 1 of the spring catalog");
    EXPECT_TRUE(topic.Text.substr(topic.Nsr).starts_with("\\pard\\plain")) << topic.Text.substr(topic.Nsr);

    // The whole text holds the topic as it was read.
    const RtfDocument whole = ReadTopicText(topic.Text);
    EXPECT_EQ(whole, ReadRtf(ReadFixture("help_topic.rtf")));
    // Index 1 counts the kept paragraphs, the 2 found in the region above; index 5 is the code
    // page and index 6 is 1 for an RTF source.
    EXPECT_EQ(topic.More, (std::array<int32_t, 12>{4, 2, 5, 115, 0, 1252, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(TopicImportStringClose(topic.Handle), 1);
}

TEST(TopicImport, NoKeptParagraphsGiveNsrZero)
{
    for (const char* fixture : {"wordpad.rtf", "textedit.rtf"}) {
        const Imported topic = Import(ReadFixture(fixture));
        EXPECT_EQ(topic.Nsr, 0) << fixture;
        EXPECT_EQ(topic.More[1], 0);
        EXPECT_EQ(ReadTopicText(topic.Text), ReadRtf(ReadFixture(fixture))) << fixture;
        TopicImportStringClose(topic.Handle);
    }
    // Kept paragraphs that do not lead are no non-scrolling region.
    const Imported late = Import("{\\rtf1 body\\par\\keepn kept\\par}");
    EXPECT_EQ(late.Nsr, 0);
    TopicImportStringClose(late.Handle);
    // A document that is all kept paragraphs is all region.
    const Imported all = Import("{\\rtf1\\keepn one\\par two}");
    // Only the closing brace of the document lies behind the region.
    EXPECT_EQ(all.Nsr, all.Length - 1);
    // \par does not reset paragraph properties, so \keepn still holds for "two" and both
    // paragraphs count.
    EXPECT_EQ(all.More[1], 2);
    TopicImportStringClose(all.Handle);
}

TEST(TopicImport, EveryOutputMayBeNull)
{
    const int32_t h = TopicImportString("{\\rtf1\\keepn T\\par body}", nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    EXPECT_GT(h, 0);
    EXPECT_EQ(TopicImportStringClose(h), 1);

    const char* text = nullptr;
    int32_t length = 0;
    // A null source still opens a handle, whose text is valid RTF without paragraphs.
    const int32_t h2 = TopicImportString(nullptr, &text, &length, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_GT(h2, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(LooksLikeRtf(StringFromPointer(text, length)));
    EXPECT_TRUE(ReadRtf(StringFromPointer(text, length)).Paragraphs.empty());
    TopicImportStringClose(h2);
}

TEST(TopicImport, TextStaysValidUntilItsHandleCloses)
{
    const Imported first = Import("{\\rtf1 first topic}");
    const Imported second = Import("{\\rtf1 second topic}");
    EXPECT_NE(first.Handle, second.Handle);
    EXPECT_EQ(StringFromPointer(first.Address, first.Length), first.Text);
    EXPECT_EQ(TopicImportStringClose(second.Handle), 1);
    // Closing the second handle must leave the first one's text in place at the same address.
    EXPECT_EQ(StringFromPointer(first.Address, first.Length), first.Text);
    EXPECT_EQ(DocumentText(ReadRtf(first.Text)), "first topic");
    EXPECT_EQ(TopicImportStringClose(first.Handle), 1);
    EXPECT_EQ(TopicImportStringClose(first.Handle), 0) << "closing twice";
    EXPECT_EQ(TopicImportStringClose(0), 0);
    EXPECT_EQ(TopicImportStringClose(-3), 0);
}

TEST(TopicImport, PlainTextAndMalformedSources)
{
    const Imported plain = Import("Caf\xE9 menu\r\n  second line");
    EXPECT_EQ(plain.More[6], 0) << "not RTF";
    const RtfDocument doc = ReadRtf(plain.Text);
    ASSERT_EQ(doc.Paragraphs.size(), 2u);
    EXPECT_EQ(ParagraphText(doc.Paragraphs[0]), "Caf\xC3\xA9 menu");
    EXPECT_EQ(ParagraphText(doc.Paragraphs[1]), "  second line");
    // The accented letter goes out as an RTF hex escape, not as a raw byte.
    EXPECT_NE(plain.Text.find("Caf\\'e9"), std::string::npos);
    TopicImportStringClose(plain.Handle);

    const Imported truncated = Import(ReadFixture("truncated.rtf"));
    EXPECT_EQ(truncated.More[7], 1) << "malformed";
    // The region ends exactly where the first paragraph that is not kept begins, even though the
    // source breaks off later.
    EXPECT_EQ(truncated.Nsr, static_cast<int32_t>(truncated.Text.find("\\pard\\plain Plain")));
    EXPECT_EQ(ReadRtf(truncated.Text).Paragraphs.size(), 5u);
    TopicImportStringClose(truncated.Handle);

    const Imported pictures = Import(ReadFixture("word_style.rtf"));
    EXPECT_EQ(pictures.More[2], 1) << "footnotes";
    EXPECT_EQ(pictures.More[4], 2) << "pictures";
    TopicImportStringClose(pictures.Handle);

    const Imported cyrillic = Import("{\\rtf1\\ansi\\ansicpg1251 \\'c4}");
    EXPECT_EQ(cyrillic.More[5], 1251);
    // Byte C4 is U+0414 in Windows-1251, decimal 1044; the question mark is the fallback for
    // readers without Unicode.
    EXPECT_NE(cyrillic.Text.find("\\u1044?"), std::string::npos) << cyrillic.Text;
    TopicImportStringClose(cyrillic.Handle);
}

} // namespace
