/*
 * Keeps copies of the project rows that the title checks read, and turns them into a sorted list
 * of findings. CheckAll loads each table whole; Update reads again just the rows named by a change
 * set, or falls back to CheckAll when no complete load stands behind it. Both end in Evaluate,
 * which uses the Changed flag of each table to choose the parts to work out again, merges their
 * findings into the ones kept, and clears the flags. Rows holds what they share, including derived
 * lookups that outlive one evaluation.
 */
#include "authoring/LiveChecks.h"

#include "engine/Dao.h"
#include "platform/FileOps.h"
#include "platform/RuntimeError.h"
#include "platform/TextCase.h"
#include "project/InstructionsTopic.h"
#include "project/ProjectDatabase.h"
#include "rtf/RtfReader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace {

// These readers turn a null into an empty string, 0 or false, so a null ID and a stored 0 look
// alike afterwards. Where the rules tell them apart, the row keeps a separate flag read through
// IsNullField.
std::string Text(Recordset& rs, int field) { return rs.Fields(field).IsNull() ? std::string() : rs.Fields(field).AsString(); }
std::int32_t Long(Recordset& rs, int field) { return rs.Fields(field).IsNull() ? 0 : rs.Fields(field).AsLong(); }
bool Yes(Recordset& rs, int field) { return !rs.Fields(field).IsNull() && rs.Fields(field).AsLong() != 0; }
bool IsNullField(Recordset& rs, int field) { return rs.Fields(field).IsNull(); }

// Context strings are compared by this key: " intro " and "Intro" both give "INTRO". A blank one
// gives an empty key, which Evaluate leaves out of the jump targets.
std::string Key(const std::string& context) { return UpperCase(TrimBlanks(context)); }

bool IsAbsolute(const std::string& path)
{
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

// Whether a file is there, as the full check looks for it: by its folder's
// listing, letter case aside; a hidden file (not listed) asked for alone.
bool FileIsListed(const std::string& path)
{
    // Without both a folder and a name the file system is asked directly. Past this point the name
    // has at least one character, which name[0] below relies on.
    const std::size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos || slash + 1 == path.size())
        return FileExists(path);
    const std::string name = UpperCase(path.substr(slash + 1));
    try {
        for (const std::string& listed : ListFiles(path.substr(0, slash + 1)))
            if (UpperCase(listed) == name)
                return true;
    } catch (const RuntimeError&) {
    }
    return name[0] == '.' && FileExists(path);
}

struct PageRow {
    std::int32_t PageId = 0;
    std::string Context;
    std::string Title;
    bool Home = false;
    bool TitleBlank = true;
    bool BrowseNull = false;
    std::int32_t BrowseGroup = 0;
};
// Shared by tables that need one number and one yes or no; each table's Select sets their meaning.
// Template Panes, for one, puts the pane info ID and the master flag here.
struct GroupRow {
    std::int32_t GroupId = 0;
    bool Tagged = false;  // keyword groups: a tag that is not blank
};
struct LookupRow {
    bool PageNull = false;
    std::int32_t PageId = 0;
    bool GroupNull = false;
    std::int32_t GroupId = 0;
};
struct TopicRow {
    std::int32_t TopicId = 0;
    std::string Context;
    bool InstructionsContext = false;
    bool InstructionsName = false;
    bool Visible = false;
    std::vector<TopicJump> Jumps;
    std::vector<std::string> JumpKeys;  // the jumps' context strings as they compare
};
struct PaneRow {
    std::int32_t PaneId = 0;
    std::int32_t PageId = 0;
    int PageIndex = 0;
    std::int32_t PaneInfo = 0;
    std::int32_t TopicId = 0;
    std::int32_t Media = 0;
};
struct MediaRow {
    std::int32_t Id = 0;
    std::string Listed;
    bool Missing = false;
};

template <class Row>
struct Table {
    std::string Name;
    std::string Select;  // the fields after the row id
    // Ordered by row id, which is what "first row" means in Evaluate. Map nodes stay put while
    // other rows come and go, so the page pointers kept below hold until their row is erased;
    // Evaluate rebuilds them whenever Pages changed.
    std::map<std::int64_t, Row> Rows;
    bool Changed = true;  // since the last evaluation
};

