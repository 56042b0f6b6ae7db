/*
 * Rewrites a statement or criteria string in one pass from left to right: the character at the
 * read position picks a handler, which appends to the output and moves the position past what it
 * took. Values, caller parameters and resolved fields go out as a "?" together with a slot, so
 * marks and slots stay in the same order. There is no syntax tree; the only context carried along
 * is the parenthesis depth and the depth of an open ORDER BY or GROUP BY. Unterminated text or
 * brackets are copied on rather than rejected.
 */
#include "engine/JetSql.h"

#include "platform/TextCase.h"

#include <cctype>
#include <charconv>

namespace {

// Bytes from 0x80 up count as letters, so a UTF-8 name stays one word. The cast matters because
// std::isalpha is undefined for a negative char.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }
bool IsIdentChar(char c) { return IsIdentStart(c) || std::isdigit(static_cast<unsigned char>(c)); }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

size_t SkipBlanks(std::string_view s, size_t i)
{
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

// The word starting at i (after blanks), upper-cased, or "".
std::string NextWord(std::string_view s, size_t i)
{
    i = SkipBlanks(s, i);
    size_t j = i;
    while (j < s.size() && IsIdentChar(s[j]))
        ++j;
    return UpperCase(s.substr(i, j - i));
}

// A null result means the name is copied as written.
const char* FunctionName(const std::string& upperWord)
{
    if (upperWord == "UCASE")
        return "upper";
    if (upperWord == "LCASE")
        return "lower";
    if (upperWord == "LEN")
        return "length";
    if (upperWord == "MID")
        return "substr";
    return nullptr;
}

// These words are kept from the resolver when written bare. A field with such a name can still be
// reached in brackets, since Bracketed does not ask here.
bool IsOperatorWord(const std::string& upperWord)
{
    static const char* const words[] = {"AND", "OR", "NOT", "NULL", "IS", "LIKE", "IN", "BETWEEN", "ESCAPE"};
    for (const char* w : words)
        if (upperWord == w)
            return true;
    return false;
}

// Good for one run, as Run moves the result out. It keeps a view of the text and a reference to
// the resolver, so both must outlive it.
class Translator {
public:
    Translator(std::string_view s, const FieldResolver& fields) : m_s(s), m_fields(fields) {}

    TranslatedSql Run()
    {
        while (m_i < m_s.size()) {
            const char c = m_s[m_i];
            if (c == '[')
                Bracketed();
            else if (c == '\'' || c == '"')
                Quoted(c);
            else if (IsDigit(c))
                Number();
            else if (IsIdentStart(c))
                Word();
            else if (c == '?') {
                // Parameters are numbered from 0 in the order they are met. A "?" inside quotes is
                // taken by Quoted and never counts.
                Slot(SqlSlot{SqlSlot::Kind::Parameter, {}, m_parameters++});
                ++m_i;
            } else if (c == '&') {
                m_out.text += "||";
                ++m_i;
            } else if (c == ':' || c == '@' || c == '$' || c == '#') {
                // SQLite would take ":name" (and @, $, #) for a parameter of
                // its own, bound to nothing: keep the mark apart from what
                // follows so that the statement fails to prepare instead.
                m_out.text += c;
                m_out.text += ' ';
                ++m_i;
            } else {
                if (c == '(')
                    ++m_depth;
                else if (c == ')') {
                    // The test must come before the depth drops. In "(SELECT a FROM t ORDER BY 1)"
                    // the clause opened at depth 1 and the depth is still 1 here, so it ends;
                    // after the decrement 0 would be compared with 1 and later numbers would stay
                    // unbound.
                    if (m_orderByDepth == m_depth)
                        m_orderByDepth = -1;
                    --m_depth;
                } else if (c == ';')
                    m_orderByDepth = -1;
                m_out.text += c;
                ++m_i;
            }
        }
        return std::move(m_out);
    }

private:
    void Slot(SqlSlot slot)
    {
        // The one place that adds a slot or its mark, which keeps the two in step for binding.
        m_out.slots.push_back(std::move(slot));
        m_out.text += '?';
    }

    void FieldSlot(int field)
    {
        // A field's value compared as the field would be: text without regard to case.
        m_out.text += '(';
        Slot(SqlSlot{SqlSlot::Kind::Field, {}, field});
        m_out.text += " COLLATE NOCASE)";
    }

    // Without a resolver every name gives -1 and passes through as a name.
    int ResolveField(const std::string& name) const { return m_fields ? m_fields(name) : -1; }

    void Bracketed()
    {
        const size_t end = m_s.find(']', m_i + 1);
        if (end == std::string_view::npos) {
            m_out.text += m_s.substr(m_i);
            m_i = m_s.size();
            return;
        }
        const std::string name(m_s.substr(m_i + 1, end - m_i - 1));
        m_i = end + 1;
        const int field = ResolveField(name);
        // 0 is a valid field, so only negative values mean "not a field".
        if (field >= 0)
            FieldSlot(field);
        else
            m_out.text += QuoteIdentifier(name);
    }

    void Quoted(char quote)
    {
        std::string value;
        size_t j = m_i + 1;
        while (j < m_s.size()) {
            if (m_s[j] == quote) {
                // A doubled quote stands for one: 'it''s' gives it's. The other kind of quote is
                // an ordinary character, so "it's" needs no doubling.
                if (j + 1 < m_s.size() && m_s[j + 1] == quote) {
                    value += quote;
                    j += 2;
                    continue;
                }
                break;
            }
            value += m_s[j++];
        }
        if (j >= m_s.size()) {  // unterminated: left for SQLite to report
            m_out.text += m_s.substr(m_i);
            m_i = m_s.size();
            return;
        }
        m_i = j + 1;
        // Both kinds of quotes end up as text values, so double-quoted text cannot be mistaken for
        // an SQLite identifier.
        Slot(SqlSlot{SqlSlot::Kind::Literal, SqlValue{std::move(value)}, 0});
    }

    void Number()
    {
        // A sign is not part of the number: "-5" is copied as "-" and followed by a slot holding
        // 5.
        size_t j = m_i;
        while (j < m_s.size() && IsDigit(m_s[j]))
            ++j;
        bool fraction = false;
        // The point belongs to the number only when a digit follows it.
        if (j + 1 < m_s.size() && m_s[j] == '.' && IsDigit(m_s[j + 1])) {
            fraction = true;
            ++j;
            while (j < m_s.size() && IsDigit(m_s[j]))
                ++j;
        }
        const std::string_view digits = m_s.substr(m_i, j - m_i);
        // Digits that run straight into a letter or a point are copied, so that 1e5 is not torn
        // into a "?" followed by e5.
        const bool glued = j < m_s.size() && (IsIdentChar(m_s[j]) || m_s[j] == '.');
        if (m_orderByDepth >= 0 || glued) {
            m_out.text += digits;
            m_i = j;
            return;
        }
        SqlValue value;
        if (!fraction) {
            std::int64_t n = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            // 9223372036854775807 still fits; one more makes from_chars report an error and the
            // digits are read again as a double.
            if (ec == std::errc() && end == digits.data() + digits.size())
                value.v = n;
            else
                fraction = true;  // too long for 64 bits: a double
        }
        if (fraction) {
            double d = 0;
            std::from_chars(digits.data(), digits.data() + digits.size(), d);
            value.v = d;
        }
        m_i = j;
        Slot(SqlSlot{SqlSlot::Kind::Literal, std::move(value), 0});
    }

    void Word()
    {
        size_t j = m_i;
        while (j < m_s.size() && IsIdentChar(m_s[j]))
            ++j;
        const std::string_view word = m_s.substr(m_i, j - m_i);
        const std::string upper = UpperCase(word);
        m_i = j;
        const size_t next = SkipBlanks(m_s, j);
        // Blanks may stand before the parenthesis, so "Len (x)" is a call too, while a bare Len
        // can still be a field.
        const bool call = next < m_s.size() && m_s[next] == '(';

        if (call) {
            if (const char* fn = FunctionName(upper)) {
                m_out.text += fn;
                return;
            }
        } else if (upper == "TRUE") {
            // True is -1 in Jet, whereas SQLite's own TRUE is 1.
            m_out.text += "-1";
            return;
        } else if (upper == "FALSE") {
            m_out.text += "0";
            return;
        }
        if (upper == "DELETE") {
            m_out.text += word;
            // "DELETE * FROM" and "DELETE [Table].* FROM" delete whole rows: drop the column list.
            size_t k = SkipBlanks(m_s, j);
            if (k < m_s.size() && m_s[k] == '[') {
                const size_t close = m_s.find(']', k);
                // In "DELETE [T].* FROM [T]" the bracket closes at 9, so k becomes 12, just past
                // the star.
                if (close != std::string_view::npos && m_s.substr(close + 1, 2) == ".*")
                    k = close + 3;
                else
                    return;
            } else if (k < m_s.size() && m_s[k] == '*')
                ++k;
            else
                return;
            // The list is skipped only when FROM really follows; otherwise reading resumes right
            // after DELETE and nothing is lost.
            if (NextWord(m_s, k) == "FROM")
                m_i = k;
            return;
        }
        // Numbers stay as written from here until a clause word at the same depth, the closing
        // parenthesis or a ";". In "ORDER BY 1 LIMIT 5" the 1 is copied, LIMIT ends the clause and
        // the 5 becomes a slot. A WHERE inside a nested subquery is deeper and does not end it.
        if ((upper == "ORDER" || upper == "GROUP") && NextWord(m_s, j) == "BY")
            m_orderByDepth = m_depth;
        else if (upper == "WHERE" || upper == "HAVING" || upper == "LIMIT" || upper == "UNION" || upper == "FROM")
            if (m_orderByDepth == m_depth)
                m_orderByDepth = -1;
        if (!call && !IsOperatorWord(upper)) {
            const int field = ResolveField(std::string(word));
            if (field >= 0) {
                FieldSlot(field);
                return;
            }
        }
        m_out.text += word;
    }

    std::string_view m_s;
    const FieldResolver& m_fields;
    TranslatedSql m_out;
    // The first character not yet read. Each pass of Run's loop must move it forward, or the loop
    // would not end.
    size_t m_i = 0;
    int m_parameters = 0;
    int m_depth = 0;
    // The depth at which the clause opened, or -1 when none is open.
    int m_orderByDepth = -1;
};

}  // namespace

TranslatedSql TranslateJetSql(std::string_view jet, const FieldResolver& fields) { return Translator(jet, fields).Run(); }

bool IsSqlStatement(std::string_view source)
{
    const size_t i = SkipBlanks(source, 0);
    if (i < source.size() && source[i] == '(')
        return true;
    // A bracketed name starts with no word and gives "", so "[Select]" is a table while a bare
    // Select is a statement.
    const std::string w = NextWord(source, i);
    return w == "SELECT" || w == "UPDATE" || w == "DELETE" || w == "INSERT" || w == "TRANSFORM" ||
           w == "PARAMETERS" || w == "WITH";
}

std::string TableNameOf(std::string_view source)
{
    size_t b = SkipBlanks(source, 0);
    size_t e = source.size();
    while (e > b && std::isspace(static_cast<unsigned char>(source[e - 1])))
        --e;
    // The length test comes first because a blank source leaves no character to look at. Blanks
    // inside the brackets are kept.
    if (e - b >= 2 && source[b] == '[' && source[e - 1] == ']') {
        ++b;
        --e;
    }
    return std::string(source.substr(b, e - b));
}

std::string QuoteIdentifier(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        // A quote inside the name is doubled, so a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}
