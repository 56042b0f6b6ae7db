/*
 * Splits a form file into lines, gives each a kind, records the nested blocks, and then finds,
 * replaces and adds property values by line number. Text and terminator of every line are kept, so
 * an unedited document is written back byte for byte. ParseFormFile reads the header and passes
 * control to ParseBody at the first Begin; CheckAfterForm then looks at what follows the outermost
 * End. Lookups run from FindFormBlock to FindFormProperty, whose result ReplaceFormValue uses;
 * AddFormProperty moves lines, so results found before it must be looked up again. The last
 * functions handle literals, side file references and side file records.
 */
#include "forms/FormFile.h"

#include "forms/FormProperties.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Without the cast, a letter above 0x7F would be negative where char is signed and would count as
// a control character.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
// The letters of Windows-1252 above ASCII: designers write control and menu
// names in the author's code page ("mnuBest\xd6ffnen").
bool IsAnsiLetter(unsigned char c)
{
    // 0xD7 and 0xF7 are the multiplication and division signs, which stand in the middle of the
    // accented letters and must not pass as letters.
    return c == 0x83 || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F
        || c == 0xAA || c == 0xB5 || c == 0xBA || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}
bool IsLetter(char c)
{
    // std::isalpha is undefined for negative values, and the comparisons with 0x80 need the byte
    // as 0 to 255, so the cast comes first.
    const unsigned char u = static_cast<unsigned char>(c);
    // std::isalpha is asked about ASCII bytes alone; bytes above go by the fixed list, so the C
    // locale cannot change which names are valid there.
    return (u < 0x80 && std::isalpha(u)) || (u >= 0x80 && IsAnsiLetter(u));
}
bool IsIdentStart(char c) { return IsLetter(c) || c == '_'; }
bool IsIdentChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// The upper-case form of a Windows-1252 byte, letters above ASCII included.
unsigned char FoldAnsi(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return static_cast<unsigned char>(u - 0x20);
    // In this range a small letter lies 0x20 above its capital: 0xF6 folds to 0xD6. 0xF7 is a
    // sign, not a letter, and stays as it is.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        return static_cast<unsigned char>(u - 0x20);
    // These pairs are not 0x20 apart. For 0xFF the subtraction would give 0xDF, which is a
    // different letter.
    switch (u) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return u;
    }
}

// Names compared as the designer compares them: ignoring the case of every letter.
bool SameName(const std::string& a, const std::string& b)
{
    // Folding maps one byte to one byte, so names of different length cannot be equal. The test
    // also keeps b[i] in range below.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAnsi(a[i]) != FoldAnsi(b[i]))
            return false;
    return true;
}

// True when name a comes before name b, letter case ignored.
bool NameBefore(const std::string& a, const std::string& b)
{
    // Compares folded byte values, so digits come before letters, the underscore after A to Z, and
    // a name before any longer name that begins with it.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldAnsi(x) < FoldAnsi(y); });
}

// A block's class as callers name it: "VB.Label" is also the "Label" of a
// version 2 form, which writes the designer's own classes without library.
bool SameClass(const std::string& blockClass, const std::string& className)
{
    if (SameName(blockClass, className))
        return true;
    // The match works in one direction: a block "Label" answers to "VB.Label", but a block
    // "VB.Label" does not answer to "Label". The length test, with 3 for "VB.", comes first and
    // keeps substr(3) in range.
    return blockClass.find('.') == std::string::npos && className.size() == blockClass.size() + 3
        && SameName(className.substr(0, 3), "VB.") && SameName(className.substr(3), blockClass);
}

std::string LeadingBlanks(const std::string& s)
{
    std::size_t n = 0;
    while (n < s.size() && IsBlank(s[n]))
        ++n;
    return s.substr(0, n);
}

// Splits at blanks and tabs alone. Quotes and "=" have no special meaning, so "End = 1" gives
// three words and is not taken for an End line.
std::vector<std::string> Words(const std::string& s)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        const std::size_t start = i;
        while (i < s.size() && !IsBlank(s[i]))
            ++i;
        if (i > start)
            words.push_back(s.substr(start, i - start));
    }
    return words;
}

// The first word of a line: up to a blank or "=".
std::string FirstWord(const std::string& trimmed)
{
    // Expects text without leading blanks; with them the result would be empty and no keyword
    // would match.
    std::size_t i = 0;
    while (i < trimmed.size() && !IsBlank(trimmed[i]) && trimmed[i] != '=')
        ++i;
    return trimmed.substr(0, i);
}

bool IsIdentifier(const std::string& s)
{
    if (s.empty() || !IsIdentStart(s[0]))
        return false;
    for (char c : s)
        if (!IsIdentChar(c))
            return false;
    return true;
}

