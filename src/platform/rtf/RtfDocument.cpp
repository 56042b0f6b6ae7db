/*
 * Extracts plain text from a parsed document and counts its leading non-scrolling paragraphs.
 */
#include "platform/rtf/RtfDocument.h"

std::string ParagraphText(const RtfParagraph& paragraph)
{
    std::string text;
    // Footnote runs and hidden runs contribute nothing.
    for (const RtfRun& run : paragraph.Runs)
        if (run.Footnote < 0 && !run.Format.Hidden)
            text += run.Text;
    return text;
}

std::string DocumentText(const RtfDocument& document)
{
    std::string text;
    for (std::size_t i = 0; i < document.Paragraphs.size(); ++i) {
        // Separates paragraphs without a trailing break: "a", "" and "b" give "a\n\nb".
        if (i)
            text += '\n';
        text += ParagraphText(document.Paragraphs[i]);
    }
    return text;
}

int NonScrollingParagraphCount(const RtfDocument& document)
{
    int count = 0;
    // Stops at the first paragraph without KeepNext; later ones carrying it don't count.
    while (count < static_cast<int>(document.Paragraphs.size()) && document.Paragraphs[count].Format.KeepNext)
        ++count;
    return count;
}
