/*
 * Checks names and text lines, returning a phrase for the first fault found or an empty string.
 * The file name check runs the line check first, so control characters are reported ahead of tabs,
 * separators, colons, folder names and devices. Both work on bytes and let UTF-8 text through, C1
 * controls excepted.
 */
#include "platform/NameRules.h"

#include "platform/TextCase.h"

#include <cstdio>

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A C1 control character: U+0080 to U+009F, which UTF-8 writes C2 80 to C2 9F.
bool IsC1(const std::string& text, std::size_t i, std::size_t length)
{
    // In valid UTF-8 the byte after C2 is at least 0x80, so the upper bound is enough.
    return length == 2 && static_cast<unsigned char>(text[i]) == 0xC2 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

std::string Hex(const char* format, unsigned value)
{
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

bool IsReservedDeviceName(const std::string& name)
{
    // Without a dot the whole name is the stem. "nul .txt" gives "nul ", which becomes "NUL".
    std::string stem = name.substr(0, name.find('.'));
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.'))
        stem.pop_back();
    stem = UpperCase(stem);
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (stem == device)
            return true;
    // "COM1" is reserved; "COM0" and "COM10" pass.
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string LineTextFault(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0)
            return "holds a NUL character";
        if (c == '\r' || c == '\n')
            return "holds a line break";
        if (IsControl(c) && c != '\t')
            return "holds the control character " + Hex("\\x%02X", c);
        if (c == 0xC2 && i + 1 < text.size() && IsC1(text, i, 2))
            return "holds the control character " + Hex("\\u%04X", static_cast<unsigned char>(text[i + 1]));
    }
    return {};
}

std::string FileNameFault(const std::string& name)
{
    const std::string line = LineTextFault(name);
    if (!line.empty())
        return line;
    if (name.find('\t') != std::string::npos)
        return "holds a tab";
    if (name.find_first_of("\\/") != std::string::npos)
        return "holds a path separator";
    if (name.find(':') != std::string::npos)
        return "holds a colon";
    if (name == "." || name == "..")
        return "names a folder";
    if (IsReservedDeviceName(name))
        return "is the name of a device";
    return {};
}
