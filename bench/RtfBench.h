#pragma once
// The RTF reader's figures: a text-heavy document of a given size, and the
// two floors it is measured against.
#include <cstddef>
#include <string>

// A document of about that many bytes: paragraphs of prose with bold, italic
// and font changes every few words, escaped characters, line breaks, a font
// and a colour table.
std::string MakeTextHeavyRtf(size_t bytes);

// Floor 1: one pass over the bytes (counts braces and backslashes).
size_t ByteScan(const std::string& rtf);

// Floor 2: a minimal tokenizer: groups, control words with their numbers,
// \'hh and escaped symbols, and the plain text copied out in spans. Gives the
// number of text bytes and control words.
size_t MinimalTokenize(const std::string& rtf, std::string& text);
