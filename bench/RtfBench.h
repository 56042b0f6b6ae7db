#pragma once
// The RTF reader's figures: a text-heavy document of a given size, and the
// two floors it is measured against.
#include <cstddef>
#include <string>

// A document of about that many bytes: paragraphs of prose with bold, italic
// and font changes every few words, escaped characters, line breaks, a font
// and a colour table.
std::string MakeTextHeavyRtf(size_t bytes);

// A document of about that many bytes as a word processor writes one with
// many pictures: short paragraphs of text between pictures kept twice (the
// picture and its metafile fallback, in skipped destinations), their data
// hexadecimal in lines of 128 digits, and a theme's data skipped likewise.
std::string MakePictureHeavyRtf(size_t bytes);

// A document of about that many bytes with a format change every twenty
// bytes or so: bold, italic, underline, font, colour and size on and off.
std::string MakeFormatDenseRtf(size_t bytes);

// Floor 1: one pass over the bytes (counts braces and backslashes).
size_t ByteScan(const std::string& rtf);

// Floor 2: a minimal tokenizer: groups, control words with their numbers,
// \'hh and escaped symbols, and the plain text copied out in spans. Gives the
// number of text bytes and control words.
size_t MinimalTokenize(const std::string& rtf, std::string& text);
