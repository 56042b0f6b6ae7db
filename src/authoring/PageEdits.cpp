/*
 * Builds the edits of pages, topics, keywords, browse order and groups as commands, and works out
 * what deleting a page would take along. An edit checks its input, names the rows it will touch to
 * the ChangeRecorder with Watch, and then writes to the database; Watch comes before the write so
 * that the recorder meets the rows as they were. Edits that keep an ID they made are classes of
 * their own, the others are functions wrapped in FunctionCommand. Refusals come back as an Outcome
 * before anything is written.
 */
#include "authoring/PageEdits.h"

#include "authoring/Jumps.h"
#include "authoring/RowValues.h"
#include "engine/Dao.h"
#include "project/AddContent.h"
#include "project/ProjectDatabase.h"
#include "project/SetPaneTopic.h"
#include "rtf/TopicText.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <vector>

namespace {

using rows::Table;
using rows::Refuse;
using rows::TextOf;
using rows::Long;

// The [Pane Type] of a pane that shows a topic; NewPageCommand makes topics for these panes alone.
constexpr std::uint8_t kTopicPane = 1;





// The first field of the first row, or nothing.
std::optional<Variant> Scalar(Database& db, const std::string& sql, const std::vector<Variant>& parameters)
{
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly, parameters);
    // No row leaves this empty, while a row whose field is Null gives a Null Variant. The
    // existence tests below rely on the first, Max([Group ID]) over an empty table gives the
    // second.
    std::optional<Variant> value;
    if (!rs.Eof())
        value = rs.Fields(0).Value();
    rs.Close();
    return value;
}

// A copy of the row at the time of reading. Later updates do not show in it, and
// RenameContextString and MakeRoomAfter depend on having the old values.
struct PageRow {
    std::int32_t PageId = 0;
    std::string ContextString;
    std::string Title;
    std::int32_t TemplateId = 0;
    bool IsHomePage = false;
    std::int32_t BrowseGroupId = 0;
    std::int32_t BrowseGroupPosition = 0;
};

// Doubles as the test whether a page exists: the edits refuse with NoSuchPage when it gives
// nothing.
std::optional<PageRow> ReadPage(Database& db, std::int32_t pageId)
{
    Recordset rs = db.OpenRecordset("SELECT * FROM " + Table(kPageInstancesTable) + " WHERE [Page ID] = ?", dbOpenSnapshot,
                                    dbForwardOnly, {pageId});
    std::optional<PageRow> page;
    if (!rs.Eof()) {
        page = PageRow{pageId,
                       TextOf(rs.Fields("Context String")),
                       TextOf(rs.Fields("Title")),
                       Long(rs.Fields("Template ID")),
                       rs.Fields("Is Home Page").AsBool(),
                       Long(rs.Fields("Browse Group ID")),
                       Long(rs.Fields("Browse Group Position"))};
    }
    rs.Close();
    return page;
}

Outcome NoSuchPage(std::int32_t pageId)
{
    return Refuse("The page " + std::to_string(pageId) + " is not in the title.");
}

// Makes room after a page of a browse group: the pages behind it move up one.
// Gives the position for the page that goes after it, or 0 when it is in no group.
std::int32_t MakeRoomAfter(ProjectDatabase& p, ChangeRecorder& recorder, const PageRow& after)
{
    if (after.BrowseGroupId == 0)
        return 0;
    // One condition for both the watch and the update, so that exactly the rows that move are
    // recorded. In a group with positions 1 to 4, making room after 2 turns 3 and 4 into 4 and 5,
    // and 3 is given back.
    const std::string behind = "[Browse Group ID] = ? AND [Browse Group Position] > ?";
    recorder.Watch(kPageInstancesTable, behind, {after.BrowseGroupId, after.BrowseGroupPosition});
    p.Db->Execute("UPDATE " + Table(kPageInstancesTable) + " SET [Browse Group Position] = [Browse Group Position] + 1 WHERE " +
                      behind,
                  {after.BrowseGroupId, after.BrowseGroupPosition});
    // Computed from the copy read earlier. The place is now empty, and the caller has to put a
    // page there.
    return after.BrowseGroupPosition + 1;
}

