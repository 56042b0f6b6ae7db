/*
 * Looks up pages, topics and panes in the open project and joins the results into strings of
 * groups, keywords and macros. Some lookups run an SQL recordset of their own; others Seek on the
 * table cursors that Project() shares, which sets the index and moves the cursor. A caller that is
 * using one of those cursors therefore loses its place. EntryMacroString and GroupList put
 * together what the smaller lookups and ExpandPaneSubstitution give.
 */
#include "build/TopicLookups.h"

#include "build/BuildText.h"
#include "build/PaneSubstitution.h"
#include "platform/dao/DaoErrors.h"
#include "platform/ui/UiService.h"
#include "project/ProjectDatabase.h"

namespace {

Database& Db() { return *Project().Db; }

std::string Table(const char* name) { return std::string("[") + name + "]"; }

Recordset ForwardOnly(const std::string& sql) { return Db().OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly); }

std::string PanesOfTopic(std::int32_t topicId)
{
    return "SELECT * FROM " + Table(kPanesTable) + " WHERE [Topic ID]=" + std::to_string(topicId);
}

}  // namespace

// Gives the page only when exactly one pane row is counted, and 0 otherwise.
std::int32_t PageOfTopic(std::int32_t topicId)
{
    Recordset panes = Db().OpenRecordset(PanesOfTopic(topicId));
    const std::int32_t page = panes.RecordCount() == 1 ? panes.Fields("Page ID").AsLong() : 0;
    panes.Close();
    return page;
}

// Goes pane by pane, so a page that shows the topic in two panes is handed to the list twice.
NamedIdList PagesShowingTopic(std::int32_t topicId)
{
    NamedIdList list;
    Recordset panes = ForwardOnly(PanesOfTopic(topicId));
    Recordset& pages = Project().PageInstances;
    pages.Index(kPrimaryKeyIndex);
    for (; !panes.Eof(); panes.MoveNext()) {
        const std::int32_t pageId = panes.Fields("Page ID").AsLong();
        pages.Seek("=", pageId);
        AppendNamedId(list, TextOf(pages.Fields("Title")), pageId);
    }
    return list;
}

bool IsTopicInNoPane(std::int32_t topicId) { return PagesShowingTopic(topicId).Count == 0; }

// Gives an empty title for an unknown page. Moves the shared PageInstances cursor, unlike
// PageContextString, which opens a recordset of its own.
std::string PageTitle(std::int32_t pageId)
{
    Recordset& pages = Project().PageInstances;
    pages.Index(kPrimaryKeyIndex);
    pages.Seek("=", pageId);
    return pages.NoMatch() ? std::string() : TextOf(pages.Fields("Title"));
}

std::string PageContextString(std::int32_t pageId)
{
    Recordset page = Db().OpenRecordset("SELECT * FROM " + Table(kPageInstancesTable) +
                                        " WHERE [Page ID]=" + std::to_string(pageId));
    return page.RecordCount() > 0 ? TextOf(page.Fields("Context String")) : std::string();
}

bool IsTopicSearchable(std::int32_t topicId)
{
    Recordset& topics = Project().Topics;
    topics.Index(kPrimaryKeyIndex);
    topics.Seek("=", topicId);
    if (topics.NoMatch())
        MsgBox(kTopicAssociationMessage, "Error");
    return topics.Fields("Searchable").AsBool();
}

std::int32_t BrowseGroupOfPage(std::int32_t pageId)
{
    Recordset& pages = Project().PageInstances;
    pages.Index(kPrimaryKeyIndex);
    pages.Seek("=", pageId);
    return pages.Fields("Browse Group ID").AsLong();
}

// The IN condition picks each group row once, even if the lookup table names the page twice for
// it.
NamedIdList SearchGroupsOfPage(std::int32_t pageId)
{
    NamedIdList list;
    Recordset groups = ForwardOnly("SELECT * FROM " + Table(kSearchGroupsTable) +
                                   " WHERE ([Group ID] IN (SELECT [Group ID] FROM " + Table(kSearchGroupLookupTable) +
                                   " WHERE [Page ID]=" + std::to_string(pageId) + "))");
    for (; !groups.Eof(); groups.MoveNext())
        AppendNamedId(list, TextOf(groups.Fields("Group Name")), groups.Fields("Group ID").AsLong());
    return list;
}

