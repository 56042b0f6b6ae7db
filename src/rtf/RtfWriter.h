#pragma once
// The RTF writer: turns the document model into a complete RTF document of
// 7-bit ASCII text that word processors open with its formatting.
//
// The document starts "{\rtf1\ansi\ansicpg1252\deff0\uc1", then the font
// table (font 0 is the document's default font, Arial when it has none) and
// "{\colortbl ;...}" (entry 0 automatic) and "{\*\generator Catalog Wizard;}".
// Every paragraph starts on a line of
// its own with "\pard\plain", its alignment and \keepn, and its runs' format
// as the changes from the previous run; it ends with "\par" (raised or
// lowered text ended first by "\nosupersub"; "\page" after it when it ends
// a page) and CR LF. Text escapes "\", "{" and "}", writes tabs and
// line breaks as \tab and \line, characters of Windows-1252 above 0x7E as
// \'hh and all others as \uN? (N signed 16-bit, UTF-16 surrogates for
// characters above U+FFFF, "?" the fallback). A footnote with a mark is the
// mark, then "{\footnote\pard\plain <mark> <text>}"; an automatic one is
// "\chftn{\footnote\pard\plain \chftn  <text>}"; the note's paragraphs are
// separated by \par.
#include "rtf/RtfDocument.h"

#include <cstddef>
#include <string>
#include <vector>

// paragraphEnds, when given, receives for every body paragraph the byte offset
// just past its "\par" line (after the CR LF), so text.substr(0, end[k])
// holds paragraphs 0 to k.
std::string WriteRtf(const RtfDocument& document, std::vector<std::size_t>* paragraphEnds = nullptr);