// Does not call Watch, so the caller must have covered the page's row before. The group the page
// leaves is not renumbered; group 0 with position 0 takes a page out of the browse order.
void PlaceInGroup(ProjectDatabase& p, std::int32_t pageId, std::int32_t groupId, std::int32_t position)
{
    p.Db->Execute("UPDATE " + Table(kPageInstancesTable) +
                      " SET [Browse Group ID] = ?, [Browse Group Position] = ? WHERE [Page ID] = ?",
                  {groupId, position, pageId});
}

// Adds a topic under a free name and context string made from base; gives its ID.
std::int32_t AddFreeTopic(ProjectDatabase& p, const std::string& base, const std::string& text, std::int32_t nsrPosition,
                          bool searchable)
{
    // One free string serves as both the topic's name and its context string.
    const std::string name = FreeContextString(p, base);
    const std::int32_t id = AddTopic(p, name, name, searchable, text, nsrPosition);
    // A negative ID means that the topic was not added. This is raised as an error, not returned
    // as a refusal, because the callers have already written rows by then.
    if (id < 0)
        RaiseDaoError(ErrDuplicateKey, "The topic " + name + " could not be added");
    return id;
}

// The topics that go with a page: shown by no other page, and not kept by No Delete.
std::vector<std::pair<std::int32_t, std::string>> TopicsGoingWith(Database& db, std::int32_t pageId)
{
    // DISTINCT lists a topic once even when two panes of the page show it. Only panes of other
    // pages keep a topic: one shown twice on page 3 goes with it, but stays if page 4 shows it
    // too. DeletePage and PlanDelete both ask here, so that the plan names the topics the delete
    // removes.
    std::vector<std::pair<std::int32_t, std::string>> topics;
    Recordset rs = db.OpenRecordset(
        "SELECT DISTINCT t.[Topic ID], t.[Topic Name] FROM [Panes] AS pa INNER JOIN [Topics] AS t ON t.[Topic ID] = pa.[Topic ID] "
        "WHERE pa.[Page ID] = ? AND t.[No Delete] = 0 AND NOT EXISTS "
        "(SELECT 1 FROM [Panes] AS o WHERE o.[Topic ID] = t.[Topic ID] AND o.[Page ID] <> ?) ORDER BY t.[Topic ID]",
        dbOpenSnapshot, dbForwardOnly, {pageId, pageId});
    for (; !rs.Eof(); rs.MoveNext())
        topics.emplace_back(rs.Fields(0).AsLong(), TextOf(rs.Fields(1)));
    rs.Close();
    return topics;
}

// An edit written as a function.
class FunctionCommand : public EditCommand {
public:
    using Body = std::function<Outcome(ProjectDatabase&, ChangeRecorder&)>;
    // The text is the name of the edit; the body runs when Edit is called, after the function that
    // built it has returned, so it must hold copies of its inputs and no references.
    FunctionCommand(std::string text, Body body) : EditCommand(std::move(text)), m_body(std::move(body)) {}

protected:
    Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) override { return m_body(p, recorder); }

private:
    Body m_body;
};

}  // namespace

// afterPageId names the page that the new one follows in its browse group; 0 asks for no place.
NewPageCommand::NewPageCommand(std::int32_t templateId, std::string title, std::int32_t afterPageId)
    : EditCommand("New Page"), m_templateId(templateId), m_title(std::move(title)), m_afterPageId(afterPageId)
{
}

