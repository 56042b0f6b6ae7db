/*
 * Turns the bytes of a title project file into a TitleProject, without touching the disk.
 * ParseTitleProject converts the text to UTF-8, walks it line by line and remembers the section it
 * is in; that section alone decides how a line is read. SectionOf maps a header to its section,
 * while SplitKey and SplitNameCaption take keyed lines apart. Parsing does not stop at a bad line:
 * it goes to NotUnderstood and the walk continues.
 */
#include "tools/titlec/TitleCompiler.h"

#include "platform/CodePage.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cctype>

namespace {

// None holds until the first header and its lines are reported; Other stands for headers SectionOf
// does not know, whose lines are dropped silently.
enum class Section { None, WarnIgnore, Options, Files, KeyIndex, Groups, Baggage, Other };

Section SectionOf(const std::string& name)
{
    const std::string n = UpperCase(name);
    if (n == "WARNIGNORE")
        return Section::WarnIgnore;
    if (n == "OPTIONS")
        return Section::Options;
    if (n == "FILES")
        return Section::Files;
    if (n == "KEYINDEX")
        return Section::KeyIndex;
    if (n == "GROUPS")
        return Section::Groups;
    if (n == "BAGGAGE")
        return Section::Baggage;
    return Section::Other;
}

// "key=value" with the key trimmed and upper-cased; false without "=".
bool SplitKey(const std::string& line, std::string& key, std::string& value)
{
    // Only the first "=" splits, so "TITLE=a=b" gives the key TITLE and the value "a=b".
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = UpperCase(TrimBlanks(line.substr(0, eq)));
    value = TrimBlanks(line.substr(eq + 1));
    return true;
}

// `name, "Caption"`: the caption is what stands between the first and the
// last double quote (inner quotes are not escaped), or the rest unquoted.
bool SplitNameCaption(const std::string& value, std::string& name, std::string& caption)
{
    // Without a comma the whole value becomes the name and the caption stays empty.
    const std::size_t comma = value.find(',');
    name = TrimBlanks(value.substr(0, comma));
    if (name.empty())
        return false;
    caption = comma == std::string::npos ? std::string() : TrimBlanks(value.substr(comma + 1));
    // The size test keeps a lone quote, which is both front and back, as it is.
    if (caption.size() >= 2 && caption.front() == '"' && caption.back() == '"')
        caption = caption.substr(1, caption.size() - 2);
    return true;
}

}  // namespace

TitleProject ParseTitleProject(const std::string& bytes)
{
    const std::string text = Utf8FromAnsi(bytes);
    TitleProject project;
    Section section = Section::None;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        // Steps over the LF of a CR LF pair, so the pair ends one line.
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++pos;
        const std::string line = TrimWhitespace(raw);
        if (line.empty() || line[0] == ';')
            continue;
        // Tested before the section is looked at, so a bracketed line is a header even inside
        // [FILES]. Blanks within the brackets are not trimmed: "[ FILES ]" becomes Other.
        if (line.front() == '[' && line.back() == ']') {
            section = SectionOf(line.substr(1, line.size() - 2));
            continue;
        }
        std::string key, value, name, caption;
        switch (section) {
        case Section::WarnIgnore: {
            std::size_t i = 0;
            bool any = false;
            while (i < line.size()) {
                if (std::isdigit(static_cast<unsigned char>(line[i]))) {
                    long n = 0;
                    // The cap keeps the stored number within an int: 12345678901 is stored as
                    // 1000000000.
                    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
                        n = std::min(n * 10 + (line[i++] - '0'), 1000000000L);
                    project.WarnIgnore.insert(static_cast<int>(n));
                    any = true;
                } else if (line[i] == ',' || line[i] == ' ' || line[i] == '\t') {
                    ++i;
                } else {
                    // Numbers read before the stray character stay in the set: "12, x" ignores 12
                    // and is still reported.
                    any = false;
                    break;
                }
            }
            if (!any)
                project.NotUnderstood.push_back(line);
            break;
        }
        case Section::Options:
            // A line without "=" is reported, whereas an unknown key is passed over. A repeated
            // key overwrites the earlier value.
            if (!SplitKey(line, key, value)) {
                project.NotUnderstood.push_back(line);
            } else if (key == "ROOT") {
                project.Root = value.empty() ? "." : value;
            } else if (key == "TITLE") {
                project.Title = value;
            } else if (key == "CONTENTS") {
                project.Contents = value;
            }
            break;
        case Section::Files:
            project.Files.push_back(line);
            break;
        case Section::KeyIndex:
            if (SplitKey(line, key, value) && key == "KEYWORD" && SplitNameCaption(value, name, caption))
                project.KeywordGroups.push_back({name, caption});
            else
                project.NotUnderstood.push_back(line);
            break;
        case Section::Groups:
            // SplitNameCaption refuses an empty name, so name[0] exists here.
            if (SplitKey(line, key, value) && key == "GROUP" && SplitNameCaption(value, name, caption))
                project.Groups.push_back({name, caption, name[0] == '_'});
            else
                project.NotUnderstood.push_back(line);
            break;
        case Section::Baggage:
            project.Baggage.push_back(line);
            break;
        case Section::None:
            project.NotUnderstood.push_back(line);
            break;
        case Section::Other:
            break;
        }
    }
    return project;
}