// "VB.CommandButton", "MSComDlg.CommonDialog": identifiers joined by dots, at least two.
bool IsClassName(const std::string& s)
{
    // Checks the parts between the dots one by one. An empty part, as in "VB." or "VB..Label",
    // fails because IsIdentifier refuses the empty string. A name without a dot counts as one part
    // and is refused, so IsBlockClass tests bare names separately.
    std::size_t start = 0;
    int parts = 0;
    while (true) {
        const std::size_t dot = s.find('.', start);
        if (!IsIdentifier(s.substr(start, dot == std::string::npos ? std::string::npos : dot - start)))
            return false;
        ++parts;
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts >= 2;
}

// Property names: parts joined by dots ("Object.Width"), each an identifier
// with any number of indexes after it: "TabCaption(0)", "Tab(0).Control(3)",
// "_Band(0).Cols", "ExtraData[]", "FontSize[0]"; an index may have several
// numbers, as a data grid's cells have ("GraphData[0,0]", "Cell(2,3)").
bool IsPropertyName(const std::string& s)
{
    // Each round of the loop takes one identifier with its indexes and then needs the end or a
    // dot. After a dot the next round wants an identifier again, so a name ending in a dot is
    // refused.
    std::size_t i = 0;
    while (true) {
        if (i >= s.size() || !IsIdentStart(s[i]))
            return false;
        while (i < s.size() && IsIdentChar(s[i]))
            ++i;
        while (i < s.size() && (s[i] == '(' || s[i] == '[')) {
            const char close = s[i] == '(' ? ')' : ']';
            // Remembers where the index begins, to tell an empty one: "ExtraData[]" passes,
            // "TabCaption()" does not.
            const std::size_t first = ++i;
            // In "Cell(2,3)" the 2 is taken, the comma is skipped because a digit follows, then
            // the 3 is taken and the bracket closes. In "Cell(2,)" the loop stops at the comma,
            // which is not the closing bracket, and the name is refused.
            while (i < s.size() && IsDigit(s[i])) {
                ++i;
                // "n,m": every number after a comma needs its digits.
                if (i + 1 < s.size() && s[i] == ',' && IsDigit(s[i + 1]))
                    ++i;
            }
            if (i >= s.size() || s[i] != close || (close == ')' && i == first))
                return false;
            ++i;
        }
        if (i == s.size())
            return true;
        if (s[i] != '.')
            return false;
        ++i;
    }
}

// Tests the outline alone: braces around at least one character, each a hex digit or a dash.
// Length and grouping of the digits are not checked.
bool IsGuidWord(const std::string& s)
{
    if (s.size() < 3 || s.front() != '{' || s.back() != '}')
        return false;
    for (std::size_t i = 1; i + 1 < s.size(); ++i)
        if (!IsHexDigit(s[i]) && s[i] != '-')
            return false;
    return true;
}

// Splits "Name = value" into its parts; false when the line is no property line.
bool SplitPropertyLine(const std::string& text, std::string& name, std::size_t& valueStart, std::string& value)
{
    // Works on the untrimmed line, since valueStart must be a position in the stored text. The
    // name is written even when the result is false, so callers must not use it then.
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && !IsBlank(text[i]) && text[i] != '=')
        ++i;
    name = text.substr(nameStart, i - nameStart);
    if (!IsPropertyName(name))
        return false;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i >= text.size() || text[i] != '=')
        return false;
    // The first "=" after the name ends the search, so a value may itself contain "=".
    ++i;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // For a line with nothing after "=" this is the end of the text, and the value is empty. A
    // comment after the value, as in "-1  'True", counts as part of it.
    valueStart = i;
    std::size_t end = text.size();
    while (end > i && IsBlank(text[end - 1]))
        --end;
    value = text.substr(i, end - i);
    return true;
}

// Accepts CR LF, a lone CR and a lone LF, also mixed in one file, and keeps with each line the
// terminator it had.
void SplitLines(const std::string& bytes, std::vector<FormLine>& lines)
{
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            FormLine line;
            line.text = bytes.substr(start, i - start);
            // The pair must be recognised before the lone CR, or each CR LF would yield an extra
            // empty line.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                line.terminator = "\r\n";
                i += 2;
            } else {
                line.terminator = std::string(1, c);
                ++i;
            }
            lines.push_back(std::move(line));
            start = i;
        } else {
            ++i;
        }
    }
    // The rest after the last terminator becomes a line without one. A file that ends in a
    // terminator gets no empty line added.
    if (start < bytes.size()) {
        FormLine line;
        line.text = bytes.substr(start);
        lines.push_back(std::move(line));
    }
}

// Returns false in every case, so that a parser can report and leave in one statement. The line is
// an index from 0 and is reported counted from 1; error may be null.
bool Fail(FormParseError* error, std::size_t line, const std::string& message)
{
    if (error) {
        error->line = line + 1;
        error->message = message;
    }
    return false;
}