// Both IDs are checked before the first write, so a refusal leaves the title as it was. The page
// comes first, then its browse place, then a topic for each text pane.
Outcome NewPageCommand::Edit(ProjectDatabase& p, ChangeRecorder& recorder)
{
    Database& db = *p.Db;
    if (!Scalar(db, "SELECT [Template ID] FROM " + Table(kTemplatesTable) + " WHERE [Template ID] = ?", {m_templateId}))
        return Refuse("The template " + std::to_string(m_templateId) + " is not in the title.");
    std::optional<PageRow> after;
    if (m_afterPageId != 0) {
        after = ReadPage(db, m_afterPageId);
        if (!after)
            return NoSuchPage(m_afterPageId);
    }
    // Whole tables are watched because the IDs of the rows to come are not known yet.
    recorder.Watch(kPageInstancesTable);
    recorder.Watch(kPanesTable);
    recorder.Watch(kTopicsTable);

    // This also brings the panes of the new page, which are read back below to find those that
    // need a topic.
    m_pageId = AddPage(p, FreeContextString(p, m_title), m_title, m_templateId);
    // Read back for the context string that was really stored, from which the topics get their
    // names.
    const std::optional<PageRow> page = ReadPage(db, m_pageId);
    // A page to follow that is in no browse group leaves the new page outside as well.
    // MakeRoomAfter is an argument, so the pages behind have moved up before this one is placed.
    if (after && after->BrowseGroupId != 0)
        PlaceInGroup(p, m_pageId, after->BrowseGroupId, MakeRoomAfter(p, recorder, *after));

    // An empty topic for each text pane, named after the page and the pane.
    const std::string emptyText = MakeTopicText("").Text;
    Recordset panes = db.OpenRecordset("SELECT [Page Index] FROM " + Table(kPanesTable) +
                                           " WHERE [Page ID] = ? AND [Pane Type] = ? ORDER BY [Page Index]",
                                       dbOpenSnapshot, dbForwardOnly, {m_pageId, kTopicPane});
    // The indexes are collected and the recordset closed first, because SetPaneTopic works on the
    // panes in the loop that follows.
    std::vector<std::int16_t> textPanes;
    for (; !panes.Eof(); panes.MoveNext())
        textPanes.push_back(panes.Fields(0).AsInteger());
    panes.Close();
    for (std::int16_t index : textPanes) {
        // For a page "Shop", the pane with index 2 asks for a topic "Shop_2"; AddFreeTopic sees to
        // it that the name is free.
        const std::int32_t topicId =
            AddFreeTopic(p, page->ContextString + "_" + std::to_string(index), emptyText, 0, true);
        // The index is handed on as one byte, so it has to lie between 0 and 255.
        SetPaneTopic(p, topicId, m_pageId, static_cast<std::uint8_t>(index));
    }
    return {};
}

// Here rtf is the new content and text is the name of the edit, not the topic's text.
std::unique_ptr<EditCommand> SetTopicText(std::int32_t topicId, const std::string& rtf, const std::string& text)
{
    return std::make_unique<FunctionCommand>(text, [topicId, rtf](ProjectDatabase& p, ChangeRecorder& recorder) {
        if (!Scalar(*p.Db, "SELECT [Topic ID] FROM " + Table(kTopicsTable) + " WHERE [Topic ID] = ?", {topicId}))
            return Refuse("The topic " + std::to_string(topicId) + " is not in the title.");
        // The stored text and its NSR position come from the same call and are written in one
        // update, so that they keep matching.
        const TopicText topic = MakeTopicText(rtf);
        recorder.Watch(kTopicsTable, "[Topic ID] = ?", {topicId});
        p.Db->Execute("UPDATE " + Table(kTopicsTable) + " SET [Text] = ?, [NSR Position] = ? WHERE [Topic ID] = ?",
                      {topic.Text, topic.NsrPosition, topicId});
        return Outcome();
    });
}

// Only the title changes. The context string stays, and with it the jumps that lead to the page.
std::unique_ptr<EditCommand> RenamePage(std::int32_t pageId, const std::string& title)
{
    return std::make_unique<FunctionCommand>("Rename Page", [pageId, title](ProjectDatabase& p, ChangeRecorder& recorder) {
        // Refuses a title that is empty or only blanks and tabs; any other is stored as given,
        // blanks at its ends included.
        if (title.find_first_not_of(" \t") == std::string::npos)
            return Refuse("A page needs a title.");
        if (!ReadPage(*p.Db, pageId))
            return NoSuchPage(pageId);
        recorder.Watch(kPageInstancesTable, "[Page ID] = ?", {pageId});
        p.Db->Execute("UPDATE " + Table(kPageInstancesTable) + " SET [Title] = ? WHERE [Page ID] = ?", {title, pageId});
        return Outcome();
    });
}

