#pragma once
// The RTF writer: turns the document model into a complete RTF document of
// 7-bit ASCII text that word processors open with its formatting.
//
// The document starts "{\rtf1\ansi\ansicpg1252\deff0\uc1", then the font
// table (font 0 is the document's default font; a document without one
// leaves out "\deff0", has Arial as font 0 for readers that want a font 0,
// and goes back to no font by \plain; symbol fonts as \fcharset2, the
// others \fcharset0) and
// "{\colortbl ;...}" (entry 0 automatic) and "{\*\generator Catalog Wizard;}".
// Every paragraph starts on a line of
// its own with "\pard\plain", its alignment and \keepn, and its runs' format
// as the changes from the previous run; it ends with "\par" (raised or
// lowered text ended first by "\nosupersub"; "\page" after it when it ends
// a page) and CR LF. Text escapes "\", "{" and "}", writes tabs and
// line breaks as \tab and \line, characters of Windows-1252 above 0x7E as
// \'hh and all others as \uN? (N signed 16-bit, UTF-16 surrogates for
// characters above U+FFFF, "?" the fallback). Text in the Symbol or
// Wingdings font goes as the bytes of the font that draw it. East Asian
// characters go in a group "{\dbch\afN\fsN ...}" that gives them the run's
// font and size as Asian text (LibreOffice otherwise shows them in its own
// Asian font, at its own size). A footnote with a mark is the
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
