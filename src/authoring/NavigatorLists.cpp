/*
 * Reads the project's browse, search and keyword groups, with the pages in each, into lists in
 * memory. There are two ways in: functions that read a whole kind of group at once, and pairs that
 * read the group names first and then the pages or keywords of one group by its ID. Both ways use
 * the same ordering in their SQL, so a group looks the same either way. Each call runs its own
 * queries and keeps nothing for the next.
 */
#include "authoring/NavigatorLists.h"

#include "authoring/RowValues.h"
#include "engine/Dao.h"
#include "project/ProjectDatabase.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

using rows::TextOf;
using rows::Long;



std::vector<GroupPages> ReadGroups(Database& db, const char* table)
{
    std::vector<GroupPages> groups;
    Recordset rs = db.OpenRecordset("SELECT [Group ID], [Group Name] FROM [" + std::string(table) + "] ORDER BY [Group ID]",
                                    dbOpenSnapshot, dbForwardOnly);
    for (; !rs.Eof(); rs.MoveNext())
        groups.push_back({Long(rs.Fields(0)), TextOf(rs.Fields(1)), {}});
    rs.Close();
    return groups;
}

// The index is filled on the first call, so groups must not be added or reordered afterwards; with
// no groups it stays empty and the result is null. The pointer leads into the vector and holds as
// long as the vector is not changed.
GroupPages* Find(std::vector<GroupPages>& groups, std::map<std::int32_t, std::size_t>& at, std::int32_t id)
{
    if (at.empty())
        for (std::size_t i = 0; i < groups.size(); ++i)
            at.emplace(groups[i].GroupId, i);
    const auto found = at.find(id);
    return found == at.end() ? nullptr : &groups[found->second];
}

}  // namespace

std::vector<GroupPages> ReadBrowseGroups(ProjectDatabase& p, std::vector<PageRef>* ungrouped)
{
    Database& db = *p.Db;
    std::vector<GroupPages> groups = ReadGroups(db, kBrowseGroupsTable);
    std::map<std::int32_t, std::size_t> at;
    Recordset rs = db.OpenRecordset("SELECT [Page ID], [Title], [Browse Group ID] FROM [" + std::string(kPageInstancesTable) +
                                        "] ORDER BY [Browse Group Position], [Page ID]",
                                    dbOpenSnapshot, dbForwardOnly);
    std::vector<PageRef> rest;
    for (; !rs.Eof(); rs.MoveNext()) {
        PageRef page{Long(rs.Fields(0)), TextOf(rs.Fields(1))};
        const std::int32_t groupId = Long(rs.Fields(2));
        // A group ID of 0, or one that is not in the table, sends the page to rest. Within a group
        // the pages keep the order of the query.
        GroupPages* group = groupId == 0 ? nullptr : Find(groups, at, groupId);
        if (group)
            group->Pages.push_back(std::move(page));
        else
            rest.push_back(std::move(page));
    }
    rs.Close();
    if (ungrouped) {
        // The pages in rest were collected by browse position, which says nothing outside a group:
        // pages read as 12, 3 are handed over as 3, 12. Without an ungrouped pointer they are
        // dropped.
        std::sort(rest.begin(), rest.end(), [](const PageRef& a, const PageRef& b) { return a.PageId < b.PageId; });
        *ungrouped = std::move(rest);
    }
    return groups;
}

std::vector<GroupPages> ReadBrowseGroupNames(ProjectDatabase& p)
{
    return ReadGroups(*p.Db, kBrowseGroupsTable);
}

std::vector<PageRef> ReadBrowseGroupPages(ProjectDatabase& p, std::int32_t groupId)
{
    // Group 0 asks for the pages that ReadBrowseGroups hands back as ungrouped. The null test is
    // needed beside NOT IN, which is not true for a null once the list has entries.
    const std::string pages = "SELECT [Page ID], [Title] FROM [" + std::string(kPageInstancesTable) + "] WHERE ";
    Recordset rs = groupId == 0
                       ? p.Db->OpenRecordset(pages + "[Browse Group ID] IS NULL OR [Browse Group ID] NOT IN (SELECT [Group ID] FROM [" +
                                                 kBrowseGroupsTable + "]) ORDER BY [Page ID]",
                                             dbOpenSnapshot, dbForwardOnly)
                       : p.Db->OpenRecordset(pages + "[Browse Group ID] = ? ORDER BY [Browse Group Position], [Page ID]",
                                             dbOpenSnapshot, dbForwardOnly, {groupId});
    std::vector<PageRef> found;
    for (; !rs.Eof(); rs.MoveNext())
        found.push_back({Long(rs.Fields(0)), TextOf(rs.Fields(1))});
    rs.Close();
    return found;
}