// Changes the page's row and then the text of each topic that jumps to it, all in one edit, so
// that one undo covers the name and the jumps.
std::unique_ptr<EditCommand> RenameContextString(std::int32_t pageId, const std::string& contextString)
{
    return std::make_unique<FunctionCommand>(
        "Rename Context String", [pageId, contextString](ProjectDatabase& p, ChangeRecorder& recorder) {
            const std::optional<PageRow> page = ReadPage(*p.Db, pageId);
            if (!page)
                return NoSuchPage(pageId);
            if (!IsValidContextString(contextString))
                return Refuse("The context string \"" + contextString +
                              "\" cannot be used: it takes 1 to 255 letters, digits, \"_\" and \".\".");
            // The same string is a success that changes nothing, so no row is watched or written.
            if (contextString == page->ContextString)
                return Outcome();
            // A change of letter case alone, "shop" to "Shop", would meet the page's own string in
            // the free test, so that test is passed over. The sizes are compared first because
            // std::equal reads as many characters from the second string as the first one has.
            const bool ownName = contextString.size() == page->ContextString.size() &&
                                 std::equal(contextString.begin(), contextString.end(), page->ContextString.begin(),
                                            [](unsigned char a, unsigned char b) { return std::toupper(a) == std::toupper(b); });
            if (!ownName && !IsContextStringFree(p, contextString))
                return Refuse("The context string \"" + contextString + "\" is already used by another page or topic.");

            recorder.Watch(kPageInstancesTable, "[Page ID] = ?", {pageId});
            p.Db->Execute("UPDATE " + Table(kPageInstancesTable) + " SET [Context String] = ? WHERE [Page ID] = ?",
                          {contextString, pageId});
            // Every jump to the page follows it.
            std::vector<std::pair<std::int32_t, RewrittenTopic>> rewritten;
            // Goes through all topics, since any of them may jump to this page. The results are
            // gathered and the recordset closed before the first topic is written.
            Recordset topics = p.Db->OpenRecordset("SELECT [Topic ID], [Text] FROM " + Table(kTopicsTable), dbOpenSnapshot,
                                                   dbForwardOnly);
            // RetargetJumps still gets the old string from the copy in page, though the row
            // already has the new one. A topic for which it gives nothing is neither watched nor
            // written.
            for (; !topics.Eof(); topics.MoveNext())
                if (auto topic = RetargetJumps(TextOf(topics.Fields("Text")), page->ContextString, contextString))
                    rewritten.emplace_back(topics.Fields("Topic ID").AsLong(), std::move(*topic));
            topics.Close();
            for (const auto& [topicId, topic] : rewritten) {
                recorder.Watch(kTopicsTable, "[Topic ID] = ?", {topicId});
                p.Db->Execute("UPDATE " + Table(kTopicsTable) + " SET [Text] = ?, [NSR Position] = ? WHERE [Topic ID] = ?",
                              {topic.Text, topic.NsrPosition, topicId});
            }
            return Outcome();
        });
}

DuplicatePageCommand::DuplicatePageCommand(std::int32_t pageId) : EditCommand("Duplicate Page"), m_pageId(pageId) {}

