/*
 * Makes synthetic RTF documents of a requested size and provides two simple scans to compare a
 * reader with. The three builders draw from the same kind of linear congruential generator with
 * fixed seeds, so a given size yields the same bytes on each run. They test the size between whole
 * units of output, so a document can end somewhat past the request. ByteScan and MinimalTokenize
 * return totals that depend on the data they read.
 */
#include "RtfBench.h"

#include <cstring>

namespace {

// Compares ranges directly, so the result does not depend on the locale and bytes above 127 count
// as neither letter nor digit.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string MakeTextHeavyRtf(size_t bytes)
{
    static const char* const words[] = {"catalog", "sturdy", "article", "shipped", "within", "three", "days",
                                        "finish", "oak", "brass", "handle", "order", "number", "colour",
                                        "the", "a", "of", "and", "with", "for"};
    std::string rtf;
    rtf.reserve(bytes + 4096);
    rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}"
           "{\\f2\\fmodern Courier New;}}{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}\n"
           "\\pard\\plain\\f0\\fs24 ";
    // Unsigned arithmetic wraps by definition, which the generator step below needs.
    unsigned n = 1;
    // The size is tested once a paragraph, and a paragraph is 8 sentences of 14 words. The extra
    // 4096 bytes reserved above leave room for the overshoot.
    while (rtf.size() < bytes) {
        for (int sentence = 0; sentence < 8; ++sentence) {
            for (int w = 0; w < 14; ++w) {
                n = n * 1103515245u + 12345u;
                // The higher bits are used because the low bits of such a generator repeat after
                // short cycles.
                const char* word = words[(n >> 16) % 20];
                switch ((n >> 8) % 40) {
                case 0: rtf += "{\\b "; rtf += word; rtf += "}"; break;
                case 1: rtf += "\\i "; rtf += word; rtf += "\\i0"; break;
                case 2: rtf += "{\\f1\\cf2 "; rtf += word; rtf += "}"; break;
                case 3: rtf += "caf\\'e9"; break;
                case 4: rtf += "\\u8364?"; break;
                default: rtf += word; break;
                }
                rtf += ' ';
            }
            rtf += (n >> 4) % 5 == 0 ? "\\line\n" : ". ";
        }
        rtf += "\\par\n";
    }
    rtf += "}";
    return rtf;
}

namespace {

// Hexadecimal digits of pseudo-random picture data, in lines of 128.
void AppendHexData(std::string& rtf, size_t bytes, unsigned& n)
{
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < bytes; ++i) {
        // The count covers digits, not line breaks: 256 digits come out as 260 characters, with a
        // break before digits 0 and 128. The caller's n is advanced, so successive pictures get
        // different data.
        if (i % 128 == 0)
            rtf += "\r\n";
        n = n * 1103515245u + 12345u;
        rtf += digits[(n >> 16) & 0xF];
    }
}

}  // namespace

std::string MakePictureHeavyRtf(size_t bytes)
{
    std::string rtf;
    rtf.reserve(bytes + (1 << 20));
    rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n"
           "{\\*\\themedata ";
    unsigned n = 7;
    AppendHexData(rtf, 64 << 10, n);
    rtf += "}\r\n\\pard\\plain\\f0\\fs24 ";
    // Numbers the items and also sets the picture size: picture 1 gets 24 + 37 = 61 KB, that is
    // 62464 digits, and a fallback of 31232.
    int picture = 0;
    while (rtf.size() < bytes) {
        rtf += "Item ";
        rtf += std::to_string(++picture);
        rtf += ": a sturdy oak chair with brass handles, shipped within three days.\\par\r\n";
        // 24 to 216 KB of picture data, then its metafile fallback at half the size.
        const size_t size = (24 + (picture * 37) % 193) << 10;
        rtf += "{\\*\\shppict{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}}"
               "\\picscalex100\\picscaley100\\picw5080\\pich3810\\picwgoal2880\\pichgoal2160\\pngblip"
               "\\bliptag-1283847{\\*\\blipuid ffb368f9a1c0e5b4d2f6a7c8e9b0d1e2}";
        AppendHexData(rtf, size, n);
        rtf += "}}{\\nonshppict{\\pict\\picscalex100\\picscaley100\\picw5080\\pich3810\\wmetafile8";
        AppendHexData(rtf, size / 2, n);
        rtf += "}}\\par\r\n";
    }
    rtf += "}";
    return rtf;
}