std::vector<GroupPages> ReadSearchGroups(ProjectDatabase& p)
{
    Database& db = *p.Db;
    std::vector<GroupPages> groups = ReadGroups(db, kSearchGroupsTable);
    std::map<std::int32_t, std::size_t> at;
    Recordset rs = db.OpenRecordset(
        "SELECT DISTINCT l.[Group ID], pg.[Page ID], pg.[Title] FROM [Search Group Lookup] AS l INNER JOIN [Page Instances] AS pg "
        "ON pg.[Page ID] = l.[Page ID] ORDER BY pg.[Title], pg.[Page ID]",
        dbOpenSnapshot, dbForwardOnly);
    // The rows come by title, not by group, so Find sends each to its group, and each group's
    // pages end up in title order. Rows for a group ID that is not listed are dropped, as the join
    // already drops those without a page.
    for (; !rs.Eof(); rs.MoveNext())
        if (GroupPages* group = Find(groups, at, Long(rs.Fields(0))))
            group->Pages.push_back({Long(rs.Fields(1)), TextOf(rs.Fields(2))});
    rs.Close();
    return groups;
}

namespace {

bool SameWord(const std::string& a, const std::string& b)
{
    // The sizes are compared first because equal with three iterators would read past a shorter b.
    // The unsigned char parameters keep bytes above 127 in the range tolower accepts.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Adds a row of (keyword, page) read in keyword order to the keywords.
void AddKeywordRow(std::vector<KeywordPages>& keywords, const std::string& keyword, PageRef page)
{
    // Only the last keyword and its last page are compared, which is why the rows have to come
    // sorted. "Lamp" with page 3, "lamp" with page 3 and "lamp" with page 5 give one keyword,
    // "Lamp", with pages 3 and 5.
    if (keywords.empty() || !SameWord(keywords.back().Keyword, keyword))
        keywords.push_back({keyword, {}});
    if (keywords.back().Pages.empty() || !(keywords.back().Pages.back() == page))
        keywords.back().Pages.push_back(std::move(page));
}

}  // namespace

std::vector<GroupPages> ReadSearchGroupNames(ProjectDatabase& p)
{
    return ReadGroups(*p.Db, kSearchGroupsTable);
}

std::vector<PageRef> ReadSearchGroupPages(ProjectDatabase& p, std::int32_t groupId)
{
    std::vector<PageRef> pages;
    Recordset rs = p.Db->OpenRecordset(
        "SELECT DISTINCT pg.[Page ID], pg.[Title] FROM [Search Group Lookup] AS l INNER JOIN [Page Instances] AS pg "
        "ON pg.[Page ID] = l.[Page ID] WHERE l.[Group ID] = ? ORDER BY pg.[Title], pg.[Page ID]",
        dbOpenSnapshot, dbForwardOnly, {groupId});
    for (; !rs.Eof(); rs.MoveNext())
        pages.push_back({Long(rs.Fields(0)), TextOf(rs.Fields(1))});
    rs.Close();
    return pages;
}

std::vector<KeywordGroupEntry> ReadKeywordGroupNames(ProjectDatabase& p)
{
    std::vector<KeywordGroupEntry> groups;
    for (GroupPages& g : ReadGroups(*p.Db, kKeywordGroupsTable))
        groups.push_back({g.GroupId, std::move(g.Name), {}});
    return groups;
}

std::vector<KeywordPages> ReadKeywords(ProjectDatabase& p, std::int32_t groupId)
{
    std::vector<KeywordPages> keywords;
    Recordset rs = p.Db->OpenRecordset(
        "SELECT DISTINCT k.[Keyword], pg.[Page ID], pg.[Title] FROM [Keyword Lookup] AS k INNER JOIN "
        "[Page Instances] AS pg ON pg.[Page ID] = k.[Page ID] WHERE k.[Group ID] = ? ORDER BY k.[Keyword], pg.[Title], pg.[Page ID]",
        dbOpenSnapshot, dbForwardOnly, {groupId});
    for (; !rs.Eof(); rs.MoveNext())
        AddKeywordRow(keywords, TextOf(rs.Fields(0)), {Long(rs.Fields(1)), TextOf(rs.Fields(2))});
    rs.Close();
    return keywords;
}

std::vector<KeywordGroupEntry> ReadKeywordGroups(ProjectDatabase& p)
{
    Database& db = *p.Db;
    std::vector<KeywordGroupEntry> groups;
    std::map<std::int32_t, std::size_t> at;
    for (GroupPages& g : ReadGroups(db, kKeywordGroupsTable)) {
        // Groups are indexed before the keyword rows are read, so a group without keywords is
        // still in the list.
        at.emplace(g.GroupId, groups.size());
        groups.push_back({g.GroupId, std::move(g.Name), {}});
    }
    // The Keyword field compares without letter case: "Kettle" and "kettle"
    // are one keyword, listed as first written.
    Recordset rs = db.OpenRecordset(
        "SELECT DISTINCT k.[Group ID], k.[Keyword], pg.[Page ID], pg.[Title] FROM [Keyword Lookup] AS k INNER JOIN "
        "[Page Instances] AS pg ON pg.[Page ID] = k.[Page ID] ORDER BY k.[Group ID], k.[Keyword], pg.[Title], pg.[Page ID]",
        dbOpenSnapshot, dbForwardOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        const auto found = at.find(Long(rs.Fields(0)));
        if (found == at.end())
            continue;
        AddKeywordRow(groups[found->second].Keywords, TextOf(rs.Fields(1)), {Long(rs.Fields(2)), TextOf(rs.Fields(3))});
    }
    rs.Close();
    return groups;
}
