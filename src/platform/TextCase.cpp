/*
 * Changes case and trims byte by byte without asking the locale. UpperChar holds the case rule for
 * UpperCase and EqualsNoCase, so the bytes of UTF-8 letters such as "é" must match exactly.
 */
#include "platform/TextCase.h"

namespace {

std::string TrimOf(std::string_view text, std::string_view blanks)
{
    const size_t first = text.find_first_not_of(blanks);
    // An empty or all-blank text ends here, so the search from the end below always finds a
    // character.
    if (first == std::string_view::npos)
        return std::string();
    // For " ab " first is 1 and last is 2, giving length 2.
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

}  // namespace

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = UpperChar(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i]))
            return false;
    return true;
}

std::string TrimWhitespace(std::string_view text) { return TrimOf(text, " \t\n\v\f\r"); }

std::string TrimBlanks(std::string_view text) { return TrimOf(text, " \t"); }

std::string TrimSpaces(std::string_view text) { return TrimOf(text, " "); }