// Copies the page's row, panes, keywords, search groups and entry commands. Entries in the table
// of contents are not copied. The new page goes right behind its source in the browse group.
Outcome DuplicatePageCommand::Edit(ProjectDatabase& p, ChangeRecorder& recorder)
{
    Database& db = *p.Db;
    const std::optional<PageRow> source = ReadPage(db, m_pageId);
    if (!source)
        return NoSuchPage(m_pageId);
    // Watched whole, as the new rows have no known IDs yet; this also covers the pages that move
    // up in the browse group.
    for (const char* table : {kPageInstancesTable, kPanesTable, kTopicsTable, kKeywordLookupTable, kSearchGroupLookupTable,
                              kOnEntryCommandsTable})
        recorder.Watch(table);

    Recordset& pages = p.PageInstances;
    pages.AddNew();
    // The ID is there as soon as AddNew has begun the row, and is needed before Update for the
    // fallback name.
    m_newPageId = pages.Fields("Page ID").AsLong();
    std::string context = FreeContextString(p, source->ContextString);
    // When no free string can be made from the source's, the ID gives one: page 12 becomes "_P12".
    if (context.empty())
        context = "_P" + std::to_string(m_newPageId);
    pages.Fields("Context String") = context;
    pages.Fields("Title") = source->Title + " (copy)";
    pages.Fields("Template ID") = source->TemplateId;
    // The source may be the home page; the copy must not become a second one.
    pages.Fields("Is Home Page") = false;
    pages.Update();
    // Comes after Update because it changes the stored row. For a source in no group both values
    // are 0, and the copy stays outside as well.
    PlaceInGroup(p, m_newPageId, source->BrowseGroupId, MakeRoomAfter(p, recorder, *source));

    // The panes, with copies of the topics that only this page shows.
    Recordset panes = db.OpenRecordset("SELECT * FROM " + Table(kPanesTable) + " WHERE [Page ID] = ? ORDER BY [Page Index]",
                                       dbOpenSnapshot, dbForwardOnly, {m_pageId});
    // The values are kept by field name. The topic ID is held apart, since the copy may get
    // another topic.
    struct PaneCopy {
        std::vector<std::pair<std::string, Variant>> fields;
        std::int32_t topicId = 0;
    };
    // All panes are read before the first is added, as the loop below adds rows to the same table.
    std::vector<PaneCopy> copies;
    for (; !panes.Eof(); panes.MoveNext()) {
        PaneCopy copy;
        // "Page Index" must stay first: the name of a copied topic is made from fields[0]. "Page
        // ID" and "Topic ID" are left out here because the new pane gets its own.
        for (const char* name : {"Page Index", "Pane Type", "Pane Info ID", "Name", "Media Element ID", "EWString", "Options",
                                 "Non-scrolling"})
            copy.fields.emplace_back(name, panes.Fields(name).Value());
        copy.topicId = Long(panes.Fields("Topic ID"));
        copies.push_back(std::move(copy));
    }
    panes.Close();
    std::vector<std::pair<std::int32_t, std::int32_t>> topicCopies;  // source topic, its copy
    for (PaneCopy& copy : copies) {
        std::int32_t topicId = copy.topicId;
        if (topicId != 0) {
            // A topic that two panes of the page show is copied once, and both new panes get that
            // copy.
            auto known = std::find_if(topicCopies.begin(), topicCopies.end(), [&](const auto& c) { return c.first == topicId; });
            if (known != topicCopies.end()) {
                topicId = known->second;
            } else {
                // Panes already added to the new page count as another page here. That changes
                // nothing: a topic they share with the source was kept by an earlier pane, and it
                // is kept again.
                const bool shared = Scalar(db, "SELECT [Pane ID] FROM " + Table(kPanesTable) + " WHERE [Topic ID] = ? AND [Page ID] <> ?",
                                           {topicId, m_pageId}).has_value();
                Recordset topic = db.OpenRecordset("SELECT * FROM " + Table(kTopicsTable) + " WHERE [Topic ID] = ?",
                                                   dbOpenSnapshot, dbForwardOnly, {topicId});
                // A topic that another page shows, or that No Delete keeps, is not copied; the new
                // pane then shows the source's topic itself.
                if (!topic.Eof() && !shared && !topic.Fields("No Delete").AsBool()) {
                    // The NSR position is taken over with the text it belongs to. The name follows
                    // the pattern of a new page, such as "Shop_2" for the pane with index 2.
                    const std::int32_t copyId = AddFreeTopic(p, context + "_" + copy.fields[0].second.AsString(),
                                                             TextOf(topic.Fields("Text")), Long(topic.Fields("NSR Position")),
                                                             topic.Fields("Searchable").AsBool());
                    topicCopies.emplace_back(topicId, copyId);
                    topicId = copyId;
                }
                topic.Close();
            }
        }
        Recordset& target = p.Panes;
        target.AddNew();
        for (const auto& [name, value] : copy.fields)
            target.Fields(name) = value;
        // A pane without a topic is written with topic ID 0.
        target.Fields("Page ID") = m_newPageId;
        target.Fields("Topic ID") = topicId;
        target.Update();
    }
    // The new ID is selected as a constant beside the source's rows, so one statement copies them
    // all, or none when the page has no keywords.
    db.Execute("INSERT INTO " + Table(kKeywordLookupTable) + " ([Page ID], [Group ID], [Keyword]) SELECT ?, [Group ID], [Keyword] FROM " +
                   Table(kKeywordLookupTable) + " WHERE [Page ID] = ?",
               {m_newPageId, m_pageId});
    // The page is the second column here, yet its ID is still the first parameter, because
    // parameters follow the order of the question marks.
    db.Execute("INSERT INTO " + Table(kSearchGroupLookupTable) + " ([Group ID], [Page ID]) SELECT [Group ID], ? FROM " +
                   Table(kSearchGroupLookupTable) + " WHERE [Page ID] = ?",
               {m_newPageId, m_pageId});
    db.Execute("INSERT INTO " + Table(kOnEntryCommandsTable) + " ([Page ID], [Command]) SELECT ?, [Command] FROM " +
                   Table(kOnEntryCommandsTable) + " WHERE [Page ID] = ?",
               {m_newPageId, m_pageId});
    return {};
}

