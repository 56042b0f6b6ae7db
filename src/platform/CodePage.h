#pragma once
// Windows-1252, the code page of the system's 8-bit files and library strings.
// Internally strings are UTF-8. The five bytes that 1252 leaves undefined map
// to the C1 controls of the same value, so every byte string round-trips.
#include <cstddef>
#include <string>
#include <string_view>

std::string Utf8FromAnsi(std::string_view ansi);
// Characters outside Windows-1252 become "?", and so does each byte that
// starts no well-formed UTF-8 sequence.
std::string AnsiFromUtf8(std::string_view utf8);
// The Unicode code point of a 1252 byte, and the byte of a code point (or -1).
char32_t CodePointFromAnsi(unsigned char byte);
int AnsiFromCodePoint(char32_t cp);
// Appends a code point to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t cp);

// The length of the UTF-8 sequence that a lead byte starts: 1 for ASCII, 2 to
// 4 for the lead bytes of well-formed sequences, 0 for any other byte.
std::size_t Utf8LeadLength(unsigned char byte);

// The one UTF-8 decoder, a strict one: the code point that starts text and
// the length of its sequence in bytes (1 for ASCII). A text that starts with
// no well-formed sequence (a stray continuation byte, a sequence cut short or
// broken, an overlong form, a surrogate, a value past U+10FFFF, or nothing at
// all) gives length 0 and code point 0.
char32_t DecodeUtf8(std::string_view text, std::size_t& length);

// The number of characters (code points) of UTF-8 text: its bytes other than
// continuation bytes.
std::size_t Utf8CharacterCount(std::string_view utf8);
