/*
 * Turns sheet headers or a map file into an ImportMap of templates, and fills those templates from
 * the rows of a sheet. Column lookups go through FindColumn and its loose comparison, so a name
 * matches alike when a map is made, checked and expanded. ExpandValue puts the cells in first and
 * PaneTextRtf formats the result, so asterisks that come from a cell format text just as those in
 * the template do.
 */
#include "authoring/ImportMapping.h"

#include <QString>

#include <algorithm>
#include <cstdio>

std::string LooseHeader(const std::string& header)
{
    // Decomposing splits "é" into "e" and a combining accent, which is neither letter nor number
    // and so drops out below. Without this step "Catégorie" would not match "Categorie".
    const QString decomposed = QString::fromStdString(header).normalized(QString::NormalizationForm_KD);
    QString loose;
    for (QChar c : decomposed)
        if (c.isLetterOrNumber())
            loose += c.toLower();
    return loose.toStdString();
}

int FindColumn(const SheetRow& headers, const std::string& name)
{
    const std::string wanted = LooseHeader(name);
    // A name of punctuation only, such as "--", folds to nothing and would otherwise match the
    // first blank header.
    if (wanted.empty())
        return -1;
    // Where two headers fold to the same text, the leftmost column wins.
    for (std::size_t i = 0; i < headers.size(); ++i)
        if (LooseHeader(headers[i]) == wanted)
            return static_cast<int>(i);
    return -1;
}

namespace {

std::string Placeholder(const SheetRow& headers, const std::string& name)
{
    const int column = FindColumn(headers, name);
    // The placeholder keeps the sheet's own spelling: asking for "Title" over a column "TITLE"
    // gives "{TITLE}".
    return column < 0 ? "" : "{" + headers[static_cast<std::size_t>(column)] + "}";
}

std::string Trim(const std::string& s)
{
    // "\r" counts as blank so that lines ending in CR LF, split at "\n" by ReadMapFile, lose it
    // here.
    const std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

ImportMap MapByHeaders(const SheetRow& headers, const std::vector<std::string>& paneNames, const std::string& keyColumn)
{
    ImportMap map;
    map.Title = Placeholder(headers, "Title");
    map.ContextString = Placeholder(headers, "Context String");
    for (const std::string& pane : paneNames) {
        // A pane with no column of its name gets no entry at all, rather than one with an empty
        // value.
        const std::string value = Placeholder(headers, pane);
        if (!value.empty())
            map.Panes.push_back({pane, value});
    }
    map.Keywords = Placeholder(headers, "Keywords");
    map.Category = Placeholder(headers, "Category");
    map.SearchGroups = Placeholder(headers, "Search Groups");
    if (!keyColumn.empty()) {
        const int column = FindColumn(headers, keyColumn);
        // A key that matches no column is kept as given, since an empty KeyColumn would mean that
        // no key was asked for.
        map.KeyColumn = column < 0 ? keyColumn : headers[static_cast<std::size_t>(column)];
    }
    return map;
}

ImportMap ReadMapFile(const std::string& text, std::string* error)
{
    ImportMap map;
    map.Title.clear();
    int lineNumber = 0;
    std::size_t start = 0;
    // "<=" lets a last line without a line break through; start then moves past the size, which
    // ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        // Only the first "=" splits the line, so a value may hold others.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            // Only the first faulty line is reported, and only if the caller's string starts out
            // empty; reading goes on with the next line.
            if (error && error->empty())
                *error = "Line " + std::to_string(lineNumber) + " of the map file has no \"=\": " + line;
            continue;
        }
        const std::string name = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        // "\n" in a value is a line break; "\\" a backslash.
        std::string unescaped;
        // One pass from the left, taking both characters of an escape at once, so an escaped
        // backslash followed by "n" stays a backslash and an "n". A backslash before anything else
        // is kept.
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == 'n' || value[i + 1] == '\\')) {
                unescaped += value[i + 1] == 'n' ? '\n' : '\\';
                ++i;
            } else {
                unescaped += value[i];
            }
        }
        // The fixed names are tried before panes, so "context_string" sets the context string and
        // a pane called "Key" cannot be named here. A fixed name given twice keeps its last value,
        // while a repeated pane name adds a second entry.
        const std::string loose = LooseHeader(name);
        if (loose == "title")
            map.Title = unescaped;
        else if (loose == "contextstring")
            map.ContextString = unescaped;
        else if (loose == "keywords")
            map.Keywords = unescaped;
        else if (loose == "keywordgroup")
            map.KeywordGroup = unescaped;
        else if (loose == "category" || loose == "browsegroup")
            map.Category = unescaped;
        else if (loose == "searchgroups")
            map.SearchGroups = unescaped;
        else if (loose == "key")
            map.KeyColumn = unescaped;
        else
            map.Panes.push_back({name, unescaped});
    }
    return map;
}