// Takes out the page, its rows in the other tables and the topics shown nowhere else. Jumps to it
// in the remaining topics stay as they are; PlanDelete counts them beforehand. The pages behind it
// in its browse group keep their positions, so a gap remains there.
std::unique_ptr<EditCommand> DeletePage(std::int32_t pageId)
{
    return std::make_unique<FunctionCommand>("Delete Page", [pageId](ProjectDatabase& p, ChangeRecorder& recorder) {
        Database& db = *p.Db;
        const std::optional<PageRow> page = ReadPage(db, pageId);
        if (!page)
            return NoSuchPage(pageId);
        // Refused, or the title would be left without its home page.
        if (page->IsHomePage)
            return Refuse("\"" + page->Title + "\" is the home page: choose another home page before deleting it.");
        // Must be found before the deletes: the query goes through the page's rows in [Panes] and
        // would find nothing once they are gone.
        std::vector<std::int32_t> topics;
        for (const auto& [id, name] : TopicsGoingWith(db, pageId))
            topics.push_back(id);
        for (std::int32_t topicId : topics)
            recorder.Watch(kTopicsTable, "[Topic ID] = ?", {topicId});
        // In each of these tables the rows of a page are found by [Page ID], so one condition
        // serves for the watch and the delete.
        for (const char* table : {kPageInstancesTable, kPanesTable, kKeywordLookupTable, kSearchGroupLookupTable,
                                  kTableOfContentsTable, kOnEntryCommandsTable}) {
            recorder.Watch(table, "[Page ID] = ?", {pageId});
            db.Execute("DELETE * FROM " + Table(table) + " WHERE [Page ID] = ?", {pageId});
        }
        // The topics go last, when no pane of the page points to them any more.
        for (std::int32_t topicId : topics)
            db.Execute("DELETE * FROM " + Table(kTopicsTable) + " WHERE [Topic ID] = ?", {topicId});
        return Outcome();
    });
}

// The same keyword may stand on one page in several groups; only the same page, group and keyword
// together are refused.
std::unique_ptr<EditCommand> AddKeyword(std::int32_t pageId, std::int32_t groupId, const std::string& keyword)
{
    return std::make_unique<FunctionCommand>("Add Keyword", [=](ProjectDatabase& p, ChangeRecorder& recorder) {
        Database& db = *p.Db;
        if (keyword.find_first_not_of(" \t") == std::string::npos)
            return Refuse("A keyword cannot be empty.");
        if (!ReadPage(db, pageId))
            return NoSuchPage(pageId);
        if (!Scalar(db, "SELECT [Group ID] FROM " + Table(kKeywordGroupsTable) + " WHERE [Group ID] = ?", {groupId}))
            return Refuse("The keyword group " + std::to_string(groupId) + " is not in the title.");
        if (Scalar(db, "SELECT [Page ID] FROM " + Table(kKeywordLookupTable) + " WHERE [Page ID] = ? AND [Group ID] = ? AND [Keyword] = ?",
                   {pageId, groupId, keyword}))
            return Refuse("The page has the keyword \"" + keyword + "\" already.");
        // The row does not exist yet, so the whole table is watched instead of a condition.
        recorder.Watch(kKeywordLookupTable);
        db.Execute("INSERT INTO " + Table(kKeywordLookupTable) + " ([Page ID], [Group ID], [Keyword]) VALUES (?, ?, ?)",
                   {pageId, groupId, keyword});
        return Outcome();
    });
}

// Makes no check beforehand: a keyword the page does not have deletes nothing, and the edit still
// succeeds.
std::unique_ptr<EditCommand> RemoveKeyword(std::int32_t pageId, std::int32_t groupId, const std::string& keyword)
{
    return std::make_unique<FunctionCommand>("Remove Keyword", [=](ProjectDatabase& p, ChangeRecorder& recorder) {
        const std::string where = "[Page ID] = ? AND [Group ID] = ? AND [Keyword] = ?";
        recorder.Watch(kKeywordLookupTable, where, {pageId, groupId, keyword});
        p.Db->Execute("DELETE * FROM " + Table(kKeywordLookupTable) + " WHERE " + where, {pageId, groupId, keyword});
        return Outcome();
    });
}

