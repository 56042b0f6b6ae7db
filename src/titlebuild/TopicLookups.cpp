/*
 * Answers the build's questions about topics, panes, pages and groups in two ways. Some routines
 * seek on the project's shared cursors and leave them on the row sought; others open a recordset
 * of their own and leave the shared cursors alone. A caller that walks a shared cursor has to know
 * which kind it calls. Topic questions start from PanesOfTopic, whose result can be passed on to
 * spare further queries, and the string routines join the lists into the entries that a topic file
 * carries.
 */
#include "titlebuild/TopicLookups.h"

#include "titlebuild/BuildText.h"
#include "titlebuild/PaneSubstitution.h"
#include "engine/DaoErrors.h"
#include "platform/ui/Outcome.h"
#include "project/ProjectDatabase.h"

#include <algorithm>
#include <vector>

namespace {

std::string Table(const char* name) { return std::string("[") + name + "]"; }

// The IDs go in as parameters: each statement is then translated and
// prepared once per build rather than once per topic.
Recordset ForwardOnly(ProjectDatabase& p, const std::string& sql, const std::vector<Variant>& parameters)
{
    return p.Db->OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly, parameters);
}

}  // namespace

TopicPanes PanesOfTopic(ProjectDatabase& p, std::int32_t topicId)
{
    TopicPanes panes;
    // The loop reads the columns by position: 0 is the pane, 1 the page.
    Recordset rows = ForwardOnly(p, "SELECT [Pane ID], [Page ID] FROM " + Table(kPanesTable) + " WHERE [Topic ID]=?", {topicId});
    for (; !rows.Eof(); rows.MoveNext())
        panes.Rows.push_back({rows.Fields(0).Value(), rows.Fields(1).Value()});
    return panes;
}

// The count reported right after opening is 1 as soon as one row matches:
// the first row decides.
std::int32_t PageOfTopic(const TopicPanes& panes)
{
    return panes.Rows.empty() ? 0 : panes.Rows.front().PageId.AsLong();
}

// Runs the pane query on each call; a caller with several questions about one topic should read
// the panes once and use the other overload.
std::int32_t PageOfTopic(ProjectDatabase& p, std::int32_t topicId) { return PageOfTopic(PanesOfTopic(p, topicId)); }

NamedIdList PagesShowingTopic(ProjectDatabase& p, const TopicPanes& panes)
{
    NamedIdList list;
    Recordset& pages = p.PageInstances;
    pages.Index(kPrimaryKeyIndex);
    // A page with two panes for the topic is listed twice, as nothing here removes duplicates. The
    // Page Instances cursor ends on the page of the last pane row.
    for (const TopicPanes::Row& row : panes.Rows) {
        const std::int32_t pageId = row.PageId.AsLong();
        pages.Seek("=", pageId);
        AppendNamedId(list, TextOf(pages.Fields("Title")), pageId);
    }
    return list;
}

NamedIdList PagesShowingTopic(ProjectDatabase& p, std::int32_t topicId) { return PagesShowingTopic(p, PanesOfTopic(p, topicId)); }

// Builds the whole page list to count it, so it moves the Page Instances cursor as
// PagesShowingTopic does.
bool IsTopicInNoPane(ProjectDatabase& p, const TopicPanes& panes) { return PagesShowingTopic(p, panes).Count == 0; }

bool IsTopicInNoPane(ProjectDatabase& p, std::int32_t topicId) { return IsTopicInNoPane(p, PanesOfTopic(p, topicId)); }

std::string PageTitle(ProjectDatabase& p, std::int32_t pageId)
{
    Recordset& pages = p.PageInstances;
    pages.Index(kPrimaryKeyIndex);
    pages.Seek("=", pageId);
    return pages.NoMatch() ? std::string() : TextOf(pages.Fields("Title"));
}

