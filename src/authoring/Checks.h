#pragma once
// Checks: what a reader of the title would miss, found in the open project
// while the author works, by the rules and numbers of the title compiler's
// findings (compiled/Findings.h): jumps to nothing (4644), files missing on
// disk (4621, the pictures of the panes), keywords in groups the title does
// not declare (4651), pages no reader can reach (4661: in no contents entry,
// browse sequence or keyword, and no jump to them from another page; the
// home page is reached), topics without text (4662), page titles that two
// pages share (4663), no home page (4664).
//
// Each finding names its place as the compiler does (the context string of
// the compiled topic: the page's for the topic of a page's master pane, the
// topic's own for any other) and as the author finds it (page, topic, pane).
#include "compiled/Findings.h"
#include "rtf/TopicFile.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct ProjectDatabase;

struct CheckFinding {
    TitleFinding Rule = FindingUnknownJump;
    std::string Text;           // the rule's message
    std::string File;           // the file concerned (a picture's Path and File Name), "" for none
    std::int32_t PageId = 0;    // 0: no page (the title, a topic no pane shows, a file no pane shows)
    std::int32_t TopicId = 0;   // 0: no topic
    int PaneIndex = 0;          // the pane's Page Index; 0: no pane
    std::string Context;        // the compiled topic's context string; "" when no topic is concerned
};

// What the checks read from the topics' texts, kept from one check to the
// next (by Topic ID, with the text it was read from), so that a text that
// has not changed is not read again.
class CheckMemory {
public:
    struct TextFacts {
        bool Visible = false;
        std::vector<TopicJump> Jumps;
    };
    const TextFacts& Of(std::int32_t topicId, const std::string& text);

private:
    struct Entry {
        std::string Text;
        TextFacts Facts;
    };
    std::unordered_map<std::int32_t, Entry> m_entries;
};

// Every finding of the project, by rule, then page, topic and pane.
// titleFolder (a Windows path ending in "\") is where relative media paths
// lie, as the build finds them. Engine errors reach the caller.
std::vector<CheckFinding> CheckTitle(ProjectDatabase& p, const std::string& titleFolder, CheckMemory* memory = nullptr);

// What a compiled title's place (a context string, letter case aside) is in
// the project: the page, the topic and the pane that show it; all 0 when the
// project has no such place.
struct CheckPlace {
    std::int32_t PageId = 0;
    std::int32_t TopicId = 0;
    int PaneIndex = 0;
};
CheckPlace PlaceOfContext(ProjectDatabase& p, const std::string& context);

// Whether the topic text holds any text a reader sees, and whether it holds
// hidden text (where the targets of jumps are); as the RTF reader reads it.
struct TopicTextFacts {
    bool Visible = false;
    bool Hidden = false;
};
TopicTextFacts ScanTopicText(const std::string& topicText);
