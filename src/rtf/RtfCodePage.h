#pragma once
// Code pages of the 8-bit text inside RTF: \'hh bytes and raw bytes are read in
// the code page of the current font's \fcharset, or the document's \ansicpg.
#include <string>

// The Windows code page of an RTF \fcharset value: 1252 for ANSI (0), the Mac
// code pages (10000...) for the Mac charsets (77...); 0 when the charset names
// no code page of its own (DEFAULT, SYMBOL and unknown values), so the
// document's code page applies.
int CodePageOfCharset(int charset);
// True for the Mac code pages (10000 to 10099).
inline bool IsMacCodePage(int codePage) { return codePage >= 10000 && codePage < 10100; }
// True for the double-byte code pages (932, 936, 949, 950, 1361, and the Mac
// ones that share their pairs: 10001, 10008, 10003, 10002).
bool IsDoubleByteCodePage(int codePage);
// True when byte starts a two-byte character in that double-byte code page.
bool IsLeadByte(int codePage, unsigned char byte);
// True when byte can follow a lead byte in that double-byte code page.
bool IsTrailByte(int codePage, unsigned char byte);
// Appends the UTF-8 form of one character given as one byte (single-byte code
// pages) or as a lead and trail byte (double-byte ones; trail < 0 for a single
// byte). The single-byte Mac code pages come from tables of our own (Roman,
// Greek, Cyrillic, Central European, Icelandic, Turkish, Croatian, Romanian;
// other Mac code pages read as Mac Roman); Mac Japanese is Shift JIS with its
// few bytes of its own, the other Mac double-byte code pages read as their
// Windows twins. Other code pages go through the host's converters (Qt's, on
// ICU); those this host cannot map are read as Windows-1252. Bytes the code
// page leaves undefined, and pairs that name no character, give U+FFFD.
void AppendCodePageChar(std::string& out, int codePage, int lead, int trail = -1);