// The class of a Begin line: "VB.Label"; in forms of version 2 (and 3),
// which name the designer's own classes without their library, also "Label".
bool IsBlockClass(const std::string& s, bool bareClasses)
{
    return IsClassName(s) || (bareClasses && IsIdentifier(s));
}

// True for a VERSION line's number below 4.00: forms written before the
// designer named its classes with their library.
bool HasBareClasses(const std::string& version)
{
    // Reads at most three digits, so the number cannot overflow. "2.00" gives 2 and true, "5.00"
    // gives 5 and false; without a leading digit the answer is false.
    std::size_t i = 0;
    int major = 0;
    while (i < version.size() && IsDigit(version[i]) && i < 3)
        major = major * 10 + (version[i++] - '0');
    return i > 0 && major < 4;
}

// The lines between the outermost End and the code ("Attribute" lines and
// what follows) may still look like the form's own lines. An End among them
// that no Begin there opened closes more blocks than the file opened: the
// form's structure is broken, and the lines before it would be taken for
// code. Begin ... End pairs there are code that looks like blocks.
bool CheckAfterForm(const FormDocument& doc, std::size_t first, bool bareClasses, FormParseError* error)
{
    // Counts the blocks opened after the form, and fails on an End at depth 0. The check stops at
    // the first line that is neither a block, a group nor a property line. "Attribute VB_Name =
    // ..." is such a line, because "=" does not follow its first word. A block still open at that
    // point is no error.
    int depth = 0;
    for (std::size_t n = first; n < doc.lines.size(); ++n) {
        const std::string trimmed = TrimBlanks(doc.lines[n].text);
        if (trimmed.empty())
            continue;
        const std::string word = FirstWord(trimmed);
        const std::vector<std::string> words = Words(trimmed);
        std::string name;
        std::string value;
        std::size_t valueStart = 0;
        if (EqualsNoCase(word, "Begin") && words.size() == 3 && IsBlockClass(words[1], bareClasses) && IsIdentifier(words[2])) {
            ++depth;
        } else if (EqualsNoCase(word, "End") && words.size() == 1) {
            if (depth == 0)
                return Fail(error, n, "End without its Begin");
            --depth;
        } else if (!EqualsNoCase(word, "BeginProperty") && !(EqualsNoCase(word, "EndProperty") && words.size() == 1)
                   && !SplitPropertyLine(doc.lines[n].text, name, valueStart, value)) {
            return true;   // the code starts here
        }
    }
    return true;
}

// Classifies the lines inside the outermost block and records the blocks.
bool ParseBody(FormDocument& doc, std::size_t first, bool bareClasses, FormParseError* error)
{
    // An open block or group. A group carries the index of the block around it, so the top of the
    // stack names the current block in either case. Indexes are used because doc.blocks may move
    // its elements as it grows.
    struct Open {
        bool isGroup;
        int block;
    };
    std::vector<Open> stack;
    // Starts at the outermost Begin itself, which is therefore recorded as block 0 with parent -1
    // and depth 0.
    for (std::size_t n = first; n < doc.lines.size(); ++n) {
        FormLine& line = doc.lines[n];
        const std::string trimmed = TrimBlanks(line.text);
        if (trimmed.empty()) {
            line.kind = FormLineKind::Blank;
            continue;
        }
        const std::string word = FirstWord(trimmed);
        const std::vector<std::string> words = Words(trimmed);
        if (EqualsNoCase(word, "Begin")) {
            // Since no block can stand in a group, the stack holds nothing but blocks whenever one
            // is added, and its size is the nesting depth.
            if (!stack.empty() && stack.back().isGroup)
                return Fail(error, n, "Begin inside a BeginProperty group");
            if (words.size() != 3 || !IsBlockClass(words[1], bareClasses) || !IsIdentifier(words[2]))
                return Fail(error, n, "Begin needs a class and a name");
            FormBlock block;
            block.className = words[1];
            block.name = words[2];
            block.beginLine = n;
            block.parent = stack.empty() ? -1 : stack.back().block;
            block.depth = static_cast<int>(stack.size());
            doc.blocks.push_back(block);
            stack.push_back({false, static_cast<int>(doc.blocks.size()) - 1});
            line.kind = FormLineKind::Begin;
        } else if (EqualsNoCase(word, "End") && words.size() == 1) {
            // An End is refused while a group is open, so blocks and groups nest strictly.
            // ScanLevel relies on this when it counts pairs.
            if (stack.empty() || stack.back().isGroup)
                return Fail(error, n, "End without its Begin");
            doc.blocks[static_cast<std::size_t>(stack.back().block)].endLine = n;
            stack.pop_back();
            line.kind = FormLineKind::End;
            // The outermost block is closed. Everything after it becomes Code, even lines shaped
            // like properties, so the searches that go by line kind pass over them.
            if (stack.empty()) {
                doc.codeStart = n + 1;
                for (std::size_t k = n + 1; k < doc.lines.size(); ++k)
                    doc.lines[k].kind = FormLineKind::Code;
                return CheckAfterForm(doc, n + 1, bareClasses, error);
            }
        } else if (EqualsNoCase(word, "BeginProperty")) {
            if (stack.empty())
                return Fail(error, n, "BeginProperty outside a block");
            if (words.size() < 2 || words.size() > 3 || !IsPropertyName(words[1]) || (words.size() == 3 && !IsGuidWord(words[2])))
                return Fail(error, n, "BeginProperty needs a name and at most a GUID");
            stack.push_back({true, stack.back().block});
            line.kind = FormLineKind::BeginProperty;
        } else if (EqualsNoCase(word, "EndProperty") && words.size() == 1) {
            if (stack.empty() || !stack.back().isGroup)
                return Fail(error, n, "EndProperty without its BeginProperty");
            stack.pop_back();
            line.kind = FormLineKind::EndProperty;
        } else {
            std::string name;
            std::string value;
            std::size_t valueStart = 0;
            // The parts are thrown away here: only the syntax is tested, and lookups split the
            // line again when they need the value.
            if (!SplitPropertyLine(line.text, name, valueStart, value))
                return Fail(error, n, "unknown syntax: " + trimmed);
            line.kind = FormLineKind::Property;
        }
    }
    // Reached when the lines run out with the outermost block still open; the last line is
    // reported.
    return Fail(error, doc.lines.empty() ? 0 : doc.lines.size() - 1, "the file ends inside a block");
}

