/*
 * Keeps a searchable in-memory copy of an open title's pages and answers substring filters over
 * it. The row listener only notes the IDs that an edit touched; Refresh later reads those rows
 * again, so the pages reflect an edit only after Refresh has run. Panes and topic texts arrive
 * separately through IndexSomeTexts, and Match runs that to its end before searching. The page
 * list stays sorted by Page ID, which the binary searches rely on. Matches are places in that
 * list, so they hold only until the next Refresh or Rebuild.
 */
#include "authoring/PageIndex.h"

#include "engine/Dao.h"
#include "rtf/RtfDocument.h"
#include "rtf/TopicText.h"

#include <algorithm>
#include <string_view>

namespace {

// TopicText returns a reference, so a topic without text needs a string that outlives the call.
const std::string kNoText;

// The values of one column in the rows before and after an edit.
void CollectIds(const TableChange& change, const char* column, std::set<std::int32_t>& ids)
{
    const auto it = std::find(change.Columns.begin(), change.Columns.end(), column);
    if (it == change.Columns.end())
        return;
    const std::size_t at = static_cast<std::size_t>(it - change.Columns.begin());
    // Both sides of the edit count: a pane row moved from page 3 to page 8 yields 3 and 8, and
    // both pages need their topics read again. An inserted or deleted row has its ID on one side
    // only.
    for (const auto* rows : {&change.Before, &change.After})
        for (const RowImage& row : *rows)
            if (at < row.Values.size() && !row.Values[at].IsNull())
                ids.insert(row.Values[at].AsLong());
}

std::string VisibleText(const std::string& rtf)
{
    if (rtf.empty())
        return "";
    return LowerText(DocumentText(ReadTopicText(rtf)));
}

}  // namespace

std::string LowerText(const std::string& utf8)
{
    // Plain ASCII is lowered byte by byte, without the round trip through QString. One byte of
    // 0x80 or above sends the whole text to Qt, which knows the case rules of other letters.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string lower(utf8);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return lower;
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toLower().toStdString();
}

PageIndex::PageIndex(OpenTitle& title) : m_title(title)
{
    // The listener captures this, so the destructor has to remove it, and the title must outlive
    // the index.
    m_listener = m_title.AddRowsListener([this](const ChangeSet& changes) { Noted(changes); });
    Rebuild();
}

PageIndex::~PageIndex()
{
    m_title.RemoveRowsListener(m_listener);
}

void PageIndex::Rebuild()
{
    m_openSerial = m_title.OpenSerial();
    m_pages.clear();
    m_templateNames.clear();
    m_topicTexts.clear();
    m_panesRead = m_textsDone = false;
    m_lastTopicRead = 0;
    m_changedPages.clear();
    m_changedPanesOf.clear();
    m_changedTopics.clear();
    m_templatesChanged = false;
    m_lastValid = false;
    if (!m_title.IsOpen())
        return;
    // The template names come first, because each listed page copies its name from the map below.
    ReadTemplates();
    for (PageEntry& page : m_title.Pages()) {
        ListedPage listed;
        // The newline keeps a filter typed on one line from matching across the end of the title
        // and the start of the context string. The key is built before the move below empties the
        // row.
        listed.Key = LowerText(page.Title) + "\n" + LowerText(page.ContextString);
        listed.TemplateName = m_templateNames[page.TemplateId];
        listed.Page = std::move(page);
        m_pages.push_back(std::move(listed));
    }
}

void PageIndex::ReadTemplates()
{
    m_templateNames.clear();
    for (const TemplateEntry& t : m_title.Templates())
        m_templateNames[t.TemplateId] = t.Name;
}

void PageIndex::ReadPanes()
{
    Recordset rs = m_title.Project().Db->OpenRecordset(
        "SELECT [Page ID], [Topic ID] FROM [Panes] WHERE [Topic ID] IS NOT NULL AND [Topic ID] <> 0 "
        "ORDER BY [Page ID], [Page Index]",
        dbOpenSnapshot, dbForwardOnly);
    for (ListedPage& page : m_pages)
        page.Topics.clear();
    // The rows come sorted by page, so one lookup serves a run of panes of the same listed page.
    // Panes whose page is not listed are skipped.
    ListedPage* page = nullptr;
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::int32_t pageId = rs.Fields(0).AsLong();
        if (!page || page->Page.PageId != pageId) {
            const int at = Find(pageId);
            page = at < 0 ? nullptr : &m_pages[static_cast<std::size_t>(at)];
        }
        if (page)
            page->Topics.push_back(rs.Fields(1).AsLong());
    }
    rs.Close();
    m_panesRead = true;
}