// Where each topic is, as the build writes it (see CheckTitle).
struct Place {
    std::int32_t PageId = 0;
    int PaneIndex = 0;
    std::string Context;
    // What a jump has to leave to count as leading somewhere: the page ID for a topic shown in a
    // pane, the negated topic ID for one without. Topic 9 without a pane has unit -9, so it cannot
    // be taken for page 9.
    std::int32_t Unit = 0;
};

// The findings are kept in parts, each evaluated again only when a table it
// reads changed.
enum Part { PartTitle, PartKeywords, PartReach, PartPictures, kParts };
// A finding is dropped and replaced together with its part, so a rule has to be mapped to the part
// that adds it. Rules not named here go with PartReach: empty topics, unknown jumps and
// unreachable pages.
Part PartOf(TitleFinding rule)
{
    switch (rule) {
    case FindingNoHomePage:
    case FindingDuplicatePageTitle: return PartTitle;
    case FindingUndeclaredKeywordTag: return PartKeywords;
    case FindingBaggageMissing: return PartPictures;
    default: return PartReach;
    }
}

}  // namespace

// The field order in each Select has to match the Read overload for its row type; field 0 is the
// row id that Load puts in front. A constant 0 fills a field that a shared row type has and the
// table does not need.
struct LiveChecks::Rows {
    Table<PageRow> Pages{"Page Instances",
                         "[Page ID], [Context String], [Title], [Is Home Page] = True, [Browse Group ID], "
                         "Trim([Title]) <> ''", {}};
    Table<GroupRow> BrowseGroups{"Browse Groups", "[Group ID], 0", {}};
    Table<GroupRow> KeywordGroups{"Keyword Groups", "[Group ID], Trim([PXTag]) <> ''", {}};
    Table<LookupRow> Keywords{"Keyword Lookup", "[Page ID], [Group ID]", {}};
    Table<LookupRow> Contents{"Table of Contents", "[Page ID], 0", {}};
    Table<GroupRow> WizardInfo{"Wizard Info", "0, [Has TOC]", {}};
    Table<TopicRow> Topics{"Topics",
                           "[Topic ID], [Context String], UCase([Context String]) = UCase(?), [Topic Name] = ?, [Text]", {}};
    Table<PaneRow> Panes{"Panes", "[Pane ID], [Page ID], [Page Index], [Pane Info ID], [Topic ID], [Media Element ID]", {}};
    Table<GroupRow> TemplatePanes{"Template Panes", "[Pane Info ID], [Is Master] = True", {}};
    Table<MediaRow> Media{"Media Elements", "[ID], coalesce([Path], '') || coalesce([File Name], '')", {}};
    CheckMemory Texts;
    std::string Folder;
    // Where the topics are and what jumps lead to (by context string key),
    // evaluated again only when pages, panes or topics' names changed.
    bool PlacesChanged = true;
    std::unordered_map<std::int32_t, Place> Places;
    std::unordered_map<std::string, std::int32_t> Units;
    // The pages that nothing but a jump may lead to, and what that reads.
    std::int32_t Home = 0;
    std::unordered_set<std::int32_t> Declared, KeywordGroupIds, ShownTopics;
    std::vector<const PageRow*> Unlisted;
    std::unordered_map<std::int32_t, const PageRow*> PageById;