// Calls visit(line) for each line at the level of [first, last): nested blocks
// and groups are stepped over; a BeginProperty line is visited with the index
// of its EndProperty.
template <typename Visit>
void ScanLevel(const FormDocument& doc, std::size_t first, std::size_t last, Visit visit)
{
    // The visitor returns false to stop the scan. It gets the same index twice for a single line,
    // and the opening and closing line for a nested block or group.
    std::size_t n = first;
    while (n < last) {
        const FormLineKind kind = doc.lines[n].kind;
        if (kind == FormLineKind::Begin || kind == FormLineKind::BeginProperty) {
            const FormLineKind open = kind;
            const FormLineKind close = kind == FormLineKind::Begin ? FormLineKind::End : FormLineKind::EndProperty;
            // Counts pairs of the opening line's own kind, which is enough because blocks and
            // groups nest strictly. With Begin at 5 and 7 and End at 9 and 12, the depth goes 1,
            // 2, 1, 0; the visitor gets 5 and 12, and the scan goes on at 13.
            std::size_t depth = 0;
            std::size_t k = n;
            for (; k < last; ++k) {
                if (doc.lines[k].kind == open)
                    ++depth;
                else if (doc.lines[k].kind == close && --depth == 0)
                    break;
            }
            if (!visit(n, k))
                return;
            n = k + 1;
            continue;
        }
        if (!visit(n, n))
            return;
        ++n;
    }
}

// Gives the property at line n when it has this name, letter case ignored. Lines of other kinds
// give nothing.
std::optional<FormPropertyLine> PropertyAt(const FormDocument& doc, std::size_t n, const std::string& property)
{
    if (doc.lines[n].kind != FormLineKind::Property)
        return std::nullopt;
    FormPropertyLine found;
    std::string name;
    if (!SplitPropertyLine(doc.lines[n].text, name, found.valueStart, found.value) || !SameName(name, property))
        return std::nullopt;
    found.line = n;
    return found;
}

std::optional<FormPropertyLine> FindInRange(const FormDocument& doc, std::size_t first, std::size_t last, const std::string& property)
{
    // The full name is tried first, dots included, because a line may be written "Object.Width"
    // itself. Only when no such line exists is the part before the first dot taken as a group.
    std::optional<FormPropertyLine> found;
    ScanLevel(doc, first, last, [&](std::size_t n, std::size_t) {
        found = PropertyAt(doc, n, property);
        return !found;
    });
    if (found)
        return found;
    const std::size_t dot = property.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const std::string group = property.substr(0, dot);
    const std::string rest = property.substr(dot + 1);
    // "Font.Size" looks for the group "Font" and then for "Size" between its first and last line;
    // further dots lead into deeper groups. The first group of that name decides: if the property
    // is missing there, later groups are not tried.
    ScanLevel(doc, first, last, [&](std::size_t n, std::size_t close) {
        if (doc.lines[n].kind != FormLineKind::BeginProperty)
            return true;
        const std::vector<std::string> words = Words(doc.lines[n].text);
        if (words.size() >= 2 && SameName(words[1], group)) {
            found = FindInRange(doc, n + 1, close, rest);
            return false;
        }
        return true;
    });
    return found;
}

