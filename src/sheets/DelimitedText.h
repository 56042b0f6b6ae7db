#pragma once
// CSV and TSV files: the text's encoding found (a byte-order mark, else valid
// UTF-8, else a guess among the common 8-bit code pages, Windows-1252 first),
// the separator chosen from the first lines together, quoted fields with
// separators, quotes and line breaks inside.
#include "sheets/Sheet.h"

#include <string>
#include <string_view>

struct DecodedText {
    std::string Utf8;
    std::string Encoding;  // "UTF-8", "UTF-8 (BOM)", "UTF-16LE", "Windows-1252", ...
};
DecodedText DecodeText(std::string_view bytes);

// The separator among ',', ';', '\t', '|' that splits the first lines
// (outside quotes) into the same number of fields most often, the most
// fields on a tie; ',' when none splits anything.
char ChooseSeparator(std::string_view text);

// Splits a UTF-8 text into rows of fields.
std::vector<SheetRow> SplitDelimited(std::string_view text, char separator);

// A whole file's bytes: decoded, separator chosen (tab when forceTab), split.
Sheet ReadDelimited(std::string_view bytes, bool forceTab = false);