void PageIndex::ReadPanesOf(ListedPage& page)
{
    page.Topics.clear();
    Recordset rs = m_title.Project().Db->OpenRecordset(
        "SELECT [Topic ID] FROM [Panes] WHERE [Page ID] = ? AND [Topic ID] IS NOT NULL AND [Topic ID] <> 0 "
        "ORDER BY [Page Index]",
        dbOpenSnapshot, dbForwardOnly, {page.Page.PageId});
    for (; !rs.Eof(); rs.MoveNext())
        page.Topics.push_back(rs.Fields(0).AsLong());
    rs.Close();
}

void PageIndex::ReadTopic(std::int32_t topicId)
{
    Recordset rs = m_title.Project().Db->OpenRecordset("SELECT [Text] FROM [Topics] WHERE [Topic ID] = ?", dbOpenSnapshot,
                                                       dbForwardOnly, {topicId});
    // A topic whose row is gone loses its entry, so a deleted text no longer matches.
    if (rs.Eof())
        m_topicTexts.erase(topicId);
    else
        m_topicTexts[topicId] = VisibleText(rs.Fields(0).IsNull() ? "" : rs.Fields(0).AsString());
    rs.Close();
}

bool PageIndex::IndexSomeTexts(std::size_t topics)
{
    if (!m_title.IsOpen())
        return true;
    // The panes take a whole call of their own; topic texts start with the next call.
    if (!m_panesRead) {
        ReadPanes();
        return TextsIndexed();
    }
    if (m_textsDone)
        return true;
    // Each step resumes above the last Topic ID read instead of keeping a recordset open, so edits
    // between steps do no harm. With steps of 100 and 250 topics, the calls read 100, 100 and 50,
    // and the short third one ends the reading. With exactly 200, a third call finds nothing and
    // ends it.
    Recordset rs = m_title.Project().Db->OpenRecordset(
        "SELECT [Topic ID], [Text] FROM [Topics] WHERE [Topic ID] > ? ORDER BY [Topic ID] LIMIT " +
            std::to_string(std::max<std::size_t>(1, topics)),
        dbOpenSnapshot, dbForwardOnly, {m_lastTopicRead});
    std::size_t read = 0;
    for (; !rs.Eof(); rs.MoveNext(), ++read) {
        m_lastTopicRead = rs.Fields(0).AsLong();
        m_topicTexts[m_lastTopicRead] = VisibleText(rs.Fields(1).IsNull() ? "" : rs.Fields(1).AsString());
    }
    rs.Close();
    if (read < topics)
        m_textsDone = true;
    return TextsIndexed();
}

void PageIndex::Noted(const ChangeSet& changes)
{
    for (const TableChange& change : changes.Tables) {
        if (change.Table == kPageInstancesTable)
            CollectIds(change, "Page ID", m_changedPages);
        else if (change.Table == kPanesTable)
            CollectIds(change, "Page ID", m_changedPanesOf);
        else if (change.Table == kTopicsTable)
            CollectIds(change, "Topic ID", m_changedTopics);
        else if (change.Table == "Templates")
            m_templatesChanged = true;
    }
}

