#pragma once
// What the navigator's tabs list besides the pages: the browse groups with
// their pages in browse order, the keyword groups with their keywords and
// pages, the search groups with their pages. Read in one pass each, so that
// a title of many thousand pages is listed at once.
#include <cstdint>
#include <string>
#include <vector>

struct ProjectDatabase;

struct PageRef {
    std::int32_t PageId = 0;
    std::string Title;
    bool operator==(const PageRef&) const = default;
};

struct GroupPages {
    std::int32_t GroupId = 0;
    std::string Name;
    std::vector<PageRef> Pages;
};

// Every browse group in Group ID order, its pages by Browse Group Position
// (then Page ID); the pages in no browse group (or in one that is not there)
// in Page ID order, in *ungrouped when given.
std::vector<GroupPages> ReadBrowseGroups(ProjectDatabase& p, std::vector<PageRef>* ungrouped = nullptr);
// The browse groups without their pages, and one group's pages in browse
// order (groupId 0: the pages in no browse group, as above).
std::vector<GroupPages> ReadBrowseGroupNames(ProjectDatabase& p);
std::vector<PageRef> ReadBrowseGroupPages(ProjectDatabase& p, std::int32_t groupId);

// Every search group in Group ID order with its pages in title order.
std::vector<GroupPages> ReadSearchGroups(ProjectDatabase& p);
// The search groups without their pages, and one group's pages: for a list
// that reads a group's pages only when it is opened.
std::vector<GroupPages> ReadSearchGroupNames(ProjectDatabase& p);
std::vector<PageRef> ReadSearchGroupPages(ProjectDatabase& p, std::int32_t groupId);

struct KeywordPages {
    std::string Keyword;
    std::vector<PageRef> Pages;
};
struct KeywordGroupEntry {
    std::int32_t GroupId = 0;
    std::string Name;
    std::vector<KeywordPages> Keywords;  // alphabetical, letter case aside
};
// Every keyword group in Group ID order, its keywords with the pages that
// have them in title order.
std::vector<KeywordGroupEntry> ReadKeywordGroups(ProjectDatabase& p);
// The keyword groups without their keywords, and one group's keywords with
// their pages, ordered as above.
std::vector<KeywordGroupEntry> ReadKeywordGroupNames(ProjectDatabase& p);
std::vector<KeywordPages> ReadKeywords(ProjectDatabase& p, std::int32_t groupId);