// The range [first, last) of the group named at the block's own level, or nothing.
bool FindGroupRange(const FormDocument& doc, std::size_t first, std::size_t last, const std::string& group, std::size_t& groupBegin,
                    std::size_t& groupEnd)
{
    // groupBegin and groupEnd receive the BeginProperty and EndProperty lines themselves, so the
    // contents start one line after groupBegin. Both stay unchanged when the group is not found.
    bool found = false;
    ScanLevel(doc, first, last, [&](std::size_t n, std::size_t close) {
        if (doc.lines[n].kind != FormLineKind::BeginProperty)
            return true;
        const std::vector<std::string> words = Words(doc.lines[n].text);
        if (words.size() >= 2 && SameName(words[1], group)) {
            groupBegin = n;
            groupEnd = close;
            found = true;
            return false;
        }
        return true;
    });
    return found;
}

void InsertLine(FormDocument& doc, std::size_t at, FormLine line)
{
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    for (FormBlock& b : doc.blocks) {
        if (b.beginLine >= at)
            ++b.beginLine;
        if (b.endLine >= at)
            ++b.endLine;
    }
    if (doc.codeStart >= at)
        ++doc.codeStart;
}

// Pads the name to 16 characters so that the "=" signs line up: "Caption" gets nine blanks. A name
// of 16 or more characters is followed by "=" at once.
std::string PropertyLineText(const std::string& indent, const std::string& name, const std::string& value)
{
    std::string text = indent + name;
    if (name.size() < 16)
        text.append(16 - name.size(), ' ');
    return text + "=   " + value;
}

// After an optional comment ("  'True"), nothing may follow.
bool IsCommentTail(const std::string& v, std::size_t i)
{
    // The comment needs a blank before its apostrophe, and blanks with nothing after them are
    // refused.
    if (i == v.size())
        return true;
    if (!IsBlank(v[i]))
        return false;
    while (i < v.size() && IsBlank(v[i]))
        ++i;
    return i < v.size() && v[i] == '\'';
}