// Each id is followed by a semicolon, the last one too: groups 4 and 9 give "4;9;", no groups an
// empty string.
std::string SearchGroupString(std::int32_t pageId)
{
    std::string out;
    for (const NamedIdEntry& group : SearchGroupsOfPage(pageId).Entries)
        out += std::to_string(group.ID) + ";";
    return out;
}

// Walks the keyword groups in primary key order and queries the page's keywords in each. Group K
// with red and blue, then A with shirts, gives "K:red;blue;|A:shirts;"; a group without keywords
// adds nothing, not even its tag.
std::string KeywordString(std::int32_t pageId)
{
    std::string out;
    Recordset& groups = Project().KeywordGroups;
    groups.Index(kPrimaryKeyIndex);
    // MoveFirst needs a row, so an empty group table ends here.
    if (CountRecords(groups) == 0)
        return out;
    groups.MoveFirst();
    for (bool first = true; !groups.Eof(); groups.MoveNext(), first = false) {
        Recordset keywords = ForwardOnly("SELECT * FROM " + Table(kKeywordLookupTable) + " WHERE ([Page ID]=" +
                                         std::to_string(pageId) + " AND [Group ID]=" +
                                         std::to_string(groups.Fields("Group ID").AsLong()) + ");");
        if (keywords.RecordCount() > 0) {
            if (!first)
                out += "|";
            out += TextOf(groups.Fields("PXTag")) + ":";
            for (; !keywords.Eof(); keywords.MoveNext())
                out += TextOf(keywords.Fields("Keyword")) + ";";
        }
    }
    return out;
}

// Each entry's id is the page's own, so only the names tell the commands apart.
NamedIdList EntryCommandsOfPage(std::int32_t pageId)
{
    NamedIdList list;
    Recordset commands = ForwardOnly("SELECT * FROM " + Table(kOnEntryCommandsTable) + " WHERE [Page ID]=" +
                                     std::to_string(pageId));
    for (; !commands.Eof(); commands.MoveNext())
        AppendNamedId(list, TextOf(commands.Fields("Command")), commands.Fields("Page ID").AsLong());
    return list;
}

bool IsMasterPane(std::int32_t paneId)
{
    ProjectDatabase& p = Project();
    p.Panes.Index(kPrimaryKeyIndex);
    p.Panes.Seek("=", paneId);
    p.TemplatePanes.Index(kPrimaryKeyIndex);
    p.TemplatePanes.Seek("=", p.Panes.Fields("Pane Info ID").Value());
    return p.TemplatePanes.Fields("Is Master").AsBool();
}

// Goes from the page to its template; a missing page or template counts as having no master pane.
bool PageHasMasterPane(std::int32_t pageId)
{
    ProjectDatabase& p = Project();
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

std::string EntryMacroString(std::int32_t pageId, std::int32_t templateId)
{
    std::string out = ExpandPaneSubstitution(pageId, templateId);
    for (const NamedIdEntry& command : EntryCommandsOfPage(pageId).Entries)
        out += ";" + command.Name;
    return out;
}

// Group 0 means no browse group and gives an empty string. Otherwise the position is multiplied by
// five: position 3 in group 2 gives "_2:" and the five-digit form of 15.
std::string BrowseEntry(std::int32_t browseGroupId, std::int64_t position)
{
    if (browseGroupId == 0)
        return {};
    return "_" + std::to_string(browseGroupId) + ":" + FiveDigits(position * 5);
}

// With groups "4;9;", an empty browse entry gives ";4;9;", since the separator stays.
std::string GroupList(const std::string& browseEntry, std::int32_t pageId)
{
    const std::string groups = SearchGroupString(pageId);
    return groups.empty() ? browseEntry : browseEntry + ";" + groups;
}
