/*
 * Turns the raw bytes of a CSV or TSV file into rows of UTF-8 fields in three steps that
 * ReadDelimited runs in order: decode, choose the separator, split. Decoding must come first,
 * because the later steps compare single bytes, which works in UTF-8 since the byte of a
 * separator, quote or line break never occurs inside a longer character. ChooseSeparator scores
 * the counts that CountsPerLine gives for each candidate. CountsPerLine and SplitDelimited follow
 * the same quoting and line break rules, so a change to one needs the same change in the other.
 */
#include "sheets/DelimitedText.h"

#include <QByteArray>
#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.size() >= prefix.size() && bytes.substr(0, prefix.size()) == prefix;
}

std::string Decode(QStringConverter::Encoding encoding, std::string_view bytes)
{
    QStringDecoder decoder(encoding);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return text.toStdString();
}

// Walks the bytes one character at a time: the lead byte tells how many continuation bytes follow,
// and the code point is rebuilt to check its range. Empty text and plain ASCII pass.
bool IsUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        int more = 0;
        unsigned long code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII; they
        // reach the last branch and fail.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // i + more is the index of the character's last byte, so a character cut off by the end of
        // the text fails before a byte past the end is read.
        if (i + static_cast<std::size_t>(more) >= bytes.size())
            return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char n = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
            code = (code << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

// Windows-1252's characters 0x80-0x9F (0: not used; read as the C1 control).
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Bytes outside 0x80-0x9F have the same number in Unicode and are taken over unchanged; 0x80
// becomes U+20AC, while 0x81 has a 0 in the table and stays U+0081. No byte is refused, so this
// can serve as the last resort.
std::string DecodeCp1252(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char c : bytes) {
        char16_t u = c;
        if (c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0)
            u = kCp1252High[c - 0x80];
        text.append(QChar(u));
    }
    return text.toStdString();
}

// uchardet's guess, kept only when it is one of the 8-bit code pages we read
// and Qt can decode; "" else.
std::string GuessCodePage(std::string_view bytes)
{
    uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, bytes.data(), bytes.size());
    uchardet_data_end(detector);
    std::string guess = uchardet_get_charset(detector);
    uchardet_delete(detector);
    // The list below is in capitals, so the guess is brought to the same case before comparing.
    std::transform(guess.begin(), guess.end(), guess.begin(), [](unsigned char c) { return std::toupper(c); });
    static const char* const kCodePages[] = {"WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1253", "WINDOWS-1254",
                                             "WINDOWS-1255", "WINDOWS-1256", "WINDOWS-1257", "WINDOWS-1258",
                                             "ISO-8859-2",   "ISO-8859-5",   "ISO-8859-7",   "ISO-8859-9",
                                             "ISO-8859-15",  "KOI8-R",       "IBM866",       "MAC-CENTRALEUROPE"};
    // A guess that is not listed, Windows-1252 or an empty one included, gives "", and DecodeText
    // then falls back to DecodeCp1252.
    for (const char* page : kCodePages)
        if (guess == page)
            return guess;
    return "";
}

}  // namespace

// Tries the surest evidence first: byte-order marks, then strict UTF-8, then the statistical
// guess. Accented text in an 8-bit code page seldom passes IsUtf8, whereas the guess can be wrong
// on short texts, so the order matters.
DecodedText DecodeText(std::string_view bytes)
{
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return {std::string(bytes.substr(3)), "UTF-8 (BOM)"};
    // Must precede the UTF-16LE test, whose mark FF FE is the start of this one. The length 4 is
    // given because the literal holds zero bytes, at which a plain C string would end.
    if (StartsWith(bytes, std::string_view("\xFF\xFE\0\0", 4)))
        return {Decode(QStringConverter::Utf32LE, bytes.substr(4)), "UTF-32LE"};
    if (StartsWith(bytes, "\xFF\xFE"))
        return {Decode(QStringConverter::Utf16LE, bytes.substr(2)), "UTF-16LE"};
    if (StartsWith(bytes, "\xFE\xFF"))
        return {Decode(QStringConverter::Utf16BE, bytes.substr(2)), "UTF-16BE"};
    if (IsUtf8(bytes))
        return {std::string(bytes), "UTF-8"};
    const std::string page = GuessCodePage(bytes);
    if (!page.empty()) {
        QStringDecoder decoder(page.c_str());
        // When Qt has no decoder for the page, the text is read as Windows-1252 instead.
        if (decoder.isValid())
            return {QString(decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())))).toStdString(), page};
    }
    return {DecodeCp1252(bytes), "Windows-1252"};
}