std::string PageContextString(ProjectDatabase& p, std::int32_t pageId)
{
    // A recordset of its own keeps the shared Page Instances cursor in place, unlike PageTitle,
    // which seeks on it.
    Recordset page = p.Db->OpenRecordset("SELECT * FROM " + Table(kPageInstancesTable) + " WHERE [Page ID]=?",
                                        dbOpenDynaset, 0, {pageId});
    return page.RecordCount() > 0 ? TextOf(page.Fields("Context String")) : std::string();
}

bool IsTopicSearchable(ProjectDatabase& p, const Notify& notify, std::int32_t topicId)
{
    Recordset& topics = p.Topics;
    topics.Index(kPrimaryKeyIndex);
    topics.Seek("=", topicId);
    if (topics.NoMatch())
        notify({kTopicAssociationMessage, "Error"});
    // For a missing topic this read still runs after the message; with no current row it raises
    // the error that reaches the caller.
    return topics.Fields("Searchable").AsBool();
}

std::int32_t BrowseGroupOfPage(ProjectDatabase& p, std::int32_t pageId)
{
    Recordset& pages = p.PageInstances;
    pages.Index(kPrimaryKeyIndex);
    pages.Seek("=", pageId);
    return pages.Fields("Browse Group ID").AsLong();
}

NamedIdList SearchGroupsOfPage(ProjectDatabase& p, std::int32_t pageId)
{
    NamedIdList list;
    // The IN subquery gives each group once, even if the lookup table holds the same page and
    // group twice.
    Recordset groups = ForwardOnly(p, "SELECT * FROM " + Table(kSearchGroupsTable) +
                                   " WHERE ([Group ID] IN (SELECT [Group ID] FROM " + Table(kSearchGroupLookupTable) +
                                   " WHERE [Page ID]=?))",
                                   {pageId});
    for (; !groups.Eof(); groups.MoveNext())
        AppendNamedId(list, TextOf(groups.Fields("Group Name")), groups.Fields("Group ID").AsLong());
    return list;
}

std::string SearchGroupString(ProjectDatabase& p, std::int32_t pageId)
{
    std::string out;
    // Every ID gets its own semicolon, the last included: groups 2 and 4 give "2;4;".
    for (const NamedIdEntry& group : SearchGroupsOfPage(p, pageId).Entries)
        out += std::to_string(group.ID) + ";";
    return out;
}

// Suppose the table holds groups 1, 2 and 5 and the page has keywords in 2 and 5 only. The result
// is "|", the tag of 2, ":" and its keywords, then "|" and the same for 5. The leading "|" stays
// because the bar depends on the table's first group, not on the first one written.
std::string KeywordString(ProjectDatabase& p, std::int32_t pageId)
{
    std::string out;
    Recordset& groups = p.KeywordGroups;
    groups.Index(kPrimaryKeyIndex);
    // A table cursor counts every row: no need to walk to the last.
    if (groups.RecordCount() == 0)
        return out;
    // Every group in its order, each with the page's keywords in it; only the
    // groups the page has keywords in are looked at, so that a catalog with
    // many groups is not walked whole for each page. The groups' IDs are
    // their order, and every group but the first is set off by "|".
    groups.MoveFirst();
    // Must be read before the seeks below move the cursor off the first row.
    const std::int32_t firstGroup = groups.Fields("Group ID").AsLong();
    std::vector<std::int32_t> used;
    Recordset lookups =
        ForwardOnly(p, "SELECT DISTINCT [Group ID] FROM " + Table(kKeywordLookupTable) + " WHERE [Page ID]=?", {pageId});
    for (; !lookups.Eof(); lookups.MoveNext())
        if (const Variant id = lookups.Fields("Group ID").Value(); !id.IsNull())
            used.push_back(id.AsLong());
    // DISTINCT promises no order, so the IDs are sorted here to follow the primary key.
    std::sort(used.begin(), used.end());
    for (const std::int32_t groupId : used) {
        // A group ID that the lookup table uses but the group table lacks is passed over without a
        // trace in the result.
        groups.Seek("=", groupId);
        if (groups.NoMatch())
            continue;
        Recordset keywords = ForwardOnly(p, 
            "SELECT * FROM " + Table(kKeywordLookupTable) + " WHERE ([Page ID]=? AND [Group ID]=?);", {pageId, groupId});
        if (keywords.RecordCount() > 0) {
            if (groupId != firstGroup)
                out += "|";
            out += TextOf(groups.Fields("PXTag")) + ":";
            for (; !keywords.Eof(); keywords.MoveNext())
                out += TextOf(keywords.Fields("Keyword")) + ";";
        }
    }
    // Where the walk of every group left the cursor: past the last.
    groups.MoveLast();
    groups.MoveNext();
    return out;
}

