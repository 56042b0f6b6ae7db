#pragma once
// What a jump can lead to: the title's pages and topics by context string.
#include "project/ProjectDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

struct JumpTarget {
    std::string ContextString;
    std::string Title;            // the page's title, or the topic's name
    bool IsPage = false;
    std::int32_t PageId = 0;      // the page, or the first page (by Page ID) that shows the topic; 0: none
    std::int32_t TopicId = 0;     // 0 for a page
};

// Every page and every topic with a context string: the pages in title
// order, then the topics in name order.
std::vector<JumpTarget> ListJumpTargets(ProjectDatabase& project);

// The target named by context (letter case aside), a page before a topic; nothing when none.
const JumpTarget* FindJumpTarget(const std::vector<JumpTarget>& targets, const std::string& context);

// Whether a page or a topic has the context string, letter case aside.
bool JumpTargetExists(ProjectDatabase& project, const std::string& context);
