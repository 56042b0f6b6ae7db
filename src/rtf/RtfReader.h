#pragma once
// The RTF reader: turns the bytes of an RTF document into the document model.
//
// It reads groups (each with its own state at any depth), control words
// (numbers clamped to 32 bits), the ignorable destinations (\* where it opens
// its group, also "{*\word" with its backslash lost), the destinations known
// by name (font and colour tables, style sheet, info, pictures, objects,
// headers, footers, the list table's groups wherever they are, the
// \nonesttables fallback; a field's result is kept, and a SYMBOL field whose
// result is empty gives its character, a MACROBUTTON field its display text;
// text inside \nesttableprops is kept),
// \'hh in the code page of the current font's \cpg or \fcharset (charset 0 is
// Windows-1252 except in a Mac document), with \ansicpg (or \mac) as the
// fallback (double-byte code pages pair a lead byte with the next byte, a raw
// one also with a \, { or } after it; code page 65001 is UTF-8, one byte at a
// time; in the Symbol and Wingdings fonts (\fcharset2, or fonts of those
// names) every byte is the picture the font draws, in other symbol fonts a
// byte of Windows-1252; \uN is the character N in every font), \uN with \ucN fallback skipping
// scoped per group (a surrogate half without its other half is U+FFFD),
// \binN, \plain, \pard, character formatting (\b \i \ul... \strike \v \super
// \sub \up \dn \f \fs \cf; text without \cf has the automatic colour, also
// where entry 0 of the colour table is a colour), paragraph alignment and \keepn, \par,
// \line, \tab, \page and footnotes. Control characters other than tab and
// line break (U+000B too) never reach the document.
//
// It never fails: malformed input (unbalanced braces, a stray "}", a
// truncated file, bad escapes, huge numbers) gives the text that could be
// recovered, and the report says the input was malformed.
#include "rtf/RtfDocument.h"

#include <string_view>

struct RtfReadOptions {
    // Raw (unescaped) bytes of 0x80 and above are UTF-8 rather than bytes in
    // the document's code page: set for RTF that lives in an internal UTF-8
    // string. Byte sequences that are not UTF-8 still read as code page bytes.
    bool RawTextIsUtf8 = false;
};

struct RtfReadReport {
    int CodePage = 1252;      // the document's \ansicpg (or \mac, \pc, \pca)
    int Pictures = 0;         // \pict groups skipped
    bool Malformed = false;   // unbalanced braces, stray "}", truncated escape or \bin
};

RtfDocument ReadRtf(std::string_view rtf, const RtfReadOptions& options = {}, RtfReadReport* report = nullptr);

// True when the text is an RTF document: it starts, after blanks, line breaks
// and a UTF-8 byte order mark, with "{\rtf".
bool LooksLikeRtf(std::string_view text);
