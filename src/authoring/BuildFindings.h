#pragma once
// What a build of the title found: the title compiler's findings, read from
// the log it writes beside the compiled title, and the notices of the build
// itself (pane lookups that match no pane, topics without a page).
#include <string>
#include <vector>

struct BuildFinding {
    int Number = 0;       // the compiler's number; 0 for a notice of the build
    std::string File;     // the file the compiler names, "" for a notice
    std::string Topic;    // a context string, "topic 3 of the file", or ""
    std::string Text;
};

// The findings of a compiler log (Windows-1252 bytes, one finding a line:
// "Warning <number>: <file>[, topic <topic>]: <text>"), in log order. Lines
// of any other form (the first, the counts, an error) are not findings.
std::vector<BuildFinding> ReadCompilerFindings(const std::string& logBytes);
