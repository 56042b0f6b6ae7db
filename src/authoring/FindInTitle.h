#pragma once
// Find in Title and Replace in Title: a text looked for in the pages' titles
// and context strings and in the visible text of the topics (what the reader
// sees: a jump's hidden target is not text of the topic), and replaced in the
// topics' visible text as one edit, the jumps, their targets and the rest of
// the formatting kept.
#include "authoring/EditCommand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ProjectDatabase;

struct FindOptions {
    bool MatchCase = false;
};

enum class FoundIn { PageTitle, ContextString, TopicText };

struct FindHit {
    std::int32_t PageId = 0;   // the page that shows it (0: a topic on no page)
    std::string PageTitle;
    FoundIn Where = FoundIn::PageTitle;
    std::int32_t TopicId = 0;  // for TopicText
    std::string TopicName;
    std::string Excerpt;       // the line around the first match, UTF-8
    int Matches = 0;           // in that field
};

// Every field that holds the text, in Page ID order (a page's title, then its
// context string, then its topics in pane order), then the topics that no
// page shows, in Topic ID order. An empty text finds nothing.
std::vector<FindHit> FindInTitle(ProjectDatabase& p, const std::string& text, const FindOptions& options = {});

// Replaces the text by the replacement in the visible text of every topic
// (not in page titles or context strings, nor in a jump's hidden target), as
// one edit. A match may run across formatting changes (the replacement takes
// the format of its first character) but never across a jump's target; a
// jump's hot text is never replaced by nothing. Replaced() gives the number
// of replacements the first Do made; a text found nowhere is refused.
class ReplaceInTitleCommand : public EditCommand {
public:
    ReplaceInTitleCommand(std::string text, std::string replacement, FindOptions options = {});
    int Replaced() const { return m_replaced; }
    int Topics() const { return m_topics; }

protected:
    Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) override;

private:
    std::string m_text;
    std::string m_replacement;
    FindOptions m_options;
    int m_replaced = 0;
    int m_topics = 0;
};

// A topic's RTF text with the replacements made, and how many; the text as
// given when there is nothing to replace. Text that is not RTF is replaced as
// plain text.
struct ReplacedText {
    std::string Text;
    int NsrPosition = 0;
    int Replaced = 0;
};
ReplacedText ReplaceInTopicText(const std::string& topicText, const std::string& text, const std::string& replacement,
                                const FindOptions& options = {});
