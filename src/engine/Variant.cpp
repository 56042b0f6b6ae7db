/*
 * Converts values between the variant's types and raises a DAO error where no conversion exists.
 * Whole-number getters pass through WholeInRange, which rounds and then checks the range, and take
 * their number from NumericValue. AsDouble and NumericValue call each other but divide the types
 * between them: the first handles Booleans and numbers, the second Null, dates and text, so the
 * calls cannot circle. Dates travel as text in the one layout that ToText writes and FromText
 * reads.
 */
#include "engine/Variant.h"

#include "engine/DaoErrors.h"
#include "platform/TextCase.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

// 2000 is a leap year and 1900 is not.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; FromText tests it before calling.
int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// Takes exactly count digits, with no sign or blank. pos moves only on success, but out may hold a
// partial number after a failure.
bool ReadDigits(std::string_view text, size_t& pos, size_t count, int& out)
{
    if (pos + count > text.size())
        return false;
    out = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    pos += count;
    return true;
}

// A text as a number: the whole text (blanks aside) must be one.
std::optional<double> NumberFromText(const std::string& text)
{
    const std::string t = TrimBlanks(text);
    if (t.empty())
        return std::nullopt;
    double value = 0;
    const char* first = t.data();
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (*first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    // Text left over, as in "12abc", or a number outside the range of a double makes the whole
    // text no number.
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

std::int64_t RoundToWhole(double value) { return static_cast<std::int64_t>(std::nearbyint(value)); }

// Every numeric form as a double; raises for Null, dates and non-numeric text.
double NumericValue(const Variant& v)
{
    switch (v.Type()) {
    case VariantType::Null: RaiseDaoError(ErrInvalidUseOfNull, "Invalid use of Null");
    case VariantType::Date: RaiseDaoError(ErrTypeMismatch, "Type mismatch");
    case VariantType::String: {
        const std::string s = v.AsString();
        // True counts as -1, the same number AsDouble gives for a Boolean.
        if (EqualsNoCase(TrimBlanks(s), "True"))
            return -1;
        if (EqualsNoCase(TrimBlanks(s), "False"))
            return 0;
        if (auto n = NumberFromText(s))
            return *n;
        RaiseDaoError(ErrTypeMismatch, "Type mismatch");
    }
    default: return v.AsDouble();
    }
}

// Rounds before testing the range: for a Byte, 255.4 becomes 255 and passes, while 255.5 becomes
// 256 and overflows. In the default rounding mode halves go to the even neighbour, so 2.5 gives 2
// and 3.5 gives 4. The test is written as a negation so that NaN, which fails every comparison,
// also raises.
std::int64_t WholeInRange(const Variant& v, double low, double high)
{
    const double d = NumericValue(v);
    const double r = std::nearbyint(d);
    if (!(r >= low && r <= high))
        RaiseDaoError(ErrOverflow, "Overflow");
    return RoundToWhole(r);
}

}  // namespace

DateTime DateTime::Now()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C library counts years from 1900 and months from 0.
    return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DateTime::ToText() const
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", Year, Month, Day, Hour, Minute, Second);
    return buf;
}

// Accepts a date alone, or with a time after a blank or a "T"; the seconds may be left out.
// "2024-02-29 13:05" is read with 0 seconds, while a missing leading zero or trailing text gives
// no value.
std::optional<DateTime> DateTime::FromText(std::string_view text)
{
    const std::string t = TrimBlanks(text);
    const std::string_view s = t;
    DateTime d{};
    size_t pos = 0;
    if (!ReadDigits(s, pos, 4, d.Year) || pos >= s.size() || s[pos++] != '-' || !ReadDigits(s, pos, 2, d.Month) ||
        pos >= s.size() || s[pos++] != '-' || !ReadDigits(s, pos, 2, d.Day))
        return std::nullopt;
    d.Hour = d.Minute = d.Second = 0;
    if (pos < s.size()) {
        if (s[pos] != ' ' && s[pos] != 'T')
            return std::nullopt;
        ++pos;
        if (!ReadDigits(s, pos, 2, d.Hour) || pos >= s.size() || s[pos++] != ':' || !ReadDigits(s, pos, 2, d.Minute))
            return std::nullopt;
        if (pos < s.size() && (s[pos++] != ':' || !ReadDigits(s, pos, 2, d.Second)))
            return std::nullopt;
        if (pos != s.size())
            return std::nullopt;
    }
    // The month is tested before DaysInMonth uses it. The digits cannot be negative, so the time
    // needs only upper limits. "2023-02-29" fails here.
    if (d.Month < 1 || d.Month > 12 || d.Day < 1 || d.Day > DaysInMonth(d.Year, d.Month) || d.Hour > 23 ||
        d.Minute > 59 || d.Second > 59)
        return std::nullopt;
    return d;
}

