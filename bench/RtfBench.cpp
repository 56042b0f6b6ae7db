#include "RtfBench.h"

#include <cstring>

namespace {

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
    unsigned n = 1;
    while (rtf.size() < bytes) {
        for (int sentence = 0; sentence < 8; ++sentence) {
            for (int w = 0; w < 14; ++w) {
                n = n * 1103515245u + 12345u;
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
                if (p < end && *p == '-')
                    ++p;
                long number = 0;
                while (p < end && IsAsciiDigit(*p))
                    number = number * 10 + (*p++ - '0');
                numbers += static_cast<size_t>(number);
                ++controlWords;
                if (p < end && *p == ' ')
                    ++p;
                // The one control word whose meaning a tokenizer must know.
                if (p - word >= 3 && std::memcmp(word, "par", 3) == 0)
                    text += '\n';
            } else if (*p == '\'') {
                if (end - p >= 3) {
                    text += '?';
                    p += 3;
                } else
                    p = end;
            } else
                text += *p++;
        } else if (c == '\r' || c == '\n') {
            ++p;
        } else {
            const char* span = p;
            while (p < end && *p != '\\' && *p != '{' && *p != '}' && *p != '\r' && *p != '\n')
                ++p;
            text.append(span, static_cast<size_t>(p - span));
        }
    }
    return text.size() + controlWords + (numbers & 1);
}
