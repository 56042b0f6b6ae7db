/*
 * Shows a number the way a spreadsheet format code asks for it. FormatNumber settles the special
 * cases, lets PickSection choose the section of the code that fits the value's sign, and hands the
 * result to FormatDate or FormatFixed; General serves codes that set no layout. PickSection
 * separates literal text from format letters, so the later steps can search the tokens without
 * mistaking quoted words for date letters or digits. Each step that prints tokens must take one
 * byte of Literals for each marker it meets, or the literals after it shift.
 */
#include "sheets/NumberFormat.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

// FormatNumber treats the "" of an unlisted ID as General, so a caller can pass the result
// straight on.
std::string BuiltInNumberFormat(int id)
{
    switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 14: return "m/d/yyyy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yyyy h:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;(#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;(#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return "";
    }
}

namespace {

// The code's first section with colours, locales, quotes and escapes taken
// apart: the pieces to show literally are kept apart from the format tokens
// by marking them with '\x01'.
struct Section {
    std::string Tokens;  // the format with literals replaced by '\x01'
    // Holds one byte for each marker in Tokens, in the same order; a character of several UTF-8
    // bytes therefore takes several markers.
    std::string Literals;
    // Such a section brings its own sign or brackets, so the formatters must not add a minus when
    // this is set.
    bool Negative = false;  // the section is the negative one
};

// Splits the code at each ";" outside quotes, picks one section and takes it apart. A negative
// value takes the second section and zero the third when they exist; otherwise the first is used.
// With "#,##0 ;(#,##0)", -5 picks "(#,##0)" and sets Negative.
Section PickSection(const std::string& code, double value)
{
    std::vector<std::string> sections(1);
    bool inQuote = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"')
            inQuote = !inQuote;
        if (c == ';' && !inQuote) {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
        // An escaped character is copied together with its backslash, so an escaped ";" does not
        // split the code.
        if (c == '\\' && i + 1 < code.size())
            sections.back() += code[++i];
    }
    Section s;
    std::string chosen = sections[0];
    if (value < 0 && sections.size() > 1) {
        chosen = sections[1];
        s.Negative = true;
    } else if (value == 0 && sections.size() > 2) {
        chosen = sections[2];
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const char c = chosen[i];
        if (c == '"') {
            for (++i; i < chosen.size() && chosen[i] != '"'; ++i) {
                s.Tokens += '\x01';
                s.Literals += chosen[i];
            }
        } else if (c == '\\' && i + 1 < chosen.size()) {
            s.Tokens += '\x01';
            s.Literals += chosen[++i];
        } else if (c == '[') {
            // What the brackets hold decides: [Red] leaves nothing, [h] leaves the token h, and
            // [$kr-41D] leaves the literal kr, the part between "$" and the dash.
            const std::size_t end = chosen.find(']', i);
            const std::string inside = chosen.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            // [h], [mm], [ss]: elapsed time, kept as a token; colours and locales go.
            if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' || inside[0] == 's'))
                s.Tokens += inside;
            else if (inside.size() > 1 && inside[0] == '$') {
                const std::size_t dash = inside.find('-');
                for (char l : inside.substr(1, dash == std::string::npos ? std::string::npos : dash - 1)) {
                    s.Tokens += '\x01';
                    s.Literals += l;
                }
            }
            // Without a closing bracket the rest of the section has been taken as its content, so
            // nothing is left to read.
            if (end == std::string::npos)
                break;
            i = end;
        } else if (c == '_' && i + 1 < chosen.size()) {
            // "_" asks for a gap as wide as the next character; in plain text that becomes one
            // space, and the character itself is skipped.
            s.Tokens += '\x01';
            s.Literals += ' ';
            ++i;
        } else if (c == '*' && i + 1 < chosen.size()) {
            ++i;  // fill character: nothing in text
        } else {
            s.Tokens += c;
        }
    }
    return s;
}

// One date or time letter is enough. Letters from quoted or escaped text do not count, because
// PickSection has already replaced them with markers.
bool IsDateCode(const std::string& tokens)
{
    for (char c : tokens) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (l == 'y' || l == 'd' || l == 'h' || l == 's' || l == 'm')
            return true;
    }
    return false;
}

// Whole numbers below 1e15 are written out in full, without an exponent; everything else gets at
// most ten significant digits, so 1234567.891234 shows as 1234567.891.
std::string General(double value)
{
    if (std::isnan(value) || std::isinf(value))
        return "#NUM!";
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// Expects digits only, without sign or point. A comma follows a digit when the number of digits
// still to come is a multiple of three, but not zero: 1234567 gets one with six and with three
// left, giving 1,234,567.
std::string WithThousands(const std::string& digits)
{
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<std::size_t>(i)];
        if ((n - i - 1) % 3 == 0 && i != n - 1)
            out += ',';
    }
    return out;
}

