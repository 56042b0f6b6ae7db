// TopicImportString and TopicImportStringClose: RTF files into topic text.
#include "qbyutil/qbyutil.h"

#include "platform/CodePage.h"
#include "qbyutil/Handles.h"
#include "rtf/TopicText.h"

#include <map>
#include <mutex>
#include <string>

namespace {

// Texts handed out and not yet closed, by handle. Map nodes stay put, so a text's address survives
// other imports and closes.
struct ImportedTopics {
    std::mutex Lock;
    std::map<int32_t, std::string> Texts;
    int32_t Next = 1;
};

ImportedTopics& Imported()
{
    static ImportedTopics topics;
    return topics;
}

void Put(int32_t* out, int32_t value)
{
    if (out)
        *out = value;
}

int32_t VisibleCharacters(const RtfDocument& doc)
{
    int32_t count = 0;
    // Paragraphs are summed one by one, so the breaks between them add nothing: "ab" and "cde"
    // give 5.
    for (const RtfParagraph& p : doc.Paragraphs)
        count += static_cast<int32_t>(Utf8CharacterCount(ParagraphText(p)));
    return count;
}

} // namespace

extern "C" int32_t TopicImportString(const char* rtf, const char** outText, int32_t* outLength,
                                     int32_t* outNsrPosition, int32_t* outParagraphs,
                                     int32_t* outNsrParagraphs, int32_t* outFootnotes,
                                     int32_t* outCharacters, int32_t* outPictures, int32_t* outCodePage,
                                     int32_t* outWasRtf, int32_t* outMalformed, int32_t* outReserved1,
                                     int32_t* outReserved2, int32_t* outReserved3, int32_t* outReserved4)
{
    // The conversion runs before the lock is taken, so a long import does not hold up other
    // threads.
    const TopicText topic = MakeTopicText(rtf ? std::string_view(rtf) : std::string_view());

    ImportedTopics& imported = Imported();
    std::lock_guard guard(imported.Lock);
    // Picked under the same lock as the insertion, so two threads cannot get the same handle.
    const int32_t handle = NextFreeHandle(imported.Texts, imported.Next);
    // The caller's address must point into the map's copy, as topic is gone on return.
    const std::string& text = imported.Texts.emplace(handle, topic.Text).first->second;

    if (outText)
        *outText = text.c_str();
    Put(outLength, static_cast<int32_t>(text.size()));
    Put(outNsrPosition, topic.NsrPosition);
    Put(outParagraphs, static_cast<int32_t>(topic.Document.Paragraphs.size()));
    Put(outNsrParagraphs, NonScrollingParagraphCount(topic.Document));
    Put(outFootnotes, static_cast<int32_t>(topic.Document.Footnotes.size()));
    Put(outCharacters, VisibleCharacters(topic.Document));
    Put(outPictures, topic.Report.Pictures);
    // Plain text is taken as Windows-1252, so the report's code page counts only for RTF.
    Put(outCodePage, topic.SourceWasRtf ? topic.Report.CodePage : 1252);
    Put(outWasRtf, topic.SourceWasRtf ? 1 : 0);
    Put(outMalformed, topic.SourceWasRtf && topic.Report.Malformed ? 1 : 0);
    Put(outReserved1, 0);
    Put(outReserved2, 0);
    Put(outReserved3, 0);
    Put(outReserved4, 0);
    return handle;
}

extern "C" int32_t TopicImportStringClose(int32_t handle)
{
    ImportedTopics& imported = Imported();
    std::lock_guard guard(imported.Lock);
    // Frees the characters that outText pointed to; erase gives the number of entries removed, so
    // a second close gives 0.
    return imported.Texts.erase(handle) ? 1 : 0;
}
