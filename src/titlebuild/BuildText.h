#pragma once
// Small helpers of the title build: reading text fields and forming numbers.
#include <cstdint>
#include <string>

class Field;

// A text field's value; Null reads as the empty text.
std::string TextOf(const Field& field);

// The hexadecimal form of a 32-bit value: digits 0-9 and A-F, most
// significant first, no leading zeros ("0" for 0); a negative value gives all
// eight digits of its two's complement.
std::string HexForm(std::int32_t value);

// Decimal, zero-padded to at least five digits (the pattern "00000").
std::string FiveDigits(std::int64_t value);