// Puts a page into a browse group behind afterPageId, or first when that is 0. Group 0 takes it
// out of the browse order.
std::unique_ptr<EditCommand> SetBrowsePlace(std::int32_t pageId, std::int32_t groupId, std::int32_t afterPageId)
{
    return std::make_unique<FunctionCommand>("Browse Order", [=](ProjectDatabase& p, ChangeRecorder& recorder) {
        Database& db = *p.Db;
        const std::optional<PageRow> page = ReadPage(db, pageId);
        if (!page)
            return NoSuchPage(pageId);
        // Covers the page, which may come from another group, and all pages of the target group,
        // since each of them may get a new position.
        recorder.Watch(kPageInstancesTable, "[Page ID] = ? OR [Browse Group ID] = ?", {pageId, groupId});
        // The pages left in the old group are not renumbered; their order does not depend on gaps.
        if (groupId == 0) {
            PlaceInGroup(p, pageId, 0, 0);
            return Outcome();
        }
        if (!Scalar(db, "SELECT [Group ID] FROM " + Table(kBrowseGroupsTable) + " WHERE [Group ID] = ?", {groupId}))
            return Refuse("The browse group " + std::to_string(groupId) + " is not in the title.");
        // The group's order without the page itself, so that a move within the group does not list
        // it twice.
        std::vector<std::int32_t> order;
        Recordset rs = db.OpenRecordset("SELECT [Page ID] FROM " + Table(kPageInstancesTable) +
                                            " WHERE [Browse Group ID] = ? AND [Page ID] <> ? ORDER BY [Browse Group Position], [Page ID]",
                                        dbOpenSnapshot, dbForwardOnly, {groupId, pageId});
        for (; !rs.Eof(); rs.MoveNext())
            order.push_back(rs.Fields(0).AsLong());
        rs.Close();
        auto at = order.begin();
        if (afterPageId != 0) {
            // Fails for a page of another group, and also when afterPageId is the page being
            // moved, as that one is not in the list.
            at = std::find(order.begin(), order.end(), afterPageId);
            if (at == order.end())
                return Refuse("The page " + std::to_string(afterPageId) + " is not in that browse group.");
            ++at;
        }
        order.insert(at, pageId);
        // The whole group is numbered anew from 1, which closes earlier gaps. With pages 5, 6, 7,
        // placing 7 after 5 gives 5, 7, 6 at positions 1, 2, 3.
        for (std::size_t i = 0; i < order.size(); ++i)
            PlaceInGroup(p, order[i], groupId, static_cast<std::int32_t>(i + 1));
        return Outcome();
    });
}

