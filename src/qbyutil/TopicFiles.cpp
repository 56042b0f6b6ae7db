// TopicEmitRtfFile and the placeholder file: topics written as RTF files for
// the title compiler, in the format that qbyutil.h lays down ("Topic files").
#include "qbyutil/qbyutil.h"

#include "platform/CodePage.h"
#include "qbyutil/Handles.h"
#include "qbyutil/SafeWrite.h"
#include "rtf/RtfWriter.h"
#include "rtf/TopicText.h"

#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// The values of one topic, Windows-1252 as the caller gave them, in the order
// of their footnote marks.
struct TopicValues {
    std::pair<const char*, std::string_view> Notes[6];
};

TopicValues Values(const char* context, const char* title, const char* keywords, const char* groups,
                   const char* macros, const char* window)
{
    return TopicValues{{{"#", View(context)},
                        {"$", View(title)},
                        {"K", View(keywords)},
                        {"+", View(groups)},
                        {"!", View(macros)},
                        {"@", View(window)}}};
}

// Appends a topic's footnote paragraph to the document: one anchor per value
// that is not empty, each with its note.
void AppendFootnoteParagraph(RtfDocument& doc, const TopicValues& values, bool keepNext)
{
    RtfParagraph paragraph;
    paragraph.Format.KeepNext = keepNext;
    for (const auto& [mark, value] : values.Notes) {
        if (value.empty())
            continue;
        RtfFootnote note;
        note.Mark = mark;
        RtfParagraph text;
        text.AddRun(Utf8FromAnsi(value));
        note.Paragraphs.push_back(std::move(text));
        doc.Footnotes.push_back(std::move(note));
        paragraph.AddAnchor(static_cast<int>(doc.Footnotes.size() - 1));
    }
    doc.Paragraphs.push_back(std::move(paragraph));
}

// Appends the paragraphs of a topic's text, with \keepn on exactly those that
// end within the first nsrPosition bytes of the text as the writer writes it.
// The text's own footnotes come along; its page breaks do not, as a page
// break separates topics.
void AppendTopicText(RtfDocument& doc, const RtfDocument& text, const std::vector<std::size_t>& ends,
                     int nsrPosition)
{
    const int offset = static_cast<int>(doc.Footnotes.size());
    doc.Footnotes.insert(doc.Footnotes.end(), text.Footnotes.begin(), text.Footnotes.end());
    for (std::size_t k = 0; k < text.Paragraphs.size(); ++k) {
        RtfParagraph p = text.Paragraphs[k];
        p.Format.KeepNext = nsrPosition > 0 && ends[k] <= static_cast<std::size_t>(nsrPosition);
        p.EndsPage = false;
        for (RtfRun& r : p.Runs)
            if (r.Footnote >= 0)
                r.Footnote += offset;
        doc.Paragraphs.push_back(std::move(p));
    }
}

bool Write(const char* fileName, const RtfDocument& doc)
{
    try {
        // Topic files are intermediate: the build writes thousands of them
        // and removes them after compiling.
        WriteFileContents(Utf8FromAnsi(View(fileName)), WriteRtf(doc));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The open placeholder files: each keeps its topics until it is closed.
struct PlaceholderFile {
    std::string FileName;  // Windows-1252, as given
    RtfDocument Document;
};

struct PlaceholderFiles {
    std::mutex Lock;
    std::map<int32_t, PlaceholderFile> Files;
    int32_t Next = 1;
};

PlaceholderFiles& Placeholders()
{
    static PlaceholderFiles files;
    return files;
}

}  // namespace

extern "C" int32_t TopicEmitRtfFile(const char* text, const char* contextString, const char* title,
                                    const char* entryMacros, const char* keywords, const char* groupList,
                                    const char* fileName, int32_t nsrPosition)
{
    if (!fileName || !*fileName)
        return 0;
    try {
        const RtfDocument source = ReadTopicText(View(text));
        RtfDocument doc;
        doc.DefaultFontFamily = source.DefaultFontFamily;
        // Where the paragraphs end as written counts only for a region.
        std::vector<std::size_t> ends;
        if (nsrPosition > 0)
            WriteRtf(source, &ends);
        const bool hasRegion = nsrPosition > 0 && !ends.empty() && ends.front() <= static_cast<std::size_t>(nsrPosition);
        AppendFootnoteParagraph(doc, Values(contextString, title, keywords, groupList, entryMacros, nullptr), hasRegion);
        AppendTopicText(doc, source, ends, nsrPosition);
        return Write(fileName, doc) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

extern "C" int32_t TopicOpenDummyFile(const char* fileName)
{
    if (!fileName || !*fileName)
        return 0;
    // The file is there, as a document without topics, from the start.
    if (!Write(fileName, RtfDocument{}))
        return 0;
    PlaceholderFiles& files = Placeholders();
    std::lock_guard guard(files.Lock);
    const int32_t handle = NextFreeHandle(files.Files, files.Next);
    files.Files[handle].FileName = fileName;
    return handle;
}

extern "C" int32_t TopicDummy(int32_t handle, const char* contextString, const char* title, const char* entryMacros,
                              const char* keywords, const char* groupList, const char* embeddedWindow,
                              int32_t nonScrolling)
{
    PlaceholderFiles& files = Placeholders();
    std::lock_guard guard(files.Lock);
    const auto it = files.Files.find(handle);
    if (it == files.Files.end())
        return 0;
    RtfDocument& doc = it->second.Document;
    if (!doc.Paragraphs.empty())
        doc.Paragraphs.back().EndsPage = true;
    const bool keep = nonScrolling != 0;
    AppendFootnoteParagraph(doc, Values(contextString, title, keywords, groupList, entryMacros, embeddedWindow), keep);
    RtfParagraph window;
    window.Format.KeepNext = keep;
    if (embeddedWindow && *embeddedWindow)
        window.AddRun(Utf8FromAnsi(embeddedWindow));
    doc.Paragraphs.push_back(std::move(window));
    return 1;
}

extern "C" int32_t TopicCloseDummyFile(int32_t handle)
{
    PlaceholderFile file;
    {
        PlaceholderFiles& files = Placeholders();
        std::lock_guard guard(files.Lock);
        const auto it = files.Files.find(handle);
        if (it == files.Files.end())
            return 0;
        file = std::move(it->second);
        files.Files.erase(it);
    }
    return Write(file.FileName.c_str(), file.Document) ? 1 : 0;
}
