/*
 * Turns the compiler's log into findings by cutting each line at fixed separators; a line that
 * fails one of the tests on the way is skipped and reading goes on with the next.
 */
#include "authoring/BuildFindings.h"

#include "platform/CodePage.h"

#include <cctype>
#include <sstream>

namespace {

constexpr const char* kWarning = "Warning ";
constexpr const char* kTopic = ", topic ";

}  // namespace

std::vector<BuildFinding> ReadCompilerFindings(const std::string& logBytes)
{
    std::vector<BuildFinding> findings;
    // Converted before it is cut up, so the strings of a finding hold UTF-8.
    std::istringstream in(Utf8FromAnsi(logBytes));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(kWarning, 0) != 0)
            continue;
        std::size_t at = std::string(kWarning).size();
        std::size_t digits = at;
        while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
            ++digits;
        // At most six digits, so std::stoi below cannot overflow.
        if (digits == at || digits > at + 6 || line.compare(digits, 2, ": ") != 0)
            continue;
        BuildFinding finding;
        finding.Number = std::stoi(line.substr(at, digits - at));
        at = digits + 2;
        // A file name holds no ": " (a drive is followed by a backslash); a
        // context string holds neither a blank nor a colon.
        const std::size_t textAt = line.find(": ", at);
        if (textAt == std::string::npos)
            continue;
        const std::size_t topicAt = line.find(kTopic, at);
        // A ", topic " after the first ": " belongs to the message. In "Warning 3001: a.rtf, topic
        // Intro: text" at is 14, topicAt 19 and textAt 32, which gives "a.rtf", "Intro" and
        // "text".
        if (topicAt != std::string::npos && topicAt < textAt) {
            finding.File = line.substr(at, topicAt - at);
            const std::size_t topicStart = topicAt + std::string(kTopic).size();
            finding.Topic = line.substr(topicStart, textAt - topicStart);
        } else {
            finding.File = line.substr(at, textAt - at);
        }
        finding.Text = line.substr(textAt + 2);
        findings.push_back(std::move(finding));
    }
    return findings;
}