// Values that fit 32 bits become a Long, others a Double: 3000000000 is stored as a Double. Beyond
// 2 to the power of 53 a double cannot hold every whole number, so the value may be rounded.
Variant::Variant(std::int64_t value)
{
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
        m_value = static_cast<std::int32_t>(value);
    else
        m_value = static_cast<double>(value);
}

// No rounding takes place, so 0.4 is true. Null, dates and text that is neither a number nor True
// or False raise an error.
bool Variant::AsBool() const
{
    if (const bool* b = std::get_if<bool>(&m_value))
        return *b;
    return NumericValue(*this) != 0;
}

std::uint8_t Variant::AsByte() const { return static_cast<std::uint8_t>(WholeInRange(*this, 0, 255)); }

std::int16_t Variant::AsInteger() const { return static_cast<std::int16_t>(WholeInRange(*this, -32768, 32767)); }

std::int32_t Variant::AsLong() const
{
    return static_cast<std::int32_t>(WholeInRange(*this, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

double Variant::AsDouble() const
{
    switch (Type()) {
    case VariantType::Boolean: return std::get<bool>(m_value) ? -1.0 : 0.0;
    case VariantType::Byte: return std::get<std::uint8_t>(m_value);
    case VariantType::Integer: return std::get<std::int16_t>(m_value);
    case VariantType::Long: return std::get<std::int32_t>(m_value);
    case VariantType::Double: return std::get<double>(m_value);
    default: return NumericValue(*this);
    }
}

std::string Variant::AsString() const
{
    switch (Type()) {
    case VariantType::Null: RaiseDaoError(ErrInvalidUseOfNull, "Invalid use of Null");
    case VariantType::Boolean: return std::get<bool>(m_value) ? "True" : "False";
    case VariantType::Byte: return std::to_string(std::get<std::uint8_t>(m_value));
    case VariantType::Integer: return std::to_string(std::get<std::int16_t>(m_value));
    case VariantType::Long: return std::to_string(std::get<std::int32_t>(m_value));
    case VariantType::Double: {
        const double d = std::get<double>(m_value);
        char buf[64];
        // Without a precision, std::to_chars writes the shortest text that reads back as the same
        // double, so 0.1 gives "0.1".
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
        return ec == std::errc() ? std::string(buf, end) : std::to_string(d);
    }
    case VariantType::String: return std::get<std::string>(m_value);
    case VariantType::Date: return std::get<DateTime>(m_value).ToText();
    }
    return {};
}

// Numbers are not taken as dates and raise a type mismatch, as does text FromText cannot read.
DateTime Variant::AsDate() const
{
    if (const DateTime* d = std::get_if<DateTime>(&m_value))
        return *d;
    if (IsNull())
        RaiseDaoError(ErrInvalidUseOfNull, "Invalid use of Null");
    if (const std::string* s = std::get_if<std::string>(&m_value))
        if (auto d = DateTime::FromText(*s))
            return *d;
    RaiseDaoError(ErrTypeMismatch, "Type mismatch");
}

// Null equals only Null, unlike in SQL. Text and dates equal only their own type, so "1" differs
// from 1. The rest compare as doubles, so True equals -1 but not 1.
bool operator==(const Variant& a, const Variant& b)
{
    const VariantType ta = a.Type(), tb = b.Type();
    if (ta == VariantType::Null || tb == VariantType::Null)
        return ta == tb;
    if (ta == VariantType::String || tb == VariantType::String)
        return ta == tb && a.AsString() == b.AsString();
    if (ta == VariantType::Date || tb == VariantType::Date)
        return ta == tb && a.AsDate() == b.AsDate();
    return a.AsDouble() == b.AsDouble();
}

// The marks keep types apart in the output: the text "5" is shown with quotes, the number 5
// without. Null is handled first because AsString would raise for it.
std::string DescribeVariant(const Variant& value)
{
    switch (value.Type()) {
    case VariantType::Null: return "Null";
    case VariantType::String: return "\"" + value.AsString() + "\"";
    case VariantType::Date: return "#" + value.AsString() + "#";
    default: return value.AsString();
    }
}