namespace {

// A tag no keyword group has: the name's first letter in capitals when it is
// free, else the first free letter, else "K" and a number. The title
// project file names a keyword index by it, so it stays a single word.
std::string FreeKeywordTag(Database& db, const std::string& name)
{
    auto taken = [&](const std::string& tag) {
        return Scalar(db, "SELECT [Group ID] FROM " + Table(kKeywordGroupsTable) + " WHERE [PXTag] = ?", {tag}).has_value();
    };
    // Only the first letter is tried: "2nd Index" asks for "N", and when that is taken the search
    // goes on from "A". A name without letters goes there directly.
    for (const char c : name)
        if (std::isalpha(static_cast<unsigned char>(c))) {
            const std::string first(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
            if (!taken(first))
                return first;
            break;
        }
    for (char c = 'A'; c <= 'Z'; ++c)
        if (!taken(std::string(1, c)))
            return std::string(1, c);
    // Reached when all 26 letters are taken; it ends at the first number that no group uses,
    // beginning with "K1".
    for (int n = 1;; ++n)
        if (!taken("K" + std::to_string(n)))
            return "K" + std::to_string(n);
}

}  // namespace

// The tag matters for keyword groups alone; an empty one asks for a free tag to be found.
NewGroupCommand::NewGroupCommand(Kind kind, std::string name, std::string tag)
    : EditCommand(kind == Kind::Browse ? "New Browse Group" : "New Keyword Group"),
      m_kind(kind),
      m_name(std::move(name)),
      m_tag(std::move(tag))
{
}

Outcome NewGroupCommand::Edit(ProjectDatabase& p, ChangeRecorder& recorder)
{
    // Browse and keyword groups live in separate tables, so the name test and the numbering below
    // look at one kind only. A browse group and a keyword group may share a name or an ID.
    const char* table = m_kind == Kind::Browse ? kBrowseGroupsTable : kKeywordGroupsTable;
    if (m_name.find_first_not_of(" \t") == std::string::npos)
        return Refuse("A group needs a name.");
    if (Scalar(*p.Db, "SELECT [Group ID] FROM " + Table(table) + " WHERE [Group Name] = ?", {m_name}))
        return Refuse("There is a group named \"" + m_name + "\" already.");
    const std::optional<Variant> top = Scalar(*p.Db, "SELECT Max([Group ID]) FROM " + Table(table), {});
    // One above the highest ID: groups 1, 2 and 5 give 6, and gaps are not filled. An empty table
    // gives Null from Max and so ID 1, which leaves 0 to mean no group.
    m_groupId = (top && !top->IsNull() ? top->AsLong() : 0) + 1;
    // The tag found is kept in m_tag, so running Edit again would start from it as a given tag.
    if (m_kind == Kind::Keyword && m_tag.empty())
        m_tag = FreeKeywordTag(*p.Db, m_name);
    else if (m_kind == Kind::Keyword && m_tag.find_first_of(",:;|\" \t") != std::string::npos)
        return Refuse("A keyword group's tag cannot hold blanks, quotes or any of , : ; |.");
    recorder.Watch(table);
    if (m_kind == Kind::Browse)
        p.Db->Execute("INSERT INTO " + Table(table) + " ([Group ID], [Group Name]) VALUES (?, ?)", {m_groupId, m_name});
    else
        p.Db->Execute("INSERT INTO " + Table(table) + " ([Group ID], [Group Name], [PXTag]) VALUES (?, ?, ?)",
                      {m_groupId, m_name, m_tag});
    return {};
}

// Leaves exactly one home page, even if several were marked before.
std::unique_ptr<EditCommand> SetHomePage(std::int32_t pageId)
{
    return std::make_unique<FunctionCommand>("Home Page", [pageId](ProjectDatabase& p, ChangeRecorder& recorder) {
        if (!ReadPage(*p.Db, pageId))
            return NoSuchPage(pageId);
        // Takes in the pages marked so far as well as the new one, as both updates below change
        // rows.
        recorder.Watch(kPageInstancesTable, "[Is Home Page] <> 0 OR [Page ID] = ?", {pageId});
        // The chosen page is left out, so one that is the home page already does not lose its mark
        // in between.
        p.Db->Execute("UPDATE " + Table(kPageInstancesTable) + " SET [Is Home Page] = False WHERE [Page ID] <> ? AND [Is Home Page] <> 0",
                      {pageId});
        p.Db->Execute("UPDATE " + Table(kPageInstancesTable) + " SET [Is Home Page] = True WHERE [Page ID] = ?", {pageId});
        return Outcome();
    });
}

// Only reads, so it can be asked before the user decides. A page that is not there gives an empty
// plan.
DeletePlan PlanDelete(ProjectDatabase& p, std::int32_t pageId)
{
    Database& db = *p.Db;
    DeletePlan plan;
    const std::optional<PageRow> page = ReadPage(db, pageId);
    if (!page)
        return plan;
    plan.IsHomePage = page->IsHomePage;
    // Kept by ID so that the scan below can leave these topics out: their jumps go away with them
    // and are not broken.
    std::vector<std::int32_t> going;
    for (const auto& [id, name] : TopicsGoingWith(db, pageId)) {
        going.push_back(id);
        plan.Topics.push_back(name);
    }
    // Counts the rows DeletePage would remove from a table for this page.
    auto count = [&](const char* table) {
        const std::optional<Variant> n =
            Scalar(db, "SELECT Count(*) FROM " + Table(table) + " WHERE [Page ID] = ?", {pageId});
        return n ? n->AsLong() : 0;
    };
    plan.Keywords = count(kKeywordLookupTable);
    plan.ContentsEntries = count(kTableOfContentsTable);
    // The text of every topic is looked through, as jumps are found only there; the order by ID
    // sets the order of the names in the plan.
    Recordset topics = db.OpenRecordset("SELECT [Topic ID], [Topic Name], [Text] FROM " + Table(kTopicsTable) +
                                            " ORDER BY [Topic ID]",
                                        dbOpenSnapshot, dbForwardOnly);
    for (; !topics.Eof(); topics.MoveNext()) {
        if (std::find(going.begin(), going.end(), topics.Fields(0).AsLong()) != going.end())
            continue;
        const int jumps = CountJumpsTo(TextOf(topics.Fields("Text")), page->ContextString);
        // Topics are listed once but their jumps are added up: one topic with 2 jumps and another
        // with 1 give two names and 3 broken jumps.
        if (jumps > 0) {
            plan.TopicsWithJumps.push_back(TextOf(topics.Fields("Topic Name")));
            plan.BrokenJumps += jumps;
        }
    }
    topics.Close();
    return plan;
}
