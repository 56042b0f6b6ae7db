/*
 * Turns findings into text and reads them back from a compiler's log. One table ties each finding
 * number to a name and a sentence with numbered gaps; FindingMessage looks a number up there and
 * fills the gaps from the caller's values. ParseCompilerLog does not use that table: it cuts each
 * warning line into number, file, topic and text, and the number can then be looked up with
 * FindingRuleOf.
 */
#include "compiled/Findings.h"

#include "platform/CodePage.h"

#include <algorithm>

// Built on the first call and kept to the end of the program, so pointers into it from
// FindingRuleOf stay valid. In a sentence, {1} stands for the first value passed to FindingMessage
// and {2} for the second, so the order of values at the call must fit the sentence.
const std::vector<FindingRule>& FindingRules()
{
    static const std::vector<FindingRule> rules = {
        {FindingLineNotUnderstood, "Line not understood", "the line \"{1}\" is not understood"},
        {FindingTopicFileMissing, "Topic file missing", "the topic file does not exist"},
        {FindingTopicFileUnreadable, "Topic file unreadable", "the topic file cannot be read: {1}"},
        {FindingTopicFileNotAFile, "Topic file not a file", "the topic file is {1}, not a file, and is not read"},
        {FindingTopicFileTooLarge, "Topic file too large",
         "the topic file holds {1} bytes, more than the {2} MiB ({3} bytes) that a topic file may hold, and is left out"},
        {FindingTopicFileOutside, "Topic file outside the title", "the topic file {1} and is left out"},
        {FindingBaggageMissing, "File missing on disk", "the baggage file does not exist"},
        {FindingBaggageUnreadable, "File unreadable", "the baggage file cannot be read: {1}"},
        {FindingBaggageDuplicate, "File name twice", "a baggage file named {1} is already stored"},
        {FindingBaggageNotAFile, "File not a file", "the baggage file is {1}, not a file, and is not read"},
        {FindingBaggageTooLarge, "File too large",
         "the baggage file holds {1} bytes, more than the {2} MiB ({3} bytes) that a baggage file may hold, and is left out"},
        {FindingBaggageOutside, "File outside the title", "the baggage file {1} and is left out"},
        {FindingNoContextString, "No context string", "the topic has no context string and is left out"},
        {FindingDuplicateContext, "Context string used twice",
         "the context string is already used by a topic of {1} and is left out"},
        {FindingUnknownContents, "Contents topic unknown", "CONTENTS= names the unknown context string \"{1}\""},
        {FindingUnknownPageMacro, "Entry macro to nothing",
         "the entry macro \"{1}\" names the unknown context string \"{2}\""},
        {FindingUnknownPaneTopic, "Pane topic unknown", "the entry macro \"{1}\" names the unknown context string \"{2}\""},
        {FindingUnknownJump, "Jump to nothing", "the jump \"{1}\" names the unknown context string \"{2}\""},
        {FindingUndeclaredKeywordTag, "Keyword in an undeclared group",
         "the keyword group tag \"{1}\" is not declared in [KEYINDEX]"},
        {FindingUndeclaredGroup, "Undeclared group", "the group \"{1}\" is not declared in [GROUPS]"},
        {FindingUnreachablePage, "Page no reader can reach",
         "no contents entry, browse sequence, keyword or jump leads to the page"},
        {FindingEmptyTopic, "Empty topic", "the topic has no text"},
        {FindingDuplicatePageTitle, "Duplicate page title", "another page has the title \"{1}\" too"},
        {FindingNoHomePage, "No home page", "the title has no home page"},
        {FindingNoTitle, "No title", "the topic has no title and is not in the full-text index"},
    };
    return rules;
}

// A number that matches no rule, as one read from a log may be, gives null.
const FindingRule* FindingRuleOf(int number)
{
    const std::vector<FindingRule>& rules = FindingRules();
    const auto it = std::find_if(rules.begin(), rules.end(), [number](const FindingRule& r) { return r.Number == number; });
    return it == rules.end() ? nullptr : &*it;
}

std::string FindingMessage(TitleFinding number, const std::vector<std::string>& values)
{
    const FindingRule* rule = FindingRuleOf(number);
    if (!rule)
        return {};
    // One pass, so that a value holding "{2}" stays as it is.
    const std::string form = rule->Form;
    std::string text;
    for (std::size_t i = 0; i < form.size(); ++i) {
        // Only a whole {1} to {9} is a gap. {1} reads values[0]; a gap without a value is dropped.
        // Adding 2 to i, with the loop's own step, passes all three characters.
        if (form[i] == '{' && i + 2 < form.size() && form[i + 1] >= '1' && form[i + 1] <= '9' && form[i + 2] == '}') {
            const std::size_t n = static_cast<std::size_t>(form[i + 1] - '1');
            if (n < values.size())
                text += values[n];
            i += 2;
            continue;
        }
        text += form[i];
    }
    return text;
}

// Lines that do not fit the form are passed over without notice. "Warning 12: a.rtf, topic Home:
// no text" gives number 12, file "a.rtf", topic "Home" and text "no text".
std::vector<CompilerFinding> ParseCompilerLog(const std::string& logBytes)
{
    // Converted before it is cut, so every piece comes out as UTF-8.
    const std::string log = Utf8FromAnsi(logBytes);
    std::vector<CompilerFinding> findings;
    std::size_t pos = 0;
    while (pos < log.size()) {
        // The last line may lack its line feed.
        std::size_t end = log.find('\n', pos);
        if (end == std::string::npos)
            end = log.size();
        std::string line = log.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        static const std::string start = "Warning ";
        if (line.compare(0, start.size(), start) != 0)
            continue;
        std::size_t at = start.size();
        int number = 0;
        std::size_t digits = 0;
        // Six digits at most keep the number within int; a seventh digit then stands where ": " is
        // expected, and the line is skipped.
        while (at < line.size() && line[at] >= '0' && line[at] <= '9' && digits < 6) {
            number = number * 10 + (line[at++] - '0');
            ++digits;
        }
        if (digits == 0 || line.compare(at, 2, ": ") != 0)
            continue;
        const std::string rest = line.substr(at + 2);
        CompilerFinding f;
        f.Number = number;
        // "<file>, topic <topic>: <text>" or "<file>: <text>"; a file name
        // holds no ": " (a drive's colon is followed by a backslash).
        const std::size_t colon = rest.find(": ");
        if (colon == std::string::npos)
            continue;
        // The last ", topic " before the colon counts, so a file name may hold those words itself.
        // The 8 below is its length: in "a.rtf, topic Home: no text", topic is 5 and colon 17,
        // which leaves 17 - 5 - 8 = 4 characters, "Home".
        const std::size_t topic = rest.rfind(", topic ", colon);
        if (topic != std::string::npos) {
            f.File = rest.substr(0, topic);
            f.Topic = rest.substr(topic + 8, colon - topic - 8);
        } else {
            f.File = rest.substr(0, colon);
        }
        f.Text = rest.substr(colon + 2);
        findings.push_back(std::move(f));
    }
    return findings;
}
