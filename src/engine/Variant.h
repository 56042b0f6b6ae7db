#pragma once
// The values that fields hold and statements take: Null, boolean, byte, 16-bit
// integer (Integer), 32-bit integer (Long), double, text and date, converted
// between one another as the platform's Variant does.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// A date and time of day to the second, in local time. Stored in a project
// file as "YYYY-MM-DD HH:MM:SS", which sorts as the dates do.
struct DateTime {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    // The current local date and time.
    static DateTime Now();
    // "YYYY-MM-DD HH:MM:SS".
    std::string ToText() const;
    // Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (a "T"
    // may stand for the blank); nothing for any other text or an invalid date.
    static std::optional<DateTime> FromText(std::string_view text);

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

enum class VariantType { Null, Boolean, Byte, Integer, Long, Double, String, Date };

class Variant {
public:
    Variant() = default;  // Null
    Variant(bool value) : m_value(value) {}
    Variant(std::uint8_t value) : m_value(value) {}
    Variant(std::int16_t value) : m_value(value) {}
    Variant(std::int32_t value) : m_value(value) {}
    // A Long when the value fits in 32 bits, otherwise a Double.
    Variant(std::int64_t value);
    Variant(double value) : m_value(value) {}
    Variant(const char* value) : m_value(std::string(value)) {}
    Variant(std::string value) : m_value(std::move(value)) {}
    Variant(const DateTime& value) : m_value(value) {}

    VariantType Type() const { return static_cast<VariantType>(m_value.index()); }
    bool IsNull() const { return Type() == VariantType::Null; }

    // Conversions. Null raises 94 (invalid use of Null); a text that is not a
    // number raises 13 (type mismatch) where a number is asked for; a number
    // outside the target's range raises 6 (overflow). A boolean is -1 or 0 as
    // a number and "True" or "False" as text; a number is true when not 0;
    // fractions round to the nearest whole number, a half to the even one.
    bool AsBool() const;
    std::uint8_t AsByte() const;
    std::int16_t AsInteger() const;
    std::int32_t AsLong() const;
    double AsDouble() const;
    std::string AsString() const;
    DateTime AsDate() const;

    // Equal when both are Null, both numbers (booleans as -1/0) of the same
    // value, both texts of the same characters, or both the same date.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    std::variant<std::monostate, bool, std::uint8_t, std::int16_t, std::int32_t, double, std::string, DateTime> m_value;
};

// The Null value, for writing: rs.Fields("Last Autolink Time") = Null.
inline const Variant Null;

// Readable form for test output: Null, True, 12, "text", #2024-01-02 03:04:05#.
std::string DescribeVariant(const Variant& value);
