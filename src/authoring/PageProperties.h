#pragma once
// A page's properties as the properties panel shows them, the checks of what
// the author types there, and the edits of them that PageEdits.h has not:
// the page's search groups and its on-entry commands.
#include "authoring/EditCommand.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct NamedGroup {
    std::int32_t GroupId = 0;
    std::string Name;
    bool operator==(const NamedGroup&) const = default;
};

// The title's groups of each kind, in Group ID order.
struct TitleGroups {
    std::vector<NamedGroup> Browse;
    std::vector<NamedGroup> Keyword;
    std::vector<NamedGroup> Search;
};
TitleGroups ReadTitleGroups(ProjectDatabase& p);

// Every keyword the title's pages have, once each (letter case aside), sorted
// ignoring letter case: what the keyword field completes from.
std::vector<std::string> TitleKeywords(ProjectDatabase& p);

struct PageKeyword {
    std::int32_t GroupId = 0;
    std::string Keyword;
    bool operator==(const PageKeyword&) const = default;
};

struct PageProperties {
    std::int32_t PageId = 0;
    std::string Title;
    std::string ContextString;
    std::int32_t TemplateId = 0;
    std::string TemplateName;
    bool IsHomePage = false;
    std::int32_t BrowseGroupId = 0;
    // The page's place in its browse group counted from 1 in position order
    // (0 in no group), and the other pages of the group in that order.
    int BrowsePlace = 0;
    std::vector<std::int32_t> BrowseNeighbours;
    std::vector<PageKeyword> Keywords;      // by group, then keyword
    std::vector<std::int32_t> SearchGroups;  // the groups it is in, ascending
    std::vector<std::string> EntryCommands;  // in the order the build writes them
};
// Nothing when the page is not there.
std::optional<PageProperties> ReadPageProperties(ProjectDatabase& p, std::int32_t pageId);

// The other pages of a browse group in position order, without the page.
std::vector<std::int32_t> BrowseGroupPages(ProjectDatabase& p, std::int32_t groupId, std::int32_t withoutPageId);

// Why the text cannot become the page's context string ("" when it can): a
// character the title compiler refuses (named), empty or too long, or taken
// by another page or topic letter case aside (the owner named). The page's
// own context string in any letter case is no clash.
std::string ContextStringProblem(ProjectDatabase& p, std::int32_t pageId, const std::string& contextString);

// How many jumps in all the title's topic texts lead to the page.
int JumpsToPage(ProjectDatabase& p, std::int32_t pageId);

// Why a keyword cannot be given as typed ("" when it can): empty, or holding
// ";" or "|", which set keywords and groups apart in the title's keyword
// lists and would split it.
std::string KeywordProblem(const std::string& keyword);

// The page in a search group (which must exist) / out of it.
std::unique_ptr<EditCommand> AddToSearchGroup(std::int32_t pageId, std::int32_t groupId);
std::unique_ptr<EditCommand> RemoveFromSearchGroup(std::int32_t pageId, std::int32_t groupId);

// The commands of a text the author wrote, one a line: blank lines dropped,
// each line trimmed and split where ";" stands outside quotes and
// parentheses (the build joins a page's commands with ";", so one row holds
// one command).
std::vector<std::string> EntryCommandsFromText(const std::string& text);

// Why a command cannot be an entry command ("" when it can): a quote or a
// parenthesis left open would take in the commands after it.
std::string EntryCommandProblem(const std::string& command);

// The page's on-entry commands, in order, instead of the ones it has; each
// must be free of EntryCommandProblem and of ";" outside quotes.
std::unique_ptr<EditCommand> SetEntryCommands(std::int32_t pageId, const std::vector<std::string>& commands);
