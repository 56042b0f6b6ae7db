/*
 * Turns field values and integers into text for the title build; the functions are independent of
 * each other.
 */
#include "titlebuild/BuildText.h"

#include "engine/Recordset.h"

std::string TextOf(const Field& field)
{
    const Variant value = field.Value();
    return value.IsNull() ? std::string() : value.AsString();
}

std::string HexForm(std::int32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    // Unsigned, so shifting brings in zeros and negative values end after eight digits.
    std::uint32_t v = static_cast<std::uint32_t>(value);
    std::string out;
    do {
        out.insert(out.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    return out;
}

std::string FiveDigits(std::int64_t value)
{
    std::string out = std::to_string(value < 0 ? -value : value);
    // Zeros go in before the sign: -42 gives "-00042".
    if (out.size() < 5)
        out.insert(0, 5 - out.size(), '0');
    return value < 0 ? "-" + out : out;
}