bool IsNumberLiteral(const std::string& v)
{
    // Takes a sign, digits with an optional separator, and an exponent. The digits on both sides
    // are counted together, so ".5" and "5." pass but "." does not; a comma needs a digit on each
    // side.
    std::size_t i = 0;
    if (i < v.size() && (v[i] == '-' || v[i] == '+'))
        ++i;
    std::size_t digits = 0;
    while (i < v.size() && IsDigit(v[i]))
        ++i, ++digits;
    // The decimal separator as the author's system wrote it: user controls
    // on a Spanish or Portuguese system write "FontSize = 8,25".
    if (i < v.size() && (v[i] == '.' || (v[i] == ',' && digits > 0 && i + 1 < v.size() && IsDigit(v[i + 1])))) {
        ++i;
        while (i < v.size() && IsDigit(v[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    // An exponent letter must have digits after it: "1E+10" passes, "1E" is refused.
    if (i < v.size() && (v[i] == 'E' || v[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < v.size() && (v[j] == '-' || v[j] == '+'))
            ++j;
        const std::size_t expStart = j;
        while (j < v.size() && IsDigit(v[j]))
            ++j;
        if (j == expStart)
            return false;
        i = j;
    }
    return IsCommentTail(v, i);
}

bool IsHexLiteral(const std::string& v)
{
    // Takes "&H", at least one hex digit and an optional closing "&". The size test comes first so
    // that v[0] and v[1] can be read.
    if (v.size() < 3 || v[0] != '&' || UpperChar(v[1]) != 'H')
        return false;
    std::size_t i = 2;
    while (i < v.size() && IsHexDigit(v[i]))
        ++i;
    if (i == 2)
        return false;
    if (i < v.size() && v[i] == '&')
        ++i;
    return IsCommentTail(v, i);
}

// Accepts any number of the modifiers ^, + and %, followed by a key name in braces or a single
// letter or digit, as in "{F5}" or "^O".
bool IsShortcutLiteral(const std::string& v)
{
    std::size_t i = 0;
    while (i < v.size() && (v[i] == '^' || v[i] == '+' || v[i] == '%'))
        ++i;
    if (i >= v.size())
        return false;
    if (v[i] == '{') {
        // The brace must close at the very end and hold at least one character, so unlike a number
        // a shortcut cannot carry a comment.
        const std::size_t close = v.find('}', i);
        if (close == std::string::npos || close != v.size() - 1 || close == i + 1)
            return false;
        for (std::size_t j = i + 1; j < close; ++j)
            if (!std::isalnum(static_cast<unsigned char>(v[j])))
                return false;
        return true;
    }
    // A lone key is a shortcut only with a modifier ("^O"): a bare letter is a word.
    return i > 0 && i + 1 == v.size() && std::isalnum(static_cast<unsigned char>(v[i]));
}

// Length of the quoted string starting at v[start] (a quote), or 0 when it is unterminated.
std::size_t QuotedLength(const std::string& v, std::size_t start)
{
    // Two quotes in a row stand for one quote inside the string and do not end it. For "a""b" the
    // pair at 2 and 3 is skipped, the quote at 5 ends the string, and the length is 6, outer
    // quotes included.
    std::size_t i = start + 1;
    while (i < v.size()) {
        if (v[i] == '"') {
            if (i + 1 < v.size() && v[i + 1] == '"') {
                i += 2;
                continue;
            }
            return i + 1 - start;
        }
        ++i;
    }
    return 0;
}

}  // namespace

bool IsFormPropertyName(const std::string& name) { return IsPropertyName(name); }

std::optional<FormDocument> ParseFormFile(const std::string& bytes, FormParseError* error)
{
    FormDocument doc;
    SplitLines(bytes, doc.lines);
    // The first terminator found becomes the one for added lines, so they match the start of the
    // file.
    for (const FormLine& line : doc.lines) {
        if (!line.terminator.empty()) {
            doc.newline = line.terminator;
            break;
        }
    }
    bool sawVersion = false;
    bool bareClasses = false;
    for (std::size_t n = 0; n < doc.lines.size(); ++n) {
        FormLine& line = doc.lines[n];
        const std::string trimmed = TrimBlanks(line.text);
        if (trimmed.empty()) {
            line.kind = FormLineKind::Blank;
            continue;
        }
        const std::string word = FirstWord(trimmed);
        // The first line that is not blank must be the VERSION line. Its number decides whether
        // ParseBody accepts classes without a library. A second VERSION line is refused as unknown
        // syntax.
        if (!sawVersion) {
            const std::vector<std::string> words = Words(trimmed);
            if (!EqualsNoCase(word, "VERSION") || words.size() != 2) {
                Fail(error, n, "the file does not start with a VERSION line");
                return std::nullopt;
            }
            line.kind = FormLineKind::Header;
            sawVersion = true;
            bareClasses = HasBareClasses(words[1]);
            continue;
        }
        if (EqualsNoCase(word, "Object")) {
            std::string name;
            std::string value;
            std::size_t valueStart = 0;
            if (!SplitPropertyLine(line.text, name, valueStart, value) || value.empty()) {
                Fail(error, n, "unknown syntax: " + trimmed);
                return std::nullopt;
            }
            line.kind = FormLineKind::Header;
            continue;
        }
        if (EqualsNoCase(word, "Begin")) {
            // ParseBody gets the index of the Begin line itself and deals with all remaining
            // lines, so this loop never continues after it.
            if (!ParseBody(doc, n, bareClasses, error))
                return std::nullopt;
            return doc;
        }
        Fail(error, n, "unknown syntax: " + trimmed);
        return std::nullopt;
    }
    Fail(error, doc.lines.empty() ? 0 : doc.lines.size() - 1, sawVersion ? "the file has no Begin block" : "the file is empty");
    return std::nullopt;
}

std::string FormFileBytes(const FormDocument& doc)
{
    std::string out;
    for (const FormLine& line : doc.lines) {
        out += line.text;
        out += line.terminator;
    }
    return out;
}

int FindFormBlock(const FormDocument& doc, const std::string& className, const std::string& name)
{
    // A name such as "cmdOpen(2)" asks for the block "cmdOpen" whose Index is 2. Without a number
    // in parentheses the whole name is compared, and the first block of that name is the answer
    // whatever its Index.
    std::string plain = name;
    std::optional<long> index;
    const std::size_t open = name.find('(');
    if (open != std::string::npos && name.size() > open + 2 && name.back() == ')') {
        const std::string digits = name.substr(open + 1, name.size() - open - 2);
        // Nine digits at most, so that std::stol cannot overflow a 32-bit long.
        bool allDigits = !digits.empty() && digits.size() < 10;
        for (char c : digits)
            allDigits = allDigits && IsDigit(c);
        if (allDigits) {
            plain = name.substr(0, open);
            index = std::stol(digits);
        }
    }
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
        const FormBlock& b = doc.blocks[i];
        if (!SameClass(b.className, className) || !SameName(b.name, plain))
            continue;
        if (!index)
            return static_cast<int>(i);
        // The number is written out again for the comparison, so "(02)" also finds Index 2. A
        // block without an Index property is passed over.
        const std::optional<FormPropertyLine> prop = FindFormProperty(doc, static_cast<int>(i), "Index");
        if (prop && TrimBlanks(prop->value) == std::to_string(*index))
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<FormPropertyLine> FindFormProperty(const FormDocument& doc, int block, const std::string& property)
{
    // Accepts the -1 that FindFormBlock gives for no match, so the two calls can be chained
    // without a test between them.
    if (block < 0 || static_cast<std::size_t>(block) >= doc.blocks.size())
        return std::nullopt;
    const FormBlock& b = doc.blocks[static_cast<std::size_t>(block)];
    // The range leaves out the Begin and End lines, and properties of nested blocks are not found
    // because ScanLevel steps over them.
    return FindInRange(doc, b.beginLine + 1, b.endLine, property);
}

// Keeps indentation, name and "=" and replaces everything after them, a trailing comment included.
// The property must come from this document with no line inserted since. The value is not checked
// here; IsFormLiteral does that.
void ReplaceFormValue(FormDocument& doc, const FormPropertyLine& property, const std::string& value)
{
    FormLine& line = doc.lines[property.line];
    line.text = line.text.substr(0, property.valueStart) + value;
}

void AddFormProperty(FormDocument& doc, int block, const std::string& property, const std::string& value)
{
    // The block index must be valid, and an existing property of the same name is not looked for,
    // so callers find out first with FindFormProperty.
    const FormBlock& b = doc.blocks[static_cast<std::size_t>(block)];
    std::size_t first = b.beginLine + 1;
    std::size_t last = b.endLine;
    std::string name = property;
    std::string openerIndent = LeadingBlanks(doc.lines[b.beginLine].text);
    const std::size_t dot = property.find('.');
    std::size_t groupBegin = 0;
    std::size_t groupEnd = 0;
    // If the group exists, the property goes into it under the rest of its name. Otherwise the
    // dotted name is written whole as one line at the block's own level.
    if (dot != std::string::npos && FindGroupRange(doc, first, last, property.substr(0, dot), groupBegin, groupEnd)) {
        first = groupBegin + 1;
        last = groupEnd;
        name = property.substr(dot + 1);
        openerIndent = LeadingBlanks(doc.lines[groupBegin].text);
    }
    // A property the designer writes for its own controls goes where the
    // designer puts it, among the others in the order of their names; any
    // other goes after the control's own properties.
    const bool ordered = first == b.beginLine + 1 && IsDesignerProperty(b.className, name);
    // Taken from the first property or group at this level, so the new line matches its
    // neighbours; an empty level uses the opening line's indentation and three more blanks.
    std::optional<std::string> indent;
    // Without a better place the line goes directly before the closing End or EndProperty.
    std::size_t at = last;
    ScanLevel(doc, first, last, [&](std::size_t n, std::size_t) {
        const FormLineKind kind = doc.lines[n].kind;
        // Properties stand before nested blocks, so the search ends at the first Begin.
        if (kind == FormLineKind::Begin) {
            at = n;
            return false;
        }
        if (kind != FormLineKind::Property && kind != FormLineKind::BeginProperty)
            return true;
        if (!indent)
            indent = LeadingBlanks(doc.lines[n].text);
        if (ordered) {
            std::string lineName;
            if (kind == FormLineKind::BeginProperty) {
                const std::vector<std::string> words = Words(doc.lines[n].text);
                lineName = words.size() >= 2 ? words[1] : std::string();
            } else {
                std::size_t valueStart = 0;
                std::string lineValue;
                SplitPropertyLine(doc.lines[n].text, lineName, valueStart, lineValue);
            }
            // Stops at the first name that sorts later: "Height" added to Caption, Left and Top
            // goes before Left.
            if (NameBefore(name, lineName)) {
                at = n;
                return false;
            }
        }
        return true;
    });
    FormLine line;
    line.kind = FormLineKind::Property;
    line.text = PropertyLineText(indent ? *indent : openerIndent + "   ", name, value);
    line.terminator = doc.newline;
    // A last line without terminator gets one before anything follows it.
    if (at > 0 && at == doc.lines.size() && doc.lines[at - 1].terminator.empty())
        doc.lines[at - 1].terminator = doc.newline;
    // Comes last because it changes the line numbers that the code above relies on.
    InsertLine(doc, at, std::move(line));
}

bool IsFormLiteral(const std::string& value)
{
    if (value.empty())
        return false;
    // DEL is a byte the designer writes inside quoted strings as it is.
    const bool quoted = value[0] == '"';
    // CR and LF are control characters too, so an accepted value cannot break its line in two.
    for (char c : value)
        if (IsControl(c) && !(quoted && c == 0x7F))
            return false;
    if (value[0] == '"' || (value[0] == '$' && value.size() > 1 && value[1] == '"')) {
        // The reference is tried first, because text follows its closing quote and the plain
        // string test would refuse it. A "$" is accepted in a reference alone.
        if (ParseSideFileReference(value))
            return true;
        return value[0] == '"' && QuotedLength(value, 0) == value.size();
    }
    return IsNumberLiteral(value) || IsHexLiteral(value) || IsShortcutLiteral(value);
}

std::optional<SideFileReference> ParseSideFileReference(const std::string& value)
{
    // Reads an optional "$", a quoted file name, a colon and a hex offset that must reach the end
    // of the value. The "$" sets isText.
    SideFileReference ref;
    std::size_t i = 0;
    if (i < value.size() && value[i] == '$') {
        ref.isText = true;
        ++i;
    }
    if (i >= value.size() || value[i] != '"')
        return std::nullopt;
    const std::size_t len = QuotedLength(value, i);
    // Refuses both an unterminated string, whose length is 0, and an empty file name, whose two
    // quotes give 2.
    if (len < 3)
        return std::nullopt;
    const std::optional<std::string> name = UnquoteFormString(value.substr(i, len));
    if (!name)
        return std::nullopt;
    i += len;
    if (i >= value.size() || value[i] != ':')
        return std::nullopt;
    ++i;
    // One to eight hex digits, so that the offset fits in 32 bits.
    if (i >= value.size() || value.size() - i > 8)
        return std::nullopt;
    std::uint32_t offset = 0;
    for (; i < value.size(); ++i) {
        if (!IsHexDigit(value[i]))
            return std::nullopt;
        const char c = UpperChar(value[i]);
        // Each digit moves the earlier ones up by a factor of 16: "0012" gives 1 and then 1 * 16 +
        // 2 = 18.
        offset = offset * 16 + static_cast<std::uint32_t>(IsDigit(c) ? c - '0' : c - 'A' + 10);
    }
    ref.fileName = *name;
    ref.offset = offset;
    return ref;
}

std::string FormatSideFileReference(const std::string& fileName, std::uint32_t offset)
{
    char hex[16];
    // At least four digits, more when the offset needs them: 18 is written 0012, and 0x12345 is
    // written 12345. Eight digits at most, so the buffer is large enough.
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(offset));
    std::string quoted;
    // Quotes in the name are doubled, as ParseSideFileReference expects when it reads the name
    // back.
    for (char c : fileName) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return "$\"" + quoted + "\":" + hex;
}

std::optional<std::string> UnquoteFormString(const std::string& value)
{
    if (value.size() < 2 || value[0] != '"' || QuotedLength(value, 0) != value.size())
        return std::nullopt;
    std::string out;
    // Leaves out the outer quotes and skips the second quote of each pair. The QuotedLength test
    // above has made sure that inner quotes come in pairs.
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        out += value[i];
        if (value[i] == '"')
            ++i;
    }
    return out;
}

std::optional<std::string> ReadSideRecord(const std::string& sideBytes, std::uint32_t offset)
{
    const std::size_t at = offset;
    // The offset is compared before the subtraction, which would otherwise wrap around to a huge
    // unsigned number for an offset past the end.
    if (at > sideBytes.size() || sideBytes.size() - at < 4)
        return std::nullopt;
    // The length is stored low byte first, so the loop reads from the fourth byte back to the
    // first: 05 00 00 00 gives 5.
    std::uint32_t count = 0;
    for (int k = 3; k >= 0; --k)
        count = (count << 8) | static_cast<unsigned char>(sideBytes[at + static_cast<std::size_t>(k)]);
    // The text must lie wholly inside the file; a record cut short gives nothing rather than part
    // of its text.
    if (sideBytes.size() - at - 4 < count)
        return std::nullopt;
    return sideBytes.substr(at + 4, count);
}

std::string MakeSideRecord(const std::string& text)
{
    const std::uint32_t count = static_cast<std::uint32_t>(text.size());
    std::string record;
    // Writes the length low byte first, as ReadSideRecord reads it: 300 becomes 2C 01 00 00.
    for (int k = 0; k < 4; ++k)
        record += static_cast<char>((count >> (8 * k)) & 0xFF);
    return record + text;
}

std::string SideFileNameFor(const FormDocument& doc, const std::string& formFileName)
{
    // A side file that the form already refers to is kept, under the name written in the first
    // such property.
    for (const FormLine& line : doc.lines) {
        if (line.kind != FormLineKind::Property)
            continue;
        std::string name;
        std::string value;
        std::size_t valueStart = 0;
        if (SplitPropertyLine(line.text, name, valueStart, value))
            if (const auto ref = ParseSideFileReference(value))
                return ref->fileName;
    }
    // Otherwise the name is derived from the form's: "E:\Titles\Main.frm" gives "Main.frx". The
    // folder is cut off first, so that a dot in a folder name is not taken for the start of the
    // extension.
    const std::size_t slash = formFileName.find_last_of("\\/:");
    const std::string file = slash == std::string::npos ? formFileName : formFileName.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    return (dot == std::string::npos ? file : file.substr(0, dot)) + ".frx";
}
