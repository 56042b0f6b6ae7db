/*
 * Reads a project file line by line into a PlayerProject and formats findings as text. Each line
 * is stripped of its line end, passed over when blank or a section header, then split at its first
 * '='; the upper-cased key picks the field to fill. Values are converted to UTF-8 here, so later
 * code can use them directly. A malformed line leaves a finding and reading goes on.
 */
#include "ProjectFile.h"

#include "platform/CodePage.h"
#include "platform/TextCase.h"

#include <cctype>

namespace {

std::string Unquoted(const std::string& v)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        return v.substr(1, v.size() - 2);
    return v;
}

// "modPlayer; modPlayer.bas" -> "modPlayer.bas"
std::string FileOfEntry(const std::string& v)
{
    const std::size_t semi = v.find(';');
    return TrimBlanks(semi == std::string::npos ? v : v.substr(semi + 1));
}

bool IsKey(const std::string& key)
{
    if (key.empty() || !std::isalpha(static_cast<unsigned char>(key[0])))
        return false;
    for (char c : key)
        if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c)))
            return false;
    return true;
}

}  // namespace

std::string FormatFinding(const Finding& f)
{
    return f.file + (f.line ? "(" + std::to_string(f.line) + ")" : std::string()) + ": " + f.message;
}

PlayerProject ReadProjectFile(const std::string& bytes, const std::string& fileName, std::vector<Finding>& findings)
{
    PlayerProject project;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string trimmed = TrimBlanks(line);
        if (trimmed.empty() || (trimmed.front() == '[' && trimmed.back() == ']'))
            continue;
        const std::size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? std::string() : line.substr(0, eq);
        // The key is tested untrimmed, so a blank before or within it, or just before the '=',
        // makes the line a finding. So does a line with no '=', which arrives here as an empty
        // key.
        if (!IsKey(key)) {
            findings.push_back({fileName, lineNumber, "unknown syntax: " + Utf8FromAnsi(trimmed)});
            continue;
        }
        const std::string value = Utf8FromAnsi(TrimBlanks(line.substr(eq + 1)));
        const std::string k = UpperCase(key);
        // A key not listed here is passed over without a finding. For ExeName32 the first line
        // wins, while a repeated Name, Title or Startup overwrites the earlier one.
        if (k == "FORM")
            project.forms.push_back(value);
        else if (k == "MODULE" || k == "CLASS")
            project.sources.push_back(FileOfEntry(value));
        else if (k == "USERCONTROL")
            project.sources.push_back(value);
        else if (k == "EXENAME32" && !project.exeName32)
            project.exeName32 = Unquoted(value);
        else if (k == "NAME")
            project.name = Unquoted(value);
        else if (k == "TITLE")
            project.title = Unquoted(value);
        else if (k == "STARTUP")
            project.startup = Unquoted(value);
    }
    return project;
}