// The whole part of value is the day and the fraction the time of day. FormatNumber passes only
// values from 0 to 2958465. The tokens are walked once, each run of the same letter being replaced
// by one part of the date or time.
std::string FormatDate(double value, const Section& s, bool date1904)
{
    // In the 1900 calendar serial 1 is 1 January 1900, 59 is 28 February and 61 is 1 March; in the
    // 1904 calendar serial 0 is 1 January 1904.
    double days = std::floor(value);
    // The 1900 calendar counts a 29 February 1900 that never was (serial 60):
    // days before it count from one day later.
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
    const QDate date = epoch.addDays(static_cast<qint64>(days));
    // Rounding can reach a full 86400 seconds just before midnight. That is held at 23:59:59,
    // since the date is already fixed and the hour would otherwise be 24.
    long seconds = std::lround((value - days) * 86400.0);
    if (seconds >= 86400)
        seconds = 86399;
    const int hour = static_cast<int>(seconds / 3600);
    const int minute = static_cast<int>(seconds / 60 % 60);
    const int second = static_cast<int>(seconds % 60);
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    static const char* const kDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const std::string& t = s.Tokens;
    // Looked up before the walk, because the hour token usually stands before the AM/PM that
    // changes how it is shown.
    bool twelveHour = false;
    {
        std::string lower;
        for (char c : t)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        twelveHour = lower.find("am/pm") != std::string::npos || lower.find("a/p") != std::string::npos;
    }
    std::string out;
    std::size_t literal = 0;
    // Set by an hour token and kept across the separators, so the mm in "h:mm" is read as minutes;
    // a day, month or minute token clears it.
    bool lastWasHour = false;
    // Length of the run of letter c that starts at i, in either case; the length selects the short
    // or long form.
    auto run = [&](std::size_t i, char c) {
        std::size_t n = 0;
        while (i + n < t.size() && std::tolower(static_cast<unsigned char>(t[i + n])) == c)
            ++n;
        return n;
    };
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    for (std::size_t i = 0; i < t.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
        if (t[i] == '\x01') {
            out += s.Literals[literal++];
            ++i;
        } else if (c == 'y') {
            const std::size_t n = run(i, 'y');
            out += n <= 2 ? two(date.year() % 100) : std::to_string(date.year());
            i += n;
        } else if (c == 'd') {
            const std::size_t n = run(i, 'd');
            const int weekday = date.dayOfWeek() - 1;
            out += n == 1 ? std::to_string(date.day()) : n == 2 ? two(date.day())
                   : n == 3 ? std::string(kDays[weekday]).substr(0, 3) : kDays[weekday];
            i += n;
            lastWasHour = false;
        } else if (c == 'h') {
            const std::size_t n = run(i, 'h');
            int h = hour;
            // Midnight and noon both show as 12 on a twelve-hour clock: hour 0 gives 12, hour 13
            // gives 1.
            if (twelveHour)
                h = hour % 12 == 0 ? 12 : hour % 12;
            out += n == 1 ? std::to_string(h) : two(h);
            i += n;
            lastWasHour = true;
        } else if (c == 'm') {
            const std::size_t n = run(i, 'm');
            // Minutes right after hours or right before seconds; months else.
            std::size_t next = i + n;
            // Looks past colons and spaces only, so the mm in "mm:ss" finds its seconds while the
            // m in "m/d/yyyy" stops at the slash and stays a month.
            while (next < t.size() && (t[next] == ':' || t[next] == ' '))
                ++next;
            const bool minutes = n <= 2 && (lastWasHour || (next < t.size() && std::tolower(static_cast<unsigned char>(t[next])) == 's'));
            if (minutes)
                out += n == 1 ? std::to_string(minute) : two(minute);
            else
                out += n == 1 ? std::to_string(date.month()) : n == 2 ? two(date.month())
                       : n == 3 ? std::string(kMonths[date.month() - 1]).substr(0, 3)
                       : n == 5 ? std::string(kMonths[date.month() - 1]).substr(0, 1) : kMonths[date.month() - 1];
            i += n;
            lastWasHour = false;
        } else if (c == 's') {
            const std::size_t n = run(i, 's');
            out += n == 1 ? std::to_string(second) : two(second);
            i += n;
        } else if (c == 'a' && (t.compare(i, 5, "AM/PM") == 0 || t.compare(i, 5, "am/pm") == 0)) {
            out += hour < 12 ? "AM" : "PM";
            i += 5;
        } else if (c == 'a' && (t.compare(i, 3, "A/P") == 0 || t.compare(i, 3, "a/p") == 0)) {
            out += hour < 12 ? "A" : "P";
            i += 3;
        } else if (c == '.' && i + 1 < t.size() && t[i + 1] == '0') {
            // Takes the point and its zeros together, or they would be printed as plain
            // characters: 0.001 days through "mmss.0" gives 0126.
            while (++i < t.size() && t[i] == '0') {
            }  // fractions of seconds are not shown
        } else {
            out += t[i];
            ++i;
        }
    }
    return out;
}

