/*
 * Finds, counts and renames the jumps held in a topic's RTF. RetargetJumps reads the text into a
 * document, renames the targets paragraph by paragraph and writes RTF again only if something
 * changed. CountJumpsTo makes the same walk and discards the document, so both agree on what a
 * jump is. Text that does not look like RTF counts as holding no jumps and no hidden text.
 */
#include "authoring/Jumps.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <cctype>
#include <string_view>

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsUnderlined(const RtfCharFormat& format)
{
    // Other underline styles do not make hot text, so hidden text after them is not taken for a
    // target.
    return format.Underline == RtfUnderline::Single || format.Underline == RtfUnderline::Double;
}

// The target a hidden run names, without its "%" or "*".
std::string_view TargetOf(std::string_view hidden)
{
    // Just one mark is dropped: "%intro" gives "intro", but "%%intro" gives "%intro".
    if (!hidden.empty() && (hidden[0] == '%' || hidden[0] == '*'))
        hidden.remove_prefix(1);
    return hidden;
}

// Rebuilds a paragraph with the hidden runs right after hot text that name
// oldContext renamed; gives how many. (One hidden run a target, as the
// writers of topic texts make it.)
int RetargetParagraph(RtfParagraph& paragraph, const std::string& oldContext, const std::string& newContext)
{
    int count = 0;
    // Built aside because the loop still reads runs, text and formats from the original paragraph.
    RtfParagraph rebuilt;
    rebuilt.Format = paragraph.Format;
    rebuilt.EndsPage = paragraph.EndsPage;
    bool afterHot = false;
    for (const RtfRun& run : paragraph.Runs) {
        const RtfCharFormat& format = paragraph.FormatOf(run);
        // An anchor between hot and hidden text parts them, so the hidden run after it is no
        // target.
        if (run.Footnote >= 0) {
            rebuilt.AddAnchor(run.Footnote, format);
            afterHot = false;
            continue;
        }
        std::string text(paragraph.TextOf(run));
        if (format.Hidden) {
            if (afterHot && SameIgnoringCase(TargetOf(text), oldContext)) {
                // The comparison has shown that the tail is as long as oldContext, so cutting that
                // many characters keeps just the mark: "%intro" (6 - 5 = 1) becomes "%" and the
                // new name.
                text = text.substr(0, text.size() - oldContext.size()) + newContext;
                ++count;
            }
            // Cleared after any hidden run, so of several in a row only the first can be a target.
            afterHot = false;
        } else {
            afterHot = IsUnderlined(format) && run.Length > 0;
        }
        rebuilt.AddRun(text, format);
    }
    if (count > 0)
        paragraph = std::move(rebuilt);
    return count;
}

int RetargetDocument(RtfDocument& document, const std::string& oldContext, const std::string& newContext)
{
    int count = 0;
    for (RtfParagraph& paragraph : document.Paragraphs)
        count += RetargetParagraph(paragraph, oldContext, newContext);
    return count;
}

}  // namespace

std::optional<RewrittenTopic> RetargetJumps(const std::string& topicText, const std::string& oldContext,
                                            const std::string& newContext)
{
    // An empty name must stop here, as it would match a hidden run holding nothing but "%" or "*".
    if (oldContext.empty() || !LooksLikeRtf(topicText))
        return std::nullopt;
    RtfDocument document = ReadRtf(topicText);
    const int count = RetargetDocument(document, oldContext, newContext);
    if (count == 0)
        return std::nullopt;
    RewrittenTopic topic;
    std::vector<std::size_t> ends;
    topic.Text = WriteRtf(document, &ends);
    const int kept = NonScrollingParagraphCount(document);
    // The region's end has to be taken from the new text, since a longer or shorter name shifts
    // it. With two paragraphs kept it is ends[1]; with none it is 0.
    topic.NsrPosition = kept > 0 && static_cast<std::size_t>(kept) <= ends.size() ? static_cast<int>(ends[kept - 1]) : 0;
    topic.Jumps = count;
    return topic;
}

int CountJumpsTo(const std::string& topicText, const std::string& context)
{
    if (context.empty() || !LooksLikeRtf(topicText))
        return 0;
    RtfDocument document = ReadRtf(topicText);
    // Counting is retargeting to the same name.
    return RetargetDocument(document, context, context);
}

bool IsValidContextString(const std::string& context)
{
    if (context.empty() || context.size() > 255)
        return false;
    // isalnum follows the locale and may accept bytes above ASCII; the upper bound rules those
    // out.
    for (unsigned char c : context)
        if (!(std::isalnum(c) || c == '_' || c == '.') || c > 0x7E)
            return false;
    return true;
}

bool HoldsHiddenText(const std::string& topicText)
{
    if (!LooksLikeRtf(topicText))
        return false;
    const RtfDocument document = ReadRtf(topicText);
    // Any hidden run with text counts, whether or not hot text comes before it, so this can be
    // true for a topic without jumps.
    for (const RtfParagraph& paragraph : document.Paragraphs)
        for (const RtfRun& run : paragraph.Runs)
            if (run.Footnote < 0 && run.Length > 0 && paragraph.FormatOf(run).Hidden)
                return true;
    return false;
}
