#pragma once
// Jumps in topic texts. A jump is stored as the title's topic files expect
// it: underlined hot text followed at once by hidden text naming the target's
// context string (optionally after "%" or "*"), as the title compiler reads
// it (rtf/TopicFile.h).
#include <optional>
#include <string>

// A topic text (and its non-scrolling region's end) after a rewrite.
struct RewrittenTopic {
    std::string Text;
    int NsrPosition = 0;
    int Jumps = 0;  // how many jumps were retargeted
};

// The topic text with every jump to oldContext (letter case aside) pointing
// at newContext instead, the rest read and written as the RTF reader and
// writer do; nothing when no jump names oldContext.
std::optional<RewrittenTopic> RetargetJumps(const std::string& topicText, const std::string& oldContext,
                                            const std::string& newContext);

// How many jumps of the topic text name the context string, letter case aside.
int CountJumpsTo(const std::string& topicText, const std::string& context);

// Whether the title compiler and the player take the text as a context
// string: 1 to 255 characters, each an ASCII letter, digit, "_" or ".".
bool IsValidContextString(const std::string& context);

// Whether the topic text holds hidden text (the targets of jumps, among
// others), which an editor that drops hidden text must not write back.
bool HoldsHiddenText(const std::string& topicText);