// Prints the tokens before the first digit placeholder, then the number, then the tokens after the
// placeholders. The number is built from the absolute value, and the sign is put on last.
std::string FormatFixed(double value, const Section& s)
{
    const std::string& t = s.Tokens;
    const std::size_t first = t.find_first_of("0#?");
    // A section without placeholders is fixed text, so the value itself does not appear.
    if (first == std::string::npos) {
        std::string out;
        std::size_t literal = 0;
        for (char c : t)
            out += c == '\x01' ? s.Literals[literal++] : c;
        return out;
    }
    std::size_t last = t.find_last_of("0#?.,");
    bool percent = false;
    for (char c : t)
        if (c == '%')
            percent = true;
    const std::size_t dot = t.find('.', first);
    int decimals = 0;
    if (dot != std::string::npos)
        for (std::size_t i = dot + 1; i <= last && i < t.size(); ++i)
            if (t[i] == '0' || t[i] == '#' || t[i] == '?')
                ++decimals;
    const std::string numberPart = t.substr(first, last - first + 1);
    // Only a comma before the decimal point asks for grouping. numberPart starts at first, so dot
    // has to be shifted by first before the two positions are compared.
    const bool thousands = numberPart.find(',') != std::string::npos &&
                           numberPart.find(',') < (dot == std::string::npos ? numberPart.size() : dot - first);
    const bool exponent = t.find('E') != std::string::npos || t.find('e') != std::string::npos;
    double v = std::fabs(value);
    // Only the number is scaled here; the "%" itself is printed with the tokens after it, so 0.125
    // through "0.0%" gives 12.5%.
    if (percent)
        v *= 100;
    std::string number;
    if (exponent) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*E", decimals, v);
        number = buffer;
        last = t.size() - 1;
        while (last > first && (t[last] == '0' || t[last] == '+' || t[last] == '-'))
            --last;
        if (last > first && (t[last] == 'E' || t[last] == 'e'))
            ;  // the exponent's own digits are in number already
    } else {
        // The largest finite double has 309 digits before its point, so a much shorter buffer
        // would cut it off.
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
        number = buffer;
        std::string whole = number.substr(0, number.find('.'));
        const std::string fraction = number.find('.') == std::string::npos ? "" : number.substr(number.find('.'));
        // "#" drops a lone leading zero ("#.00" shows .5 as ".50").
        const std::size_t zeroAt = numberPart.find('0');
        if (whole == "0" && (zeroAt == std::string::npos || (dot != std::string::npos && zeroAt > dot - first)))
            whole.clear();
        number = (thousands ? WithThousands(whole) : whole) + fraction;
    }
    std::string out;
    std::size_t literal = 0;
    for (std::size_t i = 0; i < first; ++i)
        out += t[i] == '\x01' ? s.Literals[literal++] : t[i];
    // The minus goes in front of the literals, so -5 through "$"0 gives -$5. It is left out when
    // rounding leaves only zeros: -0.001 through "0.00" shows 0.00.
    if (value < 0 && !s.Negative && number.find_first_not_of("0.,") != std::string::npos)
        out = "-" + out;
    out += number;
    std::size_t after = exponent ? t.find_last_of("0#?") + 1 : last + 1;
    // Moves literal past the markers inside the number part, so that those after it still meet
    // their own bytes.
    for (std::size_t i = first; i < after; ++i)
        if (t[i] == '\x01')
            ++literal;
    for (std::size_t i = after; i < t.size(); ++i)
        out += t[i] == '\x01' ? s.Literals[literal++] : t[i];
    return out;
}

}  // namespace

// Checks run from the most special case to the plain number: not finite, no layout given, General
// inside a section, date, then fixed layout.
std::string FormatNumber(double value, const std::string& given, bool date1904)
{
    // The byte that marks literals inside a section is no character of a format code.
    std::string code = given;
    code.erase(std::remove(code.begin(), code.end(), '\x01'), code.end());
    if (!std::isfinite(value))
        return "#NUM!";
    if (code.empty() || code == "General" || code == "@")
        return General(value);
    const Section s = PickSection(code, value);
    // A section with only the word General ("General;-General").
    if (s.Tokens.find("General") != std::string::npos) {
        // The number goes in while literals are still markers, so quoted text cannot be taken for
        // the word General. A negative section gets the absolute value, or "General;-General"
        // would show -5 with two signs.
        std::string out = s.Tokens;
        out.replace(out.find("General"), 7, General(s.Negative ? std::fabs(value) : value));
        std::size_t literal = 0;
        for (char& c : out)
            if (c == '\x01')
                c = s.Literals[literal++];
        return out;
    }
    // "#", "?" or "E" marks a number even if a date letter is present. A "0" does not, because
    // "mmss.0" is a time.
    if (IsDateCode(s.Tokens) && s.Tokens.find_first_of("#?") == std::string::npos && s.Tokens.find('E') == std::string::npos) {
        // In the 1900 calendar 2958465 is 31 December 9999, the last day with a four-digit year.
        if (value < 0 || value > 2958465)
            return General(value);  // not a date the workbook can show
        return FormatDate(value, s, date1904);
    }
    return FormatFixed(value, s);
}