    void Read(Recordset& rs, PageRow& r)
    {
        r = {Long(rs, 1), Text(rs, 2), Text(rs, 3), Yes(rs, 4), !Yes(rs, 6), IsNullField(rs, 5), Long(rs, 5)};
    }
    void Read(Recordset& rs, GroupRow& r) { r = {Long(rs, 1), Yes(rs, 2)}; }
    void Read(Recordset& rs, LookupRow& r) { r = {IsNullField(rs, 1), Long(rs, 1), IsNullField(rs, 2), Long(rs, 2)}; }
    void Read(Recordset& rs, TopicRow& r)
    {
        r.TopicId = Long(rs, 1);
        r.Context = Text(rs, 2);
        r.InstructionsContext = Yes(rs, 3);
        r.InstructionsName = Yes(rs, 4);
        const CheckMemory::TextFacts& facts = Texts.Of(r.TopicId, Text(rs, 5));
        r.Visible = facts.Visible;
        r.Jumps = facts.Jumps;
        r.JumpKeys.clear();
        for (const TopicJump& jump : r.Jumps)
            r.JumpKeys.push_back(Key(jump.ContextString));
    }
    void Read(Recordset& rs, PaneRow& r) { r = {Long(rs, 1), Long(rs, 2), Long(rs, 3), Long(rs, 4), Long(rs, 5), Long(rs, 6)}; }
    void Read(Recordset& rs, MediaRow& r)
    {
        r.Id = Long(rs, 1);
        r.Listed = Text(rs, 2);
        // A row without a path is not missing. A relative path is joined to the folder as it
        // stands, so the folder has to end in its separator. The disk is looked at here, while the
        // row is read, not in Evaluate.
        r.Missing = !TrimBlanks(r.Listed).empty() && !FileIsListed(IsAbsolute(r.Listed) ? r.Listed : Folder + r.Listed);
    }

    template <class Row>
    std::vector<Variant> Parameters(const Table<Row>& t) const
    {
        // The Topics query alone has question marks, two of them, filled in this order: context
        // string, then topic name.
        if (&t == reinterpret_cast<const void*>(&Topics))
            return {Variant(std::string(kInstructionsContext)), Variant(std::string(kInstructionsTopicName))};
        return {};
    }

    // The table's rows whole (rowIds null) or those of the row ids given.
    template <class Row>
    void Load(ProjectDatabase& p, Table<Row>& t, const std::set<std::int64_t>* rowIds)
    {
        std::string sql = "SELECT rowid, " + t.Select + " FROM [" + t.Name + "]";
        t.Changed = true;
        if (!rowIds) {
            t.Rows.clear();
        } else {
            if (rowIds->empty())
                return;
            std::string list;
            // Rows are dropped before the query, so one that the project no longer has stays gone.
            // A topic's old row is put aside first, and emplace keeps the earliest copy if a row
            // is loaded twice in one update.
            for (const std::int64_t id : *rowIds) {
                if constexpr (std::is_same_v<Row, TopicRow>) {
                    const auto it = t.Rows.find(id);
                    if (it != t.Rows.end())
                        Before.emplace(id, it->second);
                }
                t.Rows.erase(id);
                list += (list.empty() ? "" : ", ") + std::to_string(id);
            }
            sql += " WHERE rowid IN (" + list + ")";
        }
        Recordset rs = p.Db->OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly, Parameters(t));
        for (; !rs.Eof(); rs.MoveNext())
            Read(rs, t.Rows[rs.Fields(0).AsLong()]);
    }

    std::map<std::int64_t, TopicRow> Before;  // the topics' rows before an update read them again

    // Whether the topics read again kept their IDs, names and whether they
    // are the instructions: then no topic moved.
    bool TopicsKeptTheirPlaces() const
    {
        // Rows added by the update are not in Before; Update compares the number of topics for
        // that. A deleted topic is found missing here, so swapping one topic for another is
        // noticed though the count stays the same.
        for (const auto& [rowId, before] : Before) {
            const auto it = Topics.Rows.find(rowId);
            if (it == Topics.Rows.end() || it->second.TopicId != before.TopicId || it->second.Context != before.Context ||
                it->second.InstructionsContext != before.InstructionsContext ||
                it->second.InstructionsName != before.InstructionsName)
                return false;
        }
        return true;
    }

    template <class F>
    void EachTable(F f)
    {
        f(Pages), f(BrowseGroups), f(KeywordGroups), f(Keywords), f(Contents), f(WizardInfo), f(Topics), f(Panes),
            f(TemplatePanes), f(Media);
    }
};

LiveChecks::LiveChecks() : m_rows(std::make_unique<Rows>()) {}
// Defined here because unique_ptr needs the full Rows type to destroy it, and the header only
// declares it.
LiveChecks::~LiveChecks() = default;

void LiveChecks::Forget() { m_loaded = false; }