bool PageIndex::Refresh()
{
    m_pagesChanged.clear();
    m_everyPageChanged = false;
    // The second test drops the pages of a title that was closed. Rebuild leaves the list empty
    // then, so the next call does not rebuild again.
    if (m_title.OpenSerial() != m_openSerial || (!m_title.IsOpen() && !m_pages.empty())) {
        Rebuild();
        m_everyPageChanged = true;
        return true;
    }
    const bool changed =
        !m_changedPages.empty() || !m_changedPanesOf.empty() || !m_changedTopics.empty() || m_templatesChanged;
    if (!changed)
        return false;
    // Deleted pages are included here. A change to panes or topics alone leaves this list empty
    // although Refresh returns true.
    m_pagesChanged.assign(m_changedPages.begin(), m_changedPages.end());
    // Templates go before the pages, so that the rows read below pick up the new names.
    if (m_templatesChanged) {
        m_everyPageChanged = true;
        ReadTemplates();
        for (ListedPage& page : m_pages)
            page.TemplateName = m_templateNames[page.Page.TemplateId];
    }
    for (const std::int32_t pageId : m_changedPages) {
        const auto at = std::lower_bound(m_pages.begin(), m_pages.end(), pageId,
                                         [](const ListedPage& p, std::int32_t id) { return p.Page.PageId < id; });
        const bool listed = at != m_pages.end() && at->Page.PageId == pageId;
        std::optional<PageEntry> row = m_title.Page(pageId);
        if (!row) {
            if (listed)
                m_pages.erase(at);
            continue;
        }
        // Inserting at the lower bound keeps the Page ID order. Insertion and erasure move the
        // entries behind, so the place is searched afresh for each page.
        ListedPage& page = listed ? *at : *m_pages.insert(at, ListedPage{});
        page.Key = LowerText(row->Title) + "\n" + LowerText(row->ContextString);
        page.TemplateName = m_templateNames[row->TemplateId];
        page.Page = std::move(*row);
        // A page new to the list starts without topics, so its panes are queued for the loop
        // below. Before the first ReadPanes this is needless, as that reads the panes of every
        // page.
        if (!listed && m_panesRead)
            m_changedPanesOf.insert(pageId);
    }
    if (m_panesRead)
        for (const std::int32_t pageId : m_changedPanesOf)
            if (const int at = Find(pageId); at >= 0)
                ReadPanesOf(m_pages[static_cast<std::size_t>(at)]);
    // A topic not yet reached is left to IndexSomeTexts, which will read its new text anyway. If
    // reading stands at topic 500, a change to 300 is read now and one to 700 waits. Once reading
    // is done, a new topic above the last one must be read here, since no later step would.
    for (const std::int32_t topicId : m_changedTopics)
        if (m_textsDone || topicId <= m_lastTopicRead)
            ReadTopic(topicId);
    m_changedPages.clear();
    m_changedPanesOf.clear();
    m_changedTopics.clear();
    m_templatesChanged = false;
    // The last match holds places that may have shifted, and changed texts may match differently.
    m_lastValid = false;
    return true;
}

int PageIndex::Find(std::int32_t pageId) const
{
    const auto at = std::lower_bound(m_pages.begin(), m_pages.end(), pageId,
                                     [](const ListedPage& p, std::int32_t id) { return p.Page.PageId < id; });
    return at != m_pages.end() && at->Page.PageId == pageId ? static_cast<int>(at - m_pages.begin()) : -1;
}

const std::string& PageIndex::TopicText(std::int32_t topicId) const
{
    const auto it = m_topicTexts.find(topicId);
    return it == m_topicTexts.end() ? kNoText : it->second;
}

bool PageIndex::Matches(const ListedPage& page, const std::string& needle) const
{
    if (page.Key.find(needle) != std::string::npos)
        return true;
    for (const std::int32_t topic : page.Topics)
        if (TopicText(topic).find(needle) != std::string::npos)
            return true;
    return false;
}

std::vector<int> PageIndex::Match(const QString& filter)
{
    const std::string needle = LowerText(filter.trimmed().toStdString());
    std::vector<int> found;
    if (needle.empty()) {
        found.resize(m_pages.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            found[i] = static_cast<int>(i);
        return found;
    }
    // Reads whatever is left before searching, so the first filter may take longer. A closed title
    // ends the loop at once.
    while (!IndexSomeTexts(4096)) {
    }
    // A text that holds the new needle also holds every part of it, so pages that failed the last
    // filter cannot match now. After "pri", "print" checks only the pages found before, while
    // "pro" scans them all. Either way the places come out in ascending order.
    if (m_lastValid && needle.find(m_lastNeedle) != std::string::npos) {
        for (const int at : m_lastMatch)
            if (Matches(m_pages[static_cast<std::size_t>(at)], needle))
                found.push_back(at);
    } else {
        for (std::size_t i = 0; i < m_pages.size(); ++i)
            if (Matches(m_pages[i], needle))
                found.push_back(static_cast<int>(i));
    }
    m_lastNeedle = needle;
    m_lastMatch = found;
    m_lastValid = true;
    return found;
}