namespace {

// The separators outside quotes on each of the first records.
std::vector<int> CountsPerLine(std::string_view text, char separator, std::size_t lines)
{
    std::vector<int> counts(1, 0);
    bool quoted = false;
    bool fieldStart = true;
    // Goes on until there is one count more than lines, which shows that the last wanted record is
    // complete.
    for (std::size_t i = 0; i < text.size() && counts.size() <= lines; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"')
                    ++i;
                else
                    quoted = false;
            }
            continue;
        }
        // A quote opens quoting only as a field's first character; later in the field it is
        // ordinary text.
        if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c == separator) {
            ++counts.back();
            fieldStart = true;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            counts.push_back(0);
            fieldStart = true;
        } else {
            fieldStart = false;
        }
    }
    // A last empty line (the file's final line break) says nothing.
    if (counts.size() > 1 && counts.back() == 0)
        counts.pop_back();
    if (counts.size() > lines)
        counts.resize(lines);
    return counts;
}

}  // namespace

char ChooseSeparator(std::string_view text)
{
    constexpr std::size_t kLines = 20;
    char best = ',';
    long bestScore = 0;
    for (char candidate : {',', ';', '\t', '|'}) {
        const std::vector<int> counts = CountsPerLine(text, candidate, kLines);
        std::map<int, int> often;
        for (int n : counts)
            if (n > 0)
                ++often[n];
        // The number of lines that agree outweighs the separators per line. Ten lines with 2
        // semicolons score 10002 and beat four lines with 7 commas, 4007; ten lines with 3 tabs,
        // 10003, would beat both.
        long score = 0;
        for (const auto& [fields, lines] : often)
            score = std::max(score, static_cast<long>(lines) * 1000 + fields);
        // Strictly greater, so on equal scores the earlier candidate stays, and a score of 0
        // leaves the comma.
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

// Reads the text in one pass, with quoted and fieldStart as its state. The input a,"b""c" gives
// the fields a and b"c; a blank line gives a row with one empty field.
std::vector<SheetRow> SplitDelimited(std::string_view text, char separator)
{
    std::vector<SheetRow> rows;
    SheetRow row;
    std::string field;
    bool quoted = false;
    bool fieldStart = true;
    bool any = false;  // the record has begun
    auto endField = [&] {
        row.push_back(std::move(field));
        // A moved-from string has an unspecified value, so it is cleared before the next field
        // uses it.
        field.clear();
        fieldStart = true;
    };
    auto endRecord = [&] {
        endField();
        rows.push_back(std::move(row));
        row.clear();
        any = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                // A CR LF inside quotes is stored as a single LF.
                field += '\n';
                ++i;
            } else {
                field += c;
            }
            continue;
        }
        any = true;
        if (c == '"' && fieldStart) {
            quoted = true;
            fieldStart = false;
        } else if (c == separator) {
            endField();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            endRecord();
        } else {
            field += c;
            fieldStart = false;
        }
    }
    // Stores a last record that has no line break after it. After a final line break any is false,
    // so no empty row is added.
    if (any || quoted || !field.empty())
        endRecord();
    return rows;
}

Sheet ReadDelimited(std::string_view bytes, bool forceTab)
{
    Sheet sheet;
    DecodedText decoded = DecodeText(bytes);
    sheet.Encoding = decoded.Encoding;
    sheet.Separator = forceTab ? '\t' : ChooseSeparator(decoded.Utf8);
    sheet.Rows = SplitDelimited(decoded.Utf8, sheet.Separator);
    return sheet;
}