const std::vector<CheckFinding>& LiveChecks::CheckAll(ProjectDatabase& p, const std::string& titleFolder)
{
    // The load counts only once the tables are all read: if one throws, the next Update starts
    // over with a full check.
    m_loaded = false;
    // Set before loading, as the media rows look for their files while they are read.
    m_rows->Folder = titleFolder;
    m_rows->EachTable([&](auto& t) { m_rows->Load(p, t, nullptr); });
    m_rows->PlacesChanged = true;
    m_folder = titleFolder;
    m_loaded = true;
    Evaluate();
    return m_findings;
}

const std::vector<CheckFinding>& LiveChecks::Update(ProjectDatabase& p, const std::string& titleFolder,
                                                    const ChangeSet& changes)
{
    if (!m_loaded || titleFolder != m_folder)
        return CheckAll(p, titleFolder);
    m_loaded = false;  // an engine error midway leaves the rows half read
    m_rows->Before.clear();
    const std::size_t topicsBefore = m_rows->Topics.Rows.size();
    for (const TableChange& change : changes.Tables) {
        // Rows from both sides are needed: a deleted row is only in Before, an added one only in
        // After, and an edited one in both, which the set reduces to one.
        std::set<std::int64_t> rowIds;
        for (const RowImage& row : change.Before)
            rowIds.insert(row.RowId);
        for (const RowImage& row : change.After)
            rowIds.insert(row.RowId);
        m_rows->EachTable([&](auto& t) {
            if (EqualsNoCase(t.Name, change.Table))
                m_rows->Load(p, t, &rowIds);
        });
    }
    Rows& r = *m_rows;
    // Editing just the text of a topic leaves this false, so Evaluate goes on with the places and
    // jump targets it has. A topic added, removed, renamed or turned into the instructions forces
    // them to be built again.
    r.PlacesChanged = r.PlacesChanged || r.Pages.Changed || r.Panes.Changed || r.TemplatePanes.Changed ||
                      r.Topics.Rows.size() != topicsBefore || !r.TopicsKeptTheirPlaces();
    m_loaded = true;
    Evaluate();
    return m_findings;
}