NamedIdList EntryCommandsOfPage(ProjectDatabase& p, std::int32_t pageId)
{
    NamedIdList list;
    Recordset commands = ForwardOnly(p, "SELECT * FROM " + Table(kOnEntryCommandsTable) + " WHERE [Page ID]=?", {pageId});
    // The ID of each entry is the page's own, so it does not tell commands apart; EntryMacroString
    // uses the names alone.
    for (; !commands.Eof(); commands.MoveNext())
        AppendNamedId(list, TextOf(commands.Fields("Command")), commands.Fields("Page ID").AsLong());
    return list;
}

// Goes from the pane through its Pane Info ID to the template pane. It moves the shared Panes and
// Template Panes cursors, so a loop over panes that calls it needs a recordset of its own.
bool IsMasterPane(ProjectDatabase& p, std::int32_t paneId)
{
    p.Panes.Index(kPrimaryKeyIndex);
    p.Panes.Seek("=", paneId);
    p.TemplatePanes.Index(kPrimaryKeyIndex);
    p.TemplatePanes.Seek("=", p.Panes.Fields("Pane Info ID").Value());
    return p.TemplatePanes.Fields("Is Master").AsBool();
}

// Leaves the Page Instances cursor on the page when it is found; WritePagesRtf counts on this, as
// it calls here in the middle of its walk.
bool PageHasMasterPane(ProjectDatabase& p, std::int32_t pageId)
{
    p.PageInstances.Index(kPrimaryKeyIndex);
    p.PageInstances.Seek("=", pageId);
    if (p.PageInstances.NoMatch())
        return false;
    p.Templates.Index(kPrimaryKeyIndex);
    p.Templates.Seek("=", p.PageInstances.Fields("Template ID").Value());
    if (p.Templates.NoMatch())
        return false;
    return p.Templates.Fields("Has Master Pane").AsBool();
}

std::string EntryMacroString(ProjectDatabase& p, const Notify& notify, std::int32_t pageId, std::int32_t templateId)
{
    // An expansion "X" with commands "A" and "B" gives "X;A;B". Each command brings its own
    // semicolon in front, so without commands the expansion stands alone.
    std::string out = ExpandPaneSubstitution(p, notify, pageId, templateId);
    for (const NamedIdEntry& command : EntryCommandsOfPage(p, pageId).Entries)
        out += ";" + command.Name;
    return out;
}

// Group 3 at position 7 gives "_3:00035". The 64-bit position keeps the product from overflowing
// for any 32-bit value.
std::string BrowseEntry(std::int32_t browseGroupId, std::int64_t position)
{
    if (browseGroupId == 0)
        return {};
    return "_" + std::to_string(browseGroupId) + ":" + FiveDigits(position * 5);
}

std::string GroupList(ProjectDatabase& p, const std::string& browseEntry, std::int32_t pageId)
{
    const std::string groups = SearchGroupString(p, pageId);
    // "_3:00035" with groups "2;4;" gives "_3:00035;2;4;". With an empty browse entry the result
    // still starts with the semicolon.
    return groups.empty() ? browseEntry : browseEntry + ";" + groups;
}
