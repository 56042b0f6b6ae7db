#pragma once
// The rules of a title's findings: what the title compiler reports in its log
// and what the Title Manager's Checks show while the author works, with one
// number, name and message form each, so that both say the same thing the
// same way. The log holds one finding a line:
//     Warning <number>: <file>, topic <context string>: <message>
// (", topic ..." left out where no topic is concerned).
#include <string>
#include <vector>

// What the compiler does with the offending item is given after the dash.
enum TitleFinding : int {
    FindingLineNotUnderstood = 4605,     // a line of the title project file - skipped
    FindingTopicFileMissing = 4611,      // a file of [FILES] does not exist - skipped
    FindingTopicFileUnreadable = 4612,   // cannot be read, or is no RTF document - skipped
    FindingTopicFileNotAFile = 4613,     // a named pipe, socket or device - not read
    FindingTopicFileTooLarge = 4614,     // more than the topic file limits - skipped
    FindingTopicFileOutside = 4615,      // outside ROOT, or reached through a symbolic link - skipped
    FindingBaggageMissing = 4621,        // a file of [BAGGAGE] (a picture among them) does not exist - skipped
    FindingBaggageUnreadable = 4622,     // cannot be read - skipped
    FindingBaggageDuplicate = 4623,      // a second baggage file of the same name - skipped
    FindingBaggageNotAFile = 4624,       // a named pipe, socket or device - not read
    FindingBaggageTooLarge = 4625,       // larger than the baggage file limit - skipped
    FindingBaggageOutside = 4626,        // outside ROOT and the installation's resources, or through a link - skipped
    FindingNoContextString = 4631,       // a topic without "#" footnote - left out
    FindingDuplicateContext = 4632,      // a context string already used - the later topic left out
    FindingUnknownContents = 4641,       // CONTENTS= names no topic - the title has no contents topic
    FindingUnknownPageMacro = 4642,      // an entry macro "@<context>" names no topic - kept as written
    FindingUnknownPaneTopic = 4643,      // PaneTopic(n, <context>) names no topic - kept as written
    FindingUnknownJump = 4644,           // a jump names no topic - left out of Jumps
    FindingUndeclaredKeywordTag = 4651,  // a keyword group tag not in [KEYINDEX] - its keywords left out of the index
    FindingUndeclaredGroup = 4652,       // a browse or search group not in [GROUPS] - left out of the group's lists
    FindingUnreachablePage = 4661,       // a page no contents entry, browse sequence, keyword or jump leads to - kept
    FindingEmptyTopic = 4662,            // a topic without any text - kept
    FindingDuplicatePageTitle = 4663,    // a page title that another page has too (letter case aside) - kept
    FindingNoHomePage = 4664,            // CONTENTS= is empty: the title has no home page - no contents topic
    FindingNoTitle = 4686,               // a topic without "$" title - not in the full-text index
};

struct FindingRule {
    TitleFinding Number;
    const char* Name;   // what the rule looks for, for a list of findings ("Jump to nothing")
    const char* Form;   // the message, "{1}", "{2}" ... standing for the values it names
};

// Every rule, in number order.
const std::vector<FindingRule>& FindingRules();
// The rule of that number; nullptr for a number no rule has.
const FindingRule* FindingRuleOf(int number);
// The rule's message with the values in place of "{1}", "{2}" ...
std::string FindingMessage(TitleFinding number, const std::vector<std::string>& values = {});

struct CompilerFinding {
    int Number = 0;
    std::string File;    // as the project file lists it (the project file itself for its own lines)
    std::string Topic;   // context string, "topic n of the file", or empty
    std::string Text;
};

// The findings of a compiler's log (its bytes, Windows-1252), in log order;
// lines that are no finding are passed over.
std::vector<CompilerFinding> ParseCompilerLog(const std::string& logBytes);