// The rules of CheckTitle, on the rows kept; the findings in the same order.
void LiveChecks::Evaluate()
{
    Rows& r = *m_rows;
    bool dirty[kParts];
    // Each line has to name the tables its part reads, directly or through the kept lookups; a
    // table left out would leave old findings standing.
    dirty[PartTitle] = r.Pages.Changed;
    dirty[PartKeywords] = r.Pages.Changed || r.Keywords.Changed || r.KeywordGroups.Changed;
    dirty[PartPictures] = r.Media.Changed || r.Panes.Changed;
    dirty[PartReach] = r.Pages.Changed || r.BrowseGroups.Changed || r.KeywordGroups.Changed || r.Keywords.Changed ||
                       r.Contents.Changed || r.WizardInfo.Changed || r.Topics.Changed || r.Panes.Changed ||
                       r.TemplatePanes.Changed;
    std::vector<CheckFinding> fresh;  // the findings of the parts evaluated again
    const auto add = [&](TitleFinding rule, std::vector<std::string> values, std::int32_t page, std::int32_t topic,
                         int pane, std::string context, std::string file = {}) {
        fresh.push_back({rule, FindingMessage(rule, values), std::move(file), page, topic, pane, std::move(context)});
    };

    // The home page: the first page marked so, when it has a context string.
    // What leads to pages other than jumps, evaluated again only when the
    // tables it reads changed.
    if (r.Pages.Changed || r.BrowseGroups.Changed || r.KeywordGroups.Changed || r.Keywords.Changed ||
        r.Contents.Changed || r.WizardInfo.Changed) {
        // Pages marked as home are tried in row id order and the first decides. If row 2 is marked
        // with a blank context string and row 5 with "MAIN", home stays 0 and the missing home
        // page is reported.
        std::int32_t& home = r.Home;
        home = 0;
        for (const auto& [rowId, page] : r.Pages.Rows)
            if (page.Home) {
                if (!TrimBlanks(page.Context).empty())
                    home = page.PageId;
                break;
            }

        bool hasContents = false;
        if (!r.WizardInfo.Rows.empty())
            hasContents = r.WizardInfo.Rows.begin()->second.Tagged;

        std::unordered_set<std::int32_t> browseGroups;
        for (const auto& [rowId, g] : r.BrowseGroups.Rows)
            browseGroups.insert(g.GroupId);
        std::unordered_set<std::int32_t>& declared = r.Declared;
        std::unordered_set<std::int32_t>& keywordGroups = r.KeywordGroupIds;
        declared.clear();
        keywordGroups.clear();
        for (const auto& [rowId, g] : r.KeywordGroups.Rows) {
            keywordGroups.insert(g.GroupId);
            if (g.Tagged)
                declared.insert(g.GroupId);
        }
        // Pages listed in a keyword of a declared group, in the contents (a row
        // without a page makes "not listed" unknown, so no page is a candidate).
        std::unordered_set<std::int32_t> keyworded, listedInContents;
        bool keywordNull = false, contentsNull = false;
        for (const auto& [rowId, k] : r.Keywords.Rows)
            if (!k.GroupNull && declared.count(k.GroupId)) {
                keywordNull = keywordNull || k.PageNull;
                keyworded.insert(k.PageId);
            }
        for (const auto& [rowId, c] : r.Contents.Rows) {
            contentsNull = contentsNull || c.PageNull;
            listedInContents.insert(c.PageId);
        }
        std::vector<const PageRow*>& unlisted = r.Unlisted;
        std::unordered_map<std::int32_t, const PageRow*>& pageById = r.PageById;
        unlisted.clear();
        pageById.clear();
        for (const auto& [rowId, page] : r.Pages.Rows) {
            pageById.emplace(page.PageId, &page);
            if (page.PageId == home)
                continue;
            // A null browse group follows the SQL rule for NOT IN: against an empty list the test
            // is true, against a list with entries it is unknown. So such a page stays a candidate
            // only if there are no browse groups.
            if (page.BrowseNull ? !browseGroups.empty() : browseGroups.count(page.BrowseGroup) > 0)
                continue;
            if (keywordNull || keyworded.count(page.PageId))
                continue;
            if (hasContents && (contentsNull || listedInContents.count(page.PageId)))
                continue;
            unlisted.push_back(&page);
        }
    }
    const std::int32_t home = r.Home;
    const std::unordered_set<std::int32_t>& declared = r.Declared;
    const std::unordered_set<std::int32_t>& keywordGroups = r.KeywordGroupIds;
    const std::vector<const PageRow*>& unlisted = r.Unlisted;
    const std::unordered_map<std::int32_t, const PageRow*>& pageById = r.PageById;
    if (home == 0 && dirty[PartTitle])
        add(FindingNoHomePage, {}, 0, 0, 0, "");

    // Keywords of a group that is not there or has no tag, once a page and group.
    if (dirty[PartKeywords]) {
        // Page 4 with three keywords in group 2, which has no tag, gives the pair (4, 2) once and
        // so one finding. Rows whose page does not exist are skipped, which is what lets
        // pageById.at below find its page.
        std::set<std::pair<std::int32_t, std::int32_t>> undeclared;
        for (const auto& [rowId, k] : r.Keywords.Rows) {
            if (k.PageNull || !pageById.count(k.PageId))
                continue;
            if (k.GroupNull ? !declared.empty() : declared.count(k.GroupId) > 0)
                continue;
            undeclared.emplace(k.PageId, k.GroupId);
        }
        for (const auto& [page, group] : undeclared)
            add(FindingUndeclaredKeywordTag, {keywordGroups.count(group) ? std::string() : "group " + std::to_string(group)},
                page, 0, 0, pageById.at(page)->Context);
    }

    // The topics, by Topic ID; the instructions topic is none of the title's.
    if (dirty[PartReach]) {
    std::vector<const TopicRow*> topics;
    topics.reserve(r.Topics.Rows.size());
    for (const auto& [rowId, topic] : r.Topics.Rows)
        topics.push_back(&topic);
    // The row id is the Topic ID: already in order.
    const auto byId = [](const TopicRow* a, const TopicRow* b) { return a->TopicId < b->TopicId; };
    if (!std::is_sorted(topics.begin(), topics.end(), byId))
        std::sort(topics.begin(), topics.end(), byId);
    // A matching context string on one topic outranks a matching name on another. Among equals the
    // lowest topic ID wins, as the list is sorted.
    std::optional<std::int32_t> instructions;
    for (const TopicRow* t : topics)
        if (t->InstructionsContext) {
            instructions = t->TopicId;
            break;
        }
    if (!instructions)
        for (const TopicRow* t : topics)
            if (t->InstructionsName) {
                instructions = t->TopicId;
                break;
            }

    if (r.Panes.Changed) {
        r.ShownTopics.clear();
        for (const auto& [rowId, pane] : r.Panes.Rows)
            r.ShownTopics.insert(pane.TopicId);
    }
    const std::unordered_set<std::int32_t>& shownTopics = r.ShownTopics;
    std::vector<const TopicRow*> empty, jumping, paneless, own;
    for (const TopicRow* t : topics) {
        if (instructions && t->TopicId == *instructions)
            continue;
        own.push_back(t);
        if (!shownTopics.count(t->TopicId))
            paneless.push_back(t);
        if (!t->Visible)
            empty.push_back(t);
        if (!t->Jumps.empty())
            jumping.push_back(t);
    }

    std::unordered_map<std::int32_t, Place>& places = r.Places;
    std::unordered_map<std::string, std::int32_t>& units = r.Units;
    if (r.PlacesChanged) {
        places.clear();
        units.clear();
        // Pages are entered first and emplace keeps the first entry, so a page wins over a topic
        // with the same context string, and the lower row id wins between two pages.
        for (const auto& [rowId, page] : r.Pages.Rows) {
            const std::string key = Key(page.Context);
            if (!key.empty())
                units.emplace(key, page.PageId);
        }
        std::unordered_set<std::int32_t> masterPanes;
        for (const auto& [rowId, t] : r.TemplatePanes.Rows)
            if (t.Tagged)
                masterPanes.insert(t.GroupId);
        std::vector<const PaneRow*> panes;
        for (const auto& [rowId, pane] : r.Panes.Rows)
            if (pane.TopicId != 0)
                panes.push_back(&pane);
        // Sorting by topic and pane makes the lowest pane ID decide where a topic is: with topic 7
        // in panes 12 and 5, pane 5 gives its place and pane 12 is skipped by the count test
        // below.
        std::sort(panes.begin(), panes.end(), [](const PaneRow* a, const PaneRow* b) {
            return std::tie(a->TopicId, a->PaneId) < std::tie(b->TopicId, b->PaneId);
        });
        std::unordered_set<std::int32_t> masterTopics;
        for (const PaneRow* pane : panes) {
            if (places.count(pane->TopicId))
                continue;
            Place& place = places[pane->TopicId];
            place.PageId = pane->PageId;
            place.PaneIndex = pane->PageIndex;
            place.Unit = pane->PageId;
            // A topic in a master pane goes by the context string of its page and adds no jump
            // target of its own, as the loop over own passes over it.
            if (masterPanes.count(pane->PaneInfo)) {
                masterTopics.insert(pane->TopicId);
                const auto page = pageById.find(pane->PageId);
                if (page != pageById.end())
                    place.Context = page->second->Context;
            }
        }
        for (const TopicRow* t : own) {
            if (masterTopics.count(t->TopicId))
                continue;
            auto it = places.find(t->TopicId);
            // No pane placed this topic, so it becomes a unit by itself under its negated ID; a
            // jump to it puts that number in reached, where the paneless topics are looked up.
            if (it == places.end())
                it = places.emplace(t->TopicId, Place{0, 0, {}, -t->TopicId}).first;
            it->second.Context = t->Context;
            const std::string key = Key(t->Context);
            if (!key.empty())
                units.emplace(key, it->second.Unit);
        }
    }
    const auto placeOf = [&](std::int32_t topic) -> const Place& {
        static const Place none;
        const auto it = places.find(topic);
        return it == places.end() ? none : it->second;
    };
    for (const TopicRow* t : empty) {
        const Place& place = placeOf(t->TopicId);
        add(FindingEmptyTopic, {}, place.PageId, t->TopicId, place.PaneIndex, place.Context);
    }
    std::unordered_set<std::int32_t> reached;
    for (const TopicRow* t : jumping) {
        const Place& place = placeOf(t->TopicId);
        for (std::size_t j = 0; j < t->Jumps.size(); ++j) {
            const TopicJump& jump = t->Jumps[j];
            // A jump inside its own unit is neither reported nor counted. One jump from another
            // unit is enough for reached, and no path from the home page is followed: two pages
            // that jump to each other both count.
            const auto target = units.find(t->JumpKeys[j]);
            if (target == units.end())
                add(FindingUnknownJump, {jump.HotText, jump.ContextString}, place.PageId, t->TopicId, place.PaneIndex,
                    place.Context);
            else if (target->second != place.Unit)
                reached.insert(target->second);
        }
    }
    for (const PageRow* page : unlisted)
        if (!reached.count(page->PageId))
            add(FindingUnreachablePage, {}, page->PageId, 0, 0, page->Context);
    for (const TopicRow* t : paneless)
        if (!reached.count(-t->TopicId))
            add(FindingUnreachablePage, {}, 0, t->TopicId, 0, t->Context);

    }

    // Page titles that two pages share, letter case aside.
    if (dirty[PartTitle]) {
        // Counted first, reported second, so each page with a shared title gets a finding: "Setup"
        // and "SETUP" make a count of 2 and two findings. Blank titles are not counted, so the
        // lookup does not find them.
        std::unordered_map<std::string, int> titles;
        for (const auto& [rowId, page] : r.Pages.Rows)
            if (!page.TitleBlank)
                ++titles[UpperCase(page.Title)];
        for (const auto& [rowId, page] : r.Pages.Rows) {
            const auto it = titles.find(UpperCase(page.Title));
            if (it != titles.end() && it->second > 1)
                add(FindingDuplicatePageTitle, {page.Title}, page.PageId, 0, 0, page.Context);
        }
    }

    // The panes that show pictures whose files are missing, then those no pane shows.
    if (dirty[PartPictures]) {
        // A missing picture shown in two panes gives two findings, each with its page and pane.
        // The IDs gathered in shown keep the last loop to pictures that no pane uses, which are
        // reported with page 0.
        std::map<std::int32_t, const MediaRow*> missing;
        for (const auto& [rowId, media] : r.Media.Rows)
            if (media.Missing)
                missing.emplace(media.Id, &media);
        if (!missing.empty()) {
            std::vector<const PaneRow*> panes;
            for (const auto& [rowId, pane] : r.Panes.Rows)
                if (pane.Media != 0 && missing.count(pane.Media))
                    panes.push_back(&pane);
            std::stable_sort(panes.begin(), panes.end(), [](const PaneRow* a, const PaneRow* b) {
                return std::tie(a->PageId, a->PageIndex) < std::tie(b->PageId, b->PageIndex);
            });
            std::set<std::int32_t> shown;
            for (const PaneRow* pane : panes) {
                add(FindingBaggageMissing, {}, pane->PageId, 0, pane->PageIndex, "", missing[pane->Media]->Listed);
                shown.insert(pane->Media);
            }
            for (const auto& [id, media] : missing)
                if (!shown.count(id))
                    add(FindingBaggageMissing, {}, 0, 0, 0, "", media->Listed);
        }
    }

    // Cleared only at the end, as the parts above still read these flags, and an exception on the
    // way leaves the changes marked for the next evaluation.
    r.PlacesChanged = false;
    r.EachTable([](auto& t) { t.Changed = false; });

    // Findings equal in all four, such as two unknown jumps in one topic, stay in the order they
    // were added, as the sort and the merge are both stable.
    const auto order = [](const CheckFinding& a, const CheckFinding& b) {
        return std::tie(a.Rule, a.PageId, a.TopicId, a.PaneIndex) < std::tie(b.Rule, b.PageId, b.TopicId, b.PaneIndex);
    };
    // The findings of the parts evaluated again take the place of theirs
    // before; the parts share no rule, so no two findings of different
    // parts are in the same place in the order.
    std::stable_sort(fresh.begin(), fresh.end(), order);
    // What is kept is still sorted from the last time, so once the outdated parts are erased the
    // two runs can be merged without sorting the whole again.
    std::erase_if(m_findings, [&](const CheckFinding& f) { return dirty[PartOf(f.Rule)]; });
    const std::size_t kept = m_findings.size();
    m_findings.insert(m_findings.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    std::inplace_merge(m_findings.begin(), m_findings.begin() + static_cast<std::ptrdiff_t>(kept), m_findings.end(), order);
}
