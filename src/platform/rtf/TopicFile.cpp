/*
 * Turns RTF bytes into topic entries. The document is read once and cut after each paragraph that
 * ends a page, and each page with a footnote or some text gives one entry. Footnotes fill the
 * entry's values according to their mark; the remaining paragraphs are split into a leading
 * kept-with-next region and the rest. Jumps are gathered last, because they are read from the two
 * finished regions.
 */
#include "platform/rtf/TopicFile.h"

#include "platform/rtf/RtfReader.h"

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
        for (const RtfRun& run : note.Paragraphs[i].Runs)
            if (run.Footnote < 0)
                text += run.Text;
    }
    return text;
}

// Gives a pointer into entry, so it is good only as long as entry stays where it is. Any other
// mark, the empty one of a numbered note included, gives null and the caller skips the note's
// text.
std::string* ValueOfMark(TopicFileEntry& entry, std::string_view mark)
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

// Empty text counts as blank too, since the search then finds nothing. A line break inside a run
// does not.
bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// A paragraph that holds footnote anchors and nothing else but blanks.
bool IsFootnoteParagraph(const RtfParagraph& paragraph)
{
    bool anchor = false;
    for (const RtfRun& run : paragraph.Runs) {
        if (run.Footnote >= 0)
            anchor = true;
        else if (!IsBlank(run.Text))
            return false;
    }
    return anchor;
}

// Stricter than IsBlank: a single space, or hidden text, already makes the paragraph non-empty.
bool IsEmptyParagraph(const RtfParagraph& paragraph)
{
    for (const RtfRun& run : paragraph.Runs)
        if (run.Footnote >= 0 || !run.Text.empty())
            return false;
    return true;
}

// Dotted and word underlining do not mark hot text.
bool IsUnderlined(const RtfRun& run)
{
    return run.Format.Underline == RtfUnderline::Single || run.Format.Underline == RtfUnderline::Double;
}

// Hot text is an underlined run (or several in a row) followed at once by a
// hidden run (or several) that names the target.
void CollectJumps(const RtfDocument& region, std::vector<TopicJump>& jumps)
{
    for (const RtfParagraph& paragraph : region.Paragraphs) {
        // Declared per paragraph, so hot text never reaches across a paragraph break. Example:
        // underlined "Glo", underlined "ssary", hidden "%gl" gives the jump "Glossary" to "gl"; a
        // plain run or an anchor in between would drop the hot text.
        std::string hot;
        std::size_t i = 0;
        while (i < paragraph.Runs.size()) {
            const RtfRun& run = paragraph.Runs[i];
            if (run.Footnote >= 0) {
                hot.clear();
                ++i;
            } else if (run.Format.Hidden) {
                std::string target;
                // Advances i itself. The first pass always succeeds, as the run was just found to
                // be hidden, so the outer loop cannot stall.
                while (i < paragraph.Runs.size() && paragraph.Runs[i].Footnote < 0 && paragraph.Runs[i].Format.Hidden)
                    target += paragraph.Runs[i++].Text;
                if (!hot.empty()) {
                    // Just one leading sign is dropped: "%*x" becomes "*x".
                    if (!target.empty() && (target[0] == '%' || target[0] == '*'))
                        target.erase(0, 1);
                    jumps.push_back(TopicJump{hot, target});
                }
                hot.clear();
            } else {
                if (IsUnderlined(run))
                    hot += run.Text;
                else
                    hot.clear();
                ++i;
            }
        }
    }
}

// One topic from the paragraphs of one page of the document.
bool MakeEntry(const RtfDocument& document, std::size_t first, std::size_t last, TopicFileEntry& entry)
{
    bool anyValue = false;
    std::vector<RtfParagraph> text;
    for (std::size_t k = first; k < last; ++k) {
        const RtfParagraph& paragraph = document.Paragraphs[k];
        for (const RtfRun& run : paragraph.Runs) {
            // An index outside the footnote table is passed over before it is used to look up the
            // note.
            if (run.Footnote < 0 || run.Footnote >= static_cast<int>(document.Footnotes.size()))
                continue;
            // Set before the mark is looked up, so a page whose only note has an unknown mark
            // still gives an entry.
            anyValue = true;
            const RtfFootnote& note = document.Footnotes[static_cast<std::size_t>(run.Footnote)];
            std::string* value = ValueOfMark(entry, note.Mark);
            // The first non-empty note of a mark wins: with two "K" notes "a" and "b", Keywords
            // stays "a".
            if (value && value->empty())
                *value = NoteText(note);
        }
        // Left out only after its notes have been read. This also keeps such a paragraph, which
        // may lack KeepNext, from ending the non-scrolling region early.
        if (IsFootnoteParagraph(paragraph))
            continue;
        RtfParagraph kept = paragraph;
        kept.EndsPage = false;
        // Anchor indexes refer to the source document's footnotes, which are not copied into the
        // regions.
        std::erase_if(kept.Runs, [](const RtfRun& r) { return r.Footnote >= 0; });
        text.push_back(std::move(kept));
    }
    bool anyText = false;
    for (const RtfParagraph& p : text)
        anyText = anyText || !IsEmptyParagraph(p);
    if (!anyValue && !anyText)
        return false;

    entry.NonScrolling.DefaultFontFamily = document.DefaultFontFamily;
    entry.Scrolling.DefaultFontFamily = document.DefaultFontFamily;
    std::size_t k = 0;
    // Stops at the first paragraph without KeepNext, and the next loop goes on from the same k.
    // With flags yes, yes, no, yes, two paragraphs go to each region.
    for (; k < text.size() && text[k].Format.KeepNext; ++k)
        entry.NonScrolling.Paragraphs.push_back(std::move(text[k]));
    for (; k < text.size(); ++k)
        entry.Scrolling.Paragraphs.push_back(std::move(text[k]));
    CollectJumps(entry.NonScrolling, entry.Jumps);
    CollectJumps(entry.Scrolling, entry.Jumps);
    return true;
}

}  // namespace

std::vector<TopicFileEntry> ReadTopicFile(const std::string& rtfBytes)
{
    const RtfDocument document = ReadRtf(rtfBytes);
    std::vector<TopicFileEntry> topics;
    std::size_t first = 0;
    const std::size_t count = document.Paragraphs.size();
    // Runs one step past the last paragraph to close the final page, which may have no page end.
    // With 5 paragraphs and a page end at index 1, the ranges are 0 to 2 and 2 to 5, upper bound
    // excluded.
    for (std::size_t k = 0; k <= count; ++k) {
        if (k < count && !document.Paragraphs[k].EndsPage)
            continue;
        const std::size_t last = k < count ? k + 1 : count;
        TopicFileEntry entry;
        // When the last paragraph itself ends a page, the extra step has an empty range and adds
        // nothing.
        if (first < last && MakeEntry(document, first, last, entry))
            topics.push_back(std::move(entry));
        first = last;
    }
    return topics;
}
