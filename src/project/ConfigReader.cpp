/*
 * Splits a configuration file held in memory into items that end at a comma or a line end, and
 * turns their texts into numbers and flags. ReadItem does the splitting and moves the one read
 * position; SkipLeadingItems and ReadConfigValue are built on it, so the order of calls decides
 * which item each one gets. ReadConfigValue also drops comments and the key before "=".
 * ConfigWholeNumber and ConfigFlag work on the resulting text alone and share SplitLeadingNumber.
 */
#include "project/ConfigReader.h"

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/RuntimeError.h"
#include "platform/TextCase.h"

#include <utility>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The leading number of a text: sign, integer digits and fraction digits.
struct LeadingNumber {
    bool negative = false;
    // Both views point into the text that was split and must not outlive it.
    std::string_view integer;
    std::string_view fraction;
};

// "-12.75kg" gives negative, "12" and "75". Text that does not start with a number gives two empty
// parts, which the callers read as zero.
LeadingNumber SplitLeadingNumber(std::string_view text)
{
    LeadingNumber n;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        n.negative = text[i] == '-';
        ++i;
    }
    const size_t intStart = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    n.integer = text.substr(intStart, i - intStart);
    if (i < text.size() && text[i] == '.') {
        const size_t fracStart = ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        n.fraction = text.substr(fracStart, i - fracStart);
    }
    return n;
}

}  // namespace

ConfigReader::ConfigReader(std::string bytes, std::string fileName)
    : m_bytes(std::move(bytes)), m_fileName(std::move(fileName))
{
}

ConfigReader ConfigReader::FromFile(const std::string& path)
{
    return ConfigReader(ReadFileBytes(path), path);
}

bool ConfigReader::AtLineEnd() const
{
    return m_pos < m_bytes.size() && (m_bytes[m_pos] == '\n' || m_bytes[m_pos] == '\r');
}

// Must be called at a line end, as it reads the current byte unchecked. CR LF counts as one end, a
// lone CR or LF too.
void ConfigReader::SkipLineEnd()
{
    if (m_bytes[m_pos] == '\r' && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '\n')
        ++m_pos;
    ++m_pos;
}

// Moves to the first character of the next item: past spaces, and past line
// ends that have nothing but spaces before them.
void ConfigReader::SkipBlanks()
{
    for (;;) {
        while (m_pos < m_bytes.size() && m_bytes[m_pos] == ' ')
            ++m_pos;
        if (!AtLineEnd())
            return;
        SkipLineEnd();
    }
}

// Moves the position past blanks first, so blank lines at the end of the file do not count as an
// item.
bool ConfigReader::AtEnd()
{
    SkipBlanks();
    return m_pos >= m_bytes.size();
}

std::string ConfigReader::ReadItem(std::string_view what)
{
    if (AtEnd())
        throw RuntimeError(ErrInputPastEndOfFile, "The configuration file " + m_fileName + " ends before " +
                                                      std::string(what) + ".");
    std::string item;
    if (m_bytes[m_pos] == '"') {
        const size_t close = m_bytes.find('"', m_pos + 1);
        // Without a closing quote the item runs to the end of the file, across line ends.
        const size_t end = close == std::string::npos ? m_bytes.size() : close;
        item = m_bytes.substr(m_pos + 1, end - m_pos - 1);
        m_pos = close == std::string::npos ? end : close + 1;
        // Text after the closing quote, up to the item's end, is not part of it.
        while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !AtLineEnd())
            ++m_pos;
    } else {
        const size_t start = m_pos;
        while (m_pos < m_bytes.size() && m_bytes[m_pos] != ',' && !AtLineEnd())
            ++m_pos;
        item = m_bytes.substr(start, m_pos - start);
    }
    // Exactly one separator is consumed, so "a,,b" gives "a", an empty item and "b".
    if (m_pos < m_bytes.size()) {
        if (m_bytes[m_pos] == ',')
            ++m_pos;
        else
            SkipLineEnd();
    }
    return Utf8FromAnsi(item);
}

void ConfigReader::SkipLeadingItems()
{
    static const char* const names[] = {"its first item", "its second item", "its third item", "its fourth item"};
    // Uses ReadItem directly, so an item starting with ";" counts as one of the four.
    for (const char* name : names)
        ReadItem(name);
}

std::string ConfigReader::ReadConfigValue(std::string_view what)
{
    std::string item;
    // A comment is skipped as one item, so it ends at a comma as well as at a line end.
    do
        item = ReadItem(what);
    while (!item.empty() && item.front() == ';');
    std::string_view value = item;
    // Only the first "=" splits: "A=B=C" gives "B=C". An item without one is the value as a whole.
    const size_t equals = value.find('=');
    if (equals != std::string_view::npos)
        value.remove_prefix(equals + 1);
    return TrimSpaces(value);
}

std::int64_t ConfigWholeNumber(std::string_view value)
{
    const LeadingNumber n = SplitLeadingNumber(value);
    constexpr std::int64_t limit = std::int64_t{1} << 62;
    std::int64_t whole = 0;
    for (char c : n.integer) {
        // Stopping at a tenth of the limit keeps the multiplication below from overflowing; longer
        // numbers become the limit itself and are not rounded.
        if (whole >= limit / 10) {
            whole = limit;
            break;
        }
        whole = whole * 10 + (c - '0');
    }
    if (!n.fraction.empty() && whole < limit) {
        const char first = n.fraction.front();
        // Exact halves go to the even neighbour: "2.5" gives 2, "3.5" gives 4, but "2.51" gives 3.
        // The sign is applied last, so "-3.5" gives -4.
        bool roundUp = first > '5';
        if (first == '5') {
            const bool moreThanHalf = n.fraction.substr(1).find_first_not_of('0') != std::string_view::npos;
            roundUp = moreThanHalf || whole % 2 != 0;
        }
        if (roundUp)
            ++whole;
    }
    return n.negative ? -whole : whole;
}

bool ConfigFlag(std::string_view value)
{
    const LeadingNumber n = SplitLeadingNumber(value);
    const auto nonZero = [](std::string_view digits) {
        return digits.find_first_not_of('0') != std::string_view::npos;
    };
    // Any nonzero digit sets the flag, so "0.5" is true although ConfigWholeNumber makes it 0.
    // Empty text and words are false.
    return nonZero(n.integer) || nonZero(n.fraction);
}