std::string MakeFormatDenseRtf(size_t bytes)
{
    static const char* const words[] = {"catalog", "oak", "brass", "order", "the", "a", "of", "and", "with", "days"};
    // Each change flips one of six properties: every one is a new format.
    static const char* const changes[6][2] = {{"\\b ", "\\b0 "},     {"\\i ", "\\i0 "},     {"\\ul ", "\\ulnone "},
                                              {"\\f1 ", "\\f0 "},    {"\\cf2 ", "\\cf0 "},  {"\\fs28 ", "\\fs24 "}};
    // Remembers which properties are on, so that a pick reverses the current state and is a real
    // change. All six start off, matching the \plain\f0\fs24 of the opening.
    bool on[6] = {};
    std::string rtf;
    rtf.reserve(bytes + 4096);
    rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
           "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}\n\\pard\\plain\\f0\\fs24 ";
    unsigned n = 3;
    size_t sinceChange = 0;
    size_t sincePar = 0;
    while (rtf.size() < bytes) {
        n = n * 1103515245u + 12345u;
        const char* word = words[(n >> 16) % 10];
        rtf += word;
        rtf += ' ';
        // These counters measure words and their spaces, not control words, so the distance
        // between changes is at least 16 bytes of text.
        sinceChange += std::strlen(word) + 1;
        sincePar += std::strlen(word) + 1;
        if (sinceChange >= 16) {
            const unsigned property = (n >> 8) % 6;
            on[property] = !on[property];
            rtf += changes[property][on[property] ? 0 : 1];
            sinceChange = 0;
        }
        // A paragraph end leaves the properties as they are, since \par does not reset character
        // formatting.
        if (sincePar >= 600) {
            rtf += "\\par\n";
            sincePar = 0;
        }
    }
    rtf += "}";
    return rtf;
}

// The bitwise operators evaluate the three comparisons without short-circuit branches. The text
// {\b x} gives 3.
size_t ByteScan(const std::string& rtf)
{
    size_t special = 0;
    for (const char c : rtf)
        special += (c == '\\') | (c == '{') | (c == '}');
    return special;
}

size_t MinimalTokenize(const std::string& rtf, std::string& text)
{
    text.clear();
    // No step writes more characters than it reads, so this reservation is enough for the whole
    // text.
    text.reserve(rtf.size());
    size_t controlWords = 0;
    size_t numbers = 0;
    const char* p = rtf.data();
    const char* const end = p + rtf.size();
    while (p < end) {
        const char c = *p;
        if (c == '{' || c == '}') {
            ++p;
        } else if (c == '\\') {
            ++p;
            if (p >= end)
                break;
            if (IsAsciiLetter(*p)) {
                const char* word = p;
                while (p < end && IsAsciiLetter(*p))
                    ++p;
                // The sign is passed over and the digits are added as a magnitude, so \li-20 adds
                // 20 to the sum.
                if (p < end && *p == '-')
                    ++p;
                long number = 0;
                while (p < end && IsAsciiDigit(*p))
                    number = number * 10 + (*p++ - '0');
                numbers += static_cast<size_t>(number);
                ++controlWords;
                // One space after a control word ends it and is not text; a second space would be
                // copied.
                if (p < end && *p == ' ')
                    ++p;
                // The one control word whose meaning a tokenizer must know.
                if (p - word >= 3 && std::memcmp(word, "par", 3) == 0)
                    text += '\n';
            } else if (*p == '\'') {
                // The quote and two digits are needed here. One question mark stands for the
                // character, whose code is not decoded, and a sequence cut short ends the scan.
                if (end - p >= 3) {
                    text += '?';
                    p += 3;
                } else
                    p = end;
            } else
                text += *p++;
        } else if (c == '\r' || c == '\n') {
            // Raw line breaks in RTF source are not part of the text.
            ++p;
        } else {
            // The current character is already known to be ordinary, so the span takes at least
            // one byte and the outer loop moves on.
            const char* span = p;
            while (p < end && *p != '\\' && *p != '{' && *p != '}' && *p != '\r' && *p != '\n')
                ++p;
            text.append(span, static_cast<size_t>(p - span));
        }
    }
    // Adding the parity of the number sum makes the result depend on the parsed digits, so that
    // work cannot be dropped as unused. For {\b1 hi} the result is 2 + 1 + 1 = 4.
    return text.size() + controlWords + (numbers & 1);
}
