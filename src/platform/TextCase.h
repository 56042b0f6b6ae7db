#pragma once
// Case and blank handling of ASCII text. Only 'a'..'z' and 'A'..'Z' change
// case and only ASCII characters count as blanks, whatever the locale:
// names, keywords and Windows paths compare the same on every machine.
#include <string>
#include <string_view>

// 'a'..'z' as 'A'..'Z'; every other byte unchanged.
char UpperChar(char c);

// The text with 'a'..'z' as 'A'..'Z'.
std::string UpperCase(std::string_view text);

// Whether the texts have the same length and the same bytes, ignoring the
// case of 'a'..'z'.
bool EqualsNoCase(std::string_view a, std::string_view b);

// The text without leading and trailing white space: space, tab, line feed,
// vertical tab, form feed and carriage return.
std::string TrimWhitespace(std::string_view text);

// The text without leading and trailing spaces and tabs.
std::string TrimBlanks(std::string_view text);

// The text without leading and trailing spaces (tabs stay).
std::string TrimSpaces(std::string_view text);
