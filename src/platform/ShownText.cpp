/*
 * Walks the text one UTF-8 sequence at a time: Decode checks a sequence and gives its code point,
 * and ShownText then copies it or writes an escape. A backslash already in the text is copied as
 * it is, so the result cannot be turned back into the original.
 */
#include "platform/ShownText.h"

#include <cstdio>

namespace {

std::string Escape(const char* format, unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The length of the UTF-8 sequence at text[i] and its code point; 0 when
// the bytes there are no UTF-8.
std::size_t Decode(std::string_view text, std::size_t i, unsigned& codePoint)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    // The lead byte's high bits give the length; a continuation byte (10xxxxxx) in this place
    // gives 0.
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    codePoint = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
        // 0xE9.
        codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by length, this refuses overlong forms: C0 AF would decode to 0x2F, which is below
    // 0x80.
    static const unsigned kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool Reorders(unsigned c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F; }

}  // namespace

std::string ShownText(std::string_view text, bool keepLineBreaks)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned c = 0;
        const std::size_t length = Decode(text, i, c);
        if (length == 0) {
            // Only one byte is skipped, so a valid character right after a broken sequence is
            // still shown.
            out += Escape("\\x%02X", static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if ((c < 0x20 && c != '\t' && !(keepLineBreaks && (c == '\n' || c == '\r'))) || c == 0x7F)
            out += Escape("\\x%02X", c);
        else if ((c >= 0x80 && c <= 0x9F) || Reorders(c))
            out += Escape("\\u%04X", c);
        else
            out.append(text.substr(i, length));
        i += length;
    }
    return out;
}
