/*
 * Converts between single Windows-1252 bytes, code points and UTF-8. The two string functions go
 * through the code point: one maps each byte and appends it as UTF-8, the other decodes one
 * sequence at a time and looks up its byte. Both directions read the same table, so they stay
 * inverse to each other.
 */
#include "platform/CodePage.h"

namespace {

// 0x80..0x9F of Windows-1252; 0 marks the undefined bytes.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

}  // namespace

char32_t CodePointFromAnsi(unsigned char byte)
{
    // Byte 0x80 gives U+20AC from the table. Byte 0x81 has a 0 there, so it falls through and
    // gives U+0081.
    if (byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80])
        return kHigh[byte - 0x80];
    return byte;
}

int AnsiFromCodePoint(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp)
            return 0x80 + i;
        // Only the undefined slots accept their own control value: U+0081 gives 0x81, but U+0080
        // gives -1 because that slot belongs to U+20AC.
        if (kHigh[i] == 0 && cp == static_cast<char32_t>(0x80 + i))
            return 0x80 + i;
    }
    return -1;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8FromAnsi(std::string_view ansi)
{
    std::string out;
    out.reserve(ansi.size());
    for (unsigned char c : ansi)
        AppendUtf8(out, CodePointFromAnsi(c));
    return out;
}

std::size_t Utf8LeadLength(unsigned char b)
{
    // 0xC0 and 0xC1 could start only overlong forms, and 0xF5 upwards only values past U+10FFFF,
    // so they give 0.
    return b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
}

char32_t DecodeUtf8(std::string_view text, std::size_t& length)
{
    length = 0;
    if (text.empty())
        return 0;
    const unsigned char b = static_cast<unsigned char>(text[0]);
    if (b < 0x80) {
        length = 1;
        return b;
    }
    const std::size_t n = Utf8LeadLength(b);
    if (n == 0 || text.size() < n)
        return 0;
    // The mask keeps the lead byte's value bits, and each further byte adds six. E2 82 AC gives
    // 0x2, then 0x82, then 0x20AC.
    char32_t cp = b & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char c = static_cast<unsigned char>(text[k]);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Two-byte sequences need no overlong test, as the lowest lead byte, 0xC2, already gives 0x80
    // or more.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    length = n;
    return cp;
}

std::size_t Utf8CharacterCount(std::string_view utf8)
{
    std::size_t n = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::string AnsiFromUtf8(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 0;
        const char32_t cp = DecodeUtf8(utf8.substr(i), length);
        const int b = length > 0 ? AnsiFromCodePoint(cp) : -1;
        out += b < 0 ? '?' : static_cast<char>(b);
        i += length > 0 ? length : 1;
    }
    return out;
}