std::string WriteMapFile(const ImportMap& map)
{
    // The reverse of the unescaping in ReadMapFile. Backslashes must be doubled, or a value
    // holding a backslash and an "n" would be read back as a line break.
    auto escape = [](const std::string& v) {
        std::string out;
        for (char c : v)
            out += c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
        return out;
    };
    std::string out = "# Columns of the product sheet for each part of a page: {Column} is a cell.\n";
    auto line = [&](const char* name, const std::string& value) {
        if (!value.empty())
            out += std::string(name) + " = " + escape(value) + "\n";
    };
    line("Title", map.Title);
    line("Context String", map.ContextString);
    // Panes are written even with an empty value, unlike the parts that go through line().
    for (const PaneMapping& pane : map.Panes)
        out += pane.Pane + " = " + escape(pane.Value) + "\n";
    line("Keywords", map.Keywords);
    line("Keyword Group", map.KeywordGroup);
    line("Category", map.Category);
    line("Search Groups", map.SearchGroups);
    line("Key", map.KeyColumn);
    return out;
}

namespace {

// Calls f(column name) for each {placeholder}, and g(literal text) between.
template <typename F, typename G>
void ForEachPart(const std::string& value, F placeholder, G literal)
{
    // For "{A} x {B}" the calls are literal(""), placeholder("A"), literal(" x "),
    // placeholder("B"). A "{" that is never closed makes the rest literal, so "a {b" passes
    // through unchanged.
    std::size_t i = 0;
    while (i < value.size()) {
        const std::size_t open = value.find('{', i);
        const std::size_t close = open == std::string::npos ? std::string::npos : value.find('}', open);
        if (close == std::string::npos) {
            literal(value.substr(i));
            return;
        }
        literal(value.substr(i, open - i));
        placeholder(value.substr(open + 1, close - open - 1));
        i = close + 1;
    }
}

}  // namespace

std::vector<std::string> UnknownColumns(const std::string& value, const SheetRow& headers)
{
    // A name used twice is listed twice, and "{}" is reported too, as FindColumn finds nothing for
    // an empty name.
    std::vector<std::string> unknown;
    ForEachPart(
        value,
        [&](const std::string& name) {
            if (FindColumn(headers, name) < 0)
                unknown.push_back(name);
        },
        [](const std::string&) {});
    return unknown;
}

std::string ExpandValue(const std::string& value, const SheetRow& headers, const SheetRow& row)
{
    // A placeholder without a column adds nothing. Cells are appended as they are, so braces
    // inside a cell are not expanded in turn.
    std::string out;
    ForEachPart(
        value,
        [&](const std::string& name) {
            const int column = FindColumn(headers, name);
            if (column >= 0)
                out += CellOf(row, static_cast<std::size_t>(column));
        },
        [&](const std::string& text) { out += text; });
    return out;
}

std::string PaneTextRtf(const std::string& text)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 ";
    const QString u = QString::fromStdString(text);
    bool bold = false;
    bool italic = false;
    for (qsizetype i = 0; i < u.size(); ++i) {
        const char16_t c = u[i].unicode();
        // The pair is tested before the single asterisk, or "**" would switch italic on and off;
        // "***" switches bold, then italic.
        if (c == '*' && i + 1 < u.size() && u[i + 1] == '*') {
            bold = !bold;
            rtf += bold ? "\\b " : "\\b0 ";
            ++i;
        } else if (c == '*') {
            italic = !italic;
            // The space ends the control word and is not shown; without it the letters that follow
            // would be read as part of the word.
            rtf += italic ? "\\i " : "\\i0 ";
        } else if (c == '\n') {
            rtf += "\\par\n";
        } else if (c == '\r') {
        } else if (c == '\t') {
            rtf += "\\tab ";
        } else if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c < 0x80) {
            rtf += static_cast<char>(c);
        } else {
            // \uN with its 8-bit stand-in for readers without Unicode.
            const QByteArray latin = QString(QChar(c)).toLatin1();
            char fallback[8];
            std::snprintf(fallback, sizeof fallback, "\\'%02x", static_cast<unsigned char>(latin.isEmpty() ? '?' : latin[0]));
            rtf += "\\u" + std::to_string(static_cast<std::int16_t>(c)) + fallback;
        }
    }
    // Marks left open in the text are closed here, before the last paragraph ends.
    if (bold)
        rtf += "\\b0 ";
    if (italic)
        rtf += "\\i0 ";
    rtf += "\\par\n}";
    return rtf;
}
