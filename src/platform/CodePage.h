#pragma once
// Windows-1252, the code page of the system's 8-bit files and library strings.
// Internally strings are UTF-8. The five bytes that 1252 leaves undefined map
// to the C1 controls of the same value, so every byte string round-trips.
#include <string>
#include <string_view>

std::string Utf8FromAnsi(std::string_view ansi);
// Characters outside Windows-1252 become "?".
std::string AnsiFromUtf8(std::string_view utf8);
// The Unicode code point of a 1252 byte, and the byte of a code point (or -1).
char32_t CodePointFromAnsi(unsigned char byte);
int AnsiFromCodePoint(char32_t cp);
// Appends a code point to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t cp);
