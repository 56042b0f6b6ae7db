#include "rtf/TopicFile.h"

#include "rtf/RtfReader.h"

#include <string_view>

namespace {

// The whole text of a footnote after its mark, hidden runs included: a
// value is kept byte for byte, whatever its format.
std::string NoteText(const RtfFootnote& note)
{
    std::string text;
    for (std::size_t i = 0; i < note.Paragraphs.size(); ++i) {
        if (i)
            text += '\n';
        const RtfParagraph& paragraph = note.Paragraphs[i];
        for (const RtfRun& run : paragraph.Runs)
            if (run.Footnote < 0)
                text += paragraph.TextOf(run);
    }
    return text;
}

std::string* ValueOf(TopicFileEntry& entry, std::string_view mark)
{
    if (mark == "#")
        return &entry.ContextString;
    if (mark == "$")
        return &entry.Title;
    if (mark == "K")
        return &entry.Keywords;
    if (mark == "+")
        return &entry.GroupList;
    if (mark == "!")
        return &entry.EntryMacros;
    if (mark == "@")
        return &entry.EmbeddedWindow;
    return nullptr;
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// A paragraph that holds footnote anchors (or none) and nothing else but blanks.
bool IsFootnoteParagraph(const RtfParagraph& paragraph)
{
    for (const RtfRun& run : paragraph.Runs)
        if (run.Footnote < 0 && !IsBlank(paragraph.TextOf(run)))
            return false;
    return true;
}

bool IsEmptyParagraph(const RtfParagraph& paragraph)
{
    for (const RtfRun& run : paragraph.Runs)
        if (run.Footnote >= 0 || run.Length > 0)
            return false;
    return true;
}

bool IsUnderlined(const RtfCharFormat& format)
{
    return format.Underline == RtfUnderline::Single || format.Underline == RtfUnderline::Double;
}

void CollectJumps(const RtfDocument& region, std::vector<TopicJump>& jumps)
{
    for (const RtfParagraph& paragraph : region.Paragraphs) {
        std::string hot;
        std::size_t i = 0;
        while (i < paragraph.Runs.size()) {
            const RtfRun& run = paragraph.Runs[i];
            if (run.Footnote >= 0) {
                hot.clear();
                ++i;
            } else if (paragraph.FormatOf(run).Hidden) {
                std::string target;
                while (i < paragraph.Runs.size() && paragraph.Runs[i].Footnote < 0
                       && paragraph.FormatOf(paragraph.Runs[i]).Hidden)
                    target += paragraph.TextOf(paragraph.Runs[i++]);
                if (!hot.empty()) {
                    if (!target.empty() && (target[0] == '%' || target[0] == '*'))
                        target.erase(0, 1);
                    jumps.push_back(TopicJump{hot, target});
                }
                hot.clear();
            } else {
                if (IsUnderlined(paragraph.FormatOf(run)))
                    hot += paragraph.TextOf(run);
                else
                    hot.clear();
                ++i;
            }
        }
    }
}

// The paragraphs of a region with the footnotes of their anchors (the
// text's own footnotes), renumbered for the region's document.
void AddToRegion(const RtfDocument& document, RtfParagraph paragraph, RtfDocument& region)
{
    paragraph.EndsPage = false;
    for (RtfRun& run : paragraph.Runs) {
        if (run.Footnote < 0)
            continue;
        if (run.Footnote >= static_cast<int>(document.Footnotes.size())) {
            run.Footnote = -1;
            continue;
        }
        region.Footnotes.push_back(document.Footnotes[static_cast<std::size_t>(run.Footnote)]);
        run.Footnote = static_cast<int>(region.Footnotes.size() - 1);
    }
    std::erase_if(paragraph.Runs, [](const RtfRun& r) { return r.Footnote < 0 && r.Length == 0; });
    region.Paragraphs.push_back(std::move(paragraph));
}

// One topic from the paragraphs of one page of the document: the first
// paragraph is the footnote paragraph, whose anchors carry the values. The
// page's paragraphs are moved out of the document, not copied: a topic file
// of millions of paragraphs is held once, not three times.
void MakeEntry(RtfDocument& document, std::size_t first, std::size_t last, TopicFileEntry& entry)
{
    RtfParagraph& notes = document.Paragraphs[first];
    for (const RtfRun& run : notes.Runs) {
        if (run.Footnote < 0 || run.Footnote >= static_cast<int>(document.Footnotes.size()))
            continue;
        const RtfFootnote& note = document.Footnotes[static_cast<std::size_t>(run.Footnote)];
        std::string* value = ValueOf(entry, note.Mark);
        if (value && value->empty())
            *value = NoteText(note);
    }
    entry.NonScrolling.DefaultFontFamily = document.DefaultFontFamily;
    entry.Scrolling.DefaultFontFamily = document.DefaultFontFamily;
    bool scrolling = false;
    auto add = [&](RtfParagraph paragraph) {
        scrolling = scrolling || !paragraph.Format.KeepNext;
        AddToRegion(document, std::move(paragraph), scrolling ? entry.Scrolling : entry.NonScrolling);
    };
    if (!IsFootnoteParagraph(notes)) {
        // Typed by hand: the anchors stand before the first line of text.
        RtfParagraph kept = std::move(notes);
        std::erase_if(kept.Runs, [](const RtfRun& r) { return r.Footnote >= 0; });
        add(std::move(kept));
    }
    std::size_t k = first + 1;
    for (; k < last && !scrolling; ++k)
        add(std::move(document.Paragraphs[k]));
    entry.Scrolling.Paragraphs.reserve(entry.Scrolling.Paragraphs.size() + (last - k));
    for (; k < last; ++k)
        add(std::move(document.Paragraphs[k]));
    CollectJumps(entry.NonScrolling, entry.Jumps);
    CollectJumps(entry.Scrolling, entry.Jumps);
}

// A page after the last page break that holds nothing (a word processor's
// closing empty paragraph, or a document without topics) is no topic.
bool IsEmptyPage(const RtfDocument& document, std::size_t first, std::size_t last)
{
    for (std::size_t k = first; k < last; ++k)
        if (!IsEmptyParagraph(document.Paragraphs[k]))
            return false;
    return true;
}

}  // namespace

std::vector<TopicFileEntry> ReadTopicFile(const std::string& rtfBytes)
{
    RtfDocument document = ReadRtf(rtfBytes);
    std::vector<TopicFileEntry> topics;
    std::size_t first = 0;
    const std::size_t count = document.Paragraphs.size();
    for (std::size_t k = 0; k <= count; ++k) {
        if (k < count && !document.Paragraphs[k].EndsPage)
            continue;
        const std::size_t last = k < count ? k + 1 : count;
        if (first < last && !(k == count && IsEmptyPage(document, first, last))) {
            TopicFileEntry entry;
            MakeEntry(document, first, last, entry);
            topics.push_back(std::move(entry));
        }
        first = last;
    }
    return topics;
}

std::vector<TopicJump> DocumentJumps(const RtfDocument& document)
{
    std::vector<TopicJump> jumps;
    CollectJumps(document, jumps);
    return jumps;
}
