/*
 * Splits plain text into one paragraph per line, with CR, LF or CR LF as one break; empty text
 * gives none.
 */
#include "rtf/PlainText.h"

RtfDocument DocumentFromPlainText(std::string_view text)
{
    RtfDocument doc;
    if (text.empty())
        return doc;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        RtfParagraph p;
        const std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        if (!line.empty())
            p.AddText(line);
        // Added before the end test, so "a\r\n" gives "a" and an empty paragraph.
        doc.Paragraphs.push_back(std::move(p));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return doc;
}
