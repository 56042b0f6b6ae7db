#include "titlebuild/PaneSubstitution.h"

#include "titlebuild/BuildText.h"
#include "engine/DaoErrors.h"
#include "platform/ui/Outcome.h"
#include "project/ProjectDatabase.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

// Where a table cursor stands: a row (its bookmark), or past one end.
struct CursorPlace {
    std::optional<RecordBookmark> Row;
    bool Eof = false;
    bool Bof = false;
};

CursorPlace Remember(Recordset& cursor)
{
    CursorPlace place;
    place.Eof = cursor.Eof();
    place.Bof = cursor.Bof();
    try {
        place.Row = cursor.Bookmark();
    } catch (const RuntimeError& e) {
        if (e.number() != ErrNoCurrentRecord && e.number() != ErrRecordDeleted)
            throw;
    }
    return place;
}

void Restore(Recordset& cursor, const CursorPlace& place)
{
    if (place.Row) {
        cursor.Bookmark(*place.Row);
        return;
    }
    try {
        if (place.Eof) {
            cursor.MoveLast();
            cursor.MoveNext();
        } else if (place.Bof) {
            cursor.MoveFirst();
            cursor.MovePrevious();
        } else {
            cursor.Seek("=", Null);  // finds nothing: no current row
        }
    } catch (const RuntimeError& e) {
        if (e.number() != ErrNoCurrentRecord)  // an empty table has no row to leave
            throw;
    }
}

std::string Colour(const Field& field)
{
    const Variant value = field.Value();
    return "&H" + (value.IsNull() ? std::string() : HexForm(value.AsLong()));
}

// The fields of a pane lookup's rows that a replacement reads.
struct PaneRow {
    Variant PaneId;
    Variant MediaElementId;
    Variant TopicId;
    Variant PaneInfoId;
};

// The pane lookups of one expansion, by page index: a Tag names the same pane
// several times (its colours, its topic), and the panes of the page do not
// change while it is expanded, so each is read once. The messages of the
// lookup come at every use, as they would for a lookup of its own.
class PaneLookups {
public:
    PaneLookups(ProjectDatabase& p, const Notify& notify, std::int32_t pageId) : m_p(p), m_notify(notify), m_pageId(pageId) {}

    // The row of the lookup that the marker reads: the first for a digit
    // marker, the last for a letter marker.
    const PaneRow& Row(char pageIndex, bool firstRow)
    {
        auto it = m_rows.find(pageIndex);
        if (it == m_rows.end())
            it = m_rows.emplace(pageIndex, Read(pageIndex)).first;
        const std::vector<PaneRow>& rows = it->second;
        if (rows.empty()) {
            m_notify({kNoPaneMatchMessage, ""});
            RaiseError(ErrNoCurrentRecord);
        }
        if (rows.size() > 1)
            m_notify({kTooManyPanesMessage, ""});
        return firstRow ? rows.front() : rows.back();
    }

private:
    std::vector<PaneRow> Read(char pageIndex) const
    {
        std::vector<PaneRow> rows;
        if (pageIndex < '0' || pageIndex > '9')
            return rows;
        Recordset pane = m_p.Db->OpenRecordset(
            "SELECT [Pane ID], [Media Element ID], [Topic ID], [Pane Info ID] FROM [" + std::string(kPanesTable) +
                "] WHERE ([Page ID]=?) AND ([Page Index]=?)",
            dbOpenSnapshot, dbForwardOnly, {m_pageId, std::int32_t{pageIndex - '0'}});
        for (; !pane.Eof(); pane.MoveNext())
            rows.push_back({pane.Fields(0).Value(), pane.Fields(1).Value(), pane.Fields(2).Value(), pane.Fields(3).Value()});
        return rows;
    }

    ProjectDatabase& m_p;
    const Notify& m_notify;
    std::int32_t m_pageId;
    std::map<char, std::vector<PaneRow>> m_rows;
};

// The replacement of the marker at text[at] and its length; nothing when the
// "%" there begins no marker. beforeTopicSeek is called before the Topics
// cursor is moved.
std::optional<std::pair<std::string, std::size_t>> Replacement(ProjectDatabase& p, const std::string& text, std::size_t at,
                                                               PaneLookups& lookups,
                                                               const std::function<void()>& beforeTopicSeek)
{
    if (at + 1 >= text.size())
        return std::nullopt;
    const char code = text[at + 1];
    if (code >= '1' && code <= '9') {
        const PaneRow& pane = lookups.Row(code, true);
        const std::int32_t paneId = pane.PaneId.AsLong();
        if (IsMediaPane(p, paneId))
            return std::pair{"__" + std::to_string(paneId) + "_" + std::to_string(pane.MediaElementId.AsLong()),
                             std::size_t{2}};
        beforeTopicSeek();
        p.Topics.Seek("=", pane.TopicId);
        return std::pair{TextOf(p.Topics.Fields("Context String")), std::size_t{2}};
    }
    if (code == 'A' || code == 'B' || code == 'C') {
        const char index = at + 2 < text.size() ? text[at + 2] : '\0';
        const PaneRow& pane = lookups.Row(index, false);
        p.TemplatePanes.Seek("=", pane.PaneInfoId);
        const std::size_t length = std::min<std::size_t>(3, text.size() - at);
        if (code == 'A')
            return std::pair{Colour(p.TemplatePanes.Fields("NSRColor")), length};
        if (code == 'B')
            return std::pair{Colour(p.TemplatePanes.Fields("SRColor")), length};
        return std::pair{TextOf(p.TemplatePanes.Fields("BackGround Bitmap")), length};
    }
    if (code == 'D')
        return std::pair{Colour(p.ProjectInfo.Fields("Popup BackColor")), std::min<std::size_t>(3, text.size() - at)};
    return std::nullopt;
}

}  // namespace

std::string TemplateTag(ProjectDatabase& p, std::int32_t templateId)
{
    Recordset& templates = p.Templates;
    templates.Index(kPrimaryKeyIndex);
    templates.Seek("=", templateId);
    return templates.NoMatch() ? std::string() : TextOf(templates.Fields("Tag"));
}

bool IsMediaPane(ProjectDatabase& p, std::int32_t paneId)
{
    Recordset& panes = p.Panes;
    panes.Index(kPrimaryKeyIndex);
    panes.Seek("=", paneId);
    return panes.Fields("Pane Type").AsLong() == 2;
}

Recordset PaneLookup(ProjectDatabase& p, const Notify& notify, std::int32_t pageId, char pageIndex, bool firstRow)
{
    Recordset pane;
    std::int32_t count = 0;
    if (pageIndex >= '0' && pageIndex <= '9') {
        pane = p.Db->OpenRecordset("SELECT * FROM [" + std::string(kPanesTable) +
                                               "] WHERE ([Page ID]=?) AND ([Page Index]=?)",
                                           dbOpenDynaset, 0, {pageId, std::int32_t{pageIndex - '0'}});
        if (!pane.Eof()) {
            pane.MoveLast();
            count = pane.RecordCount();
        }
    }
    if (count == 0) {
        notify({kNoPaneMatchMessage, ""});
        RaiseError(ErrNoCurrentRecord);
    }
    if (count > 1)
        notify({kTooManyPanesMessage, ""});
    if (firstRow)
        pane.MoveFirst();
    return pane;
}

std::string ExpandPaneSubstitution(ProjectDatabase& p, const Notify& notify, std::int32_t pageId, std::int32_t templateId)
{
    p.TemplatePanes.Index(kPrimaryKeyIndex);
    // Choosing the order keeps the Topics cursor's row; its position is
    // remembered, and put back at the end, only once a marker moves it.
    p.Topics.Index(kPrimaryKeyIndex);
    std::optional<CursorPlace> topic;
    const auto rememberTopic = [&] {
        if (!topic)
            topic = Remember(p.Topics);
    };
    p.MediaElements.Index(kPrimaryKeyIndex);
    try {
        p.ProjectInfo.MoveFirst();
    } catch (const RuntimeError& e) {
        if (e.number() != ErrNoCurrentRecord)  // only %D reads the row
            throw;
    }

    std::string text = TemplateTag(p, templateId);
    PaneLookups lookups(p, notify, pageId);
    int replaced = 0;
    try {
        std::size_t from = 0;
        for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', from)) {
            const auto replacement = Replacement(p, text, at, lookups, rememberTopic);
            if (!replacement) {
                from = at + 1;  // no marker: the "%" stays
                continue;
            }
            if (++replaced > kMostPaneSubstitutions)
                RaiseError(ErrInvalidProcedureCall,
                           "the substitution string of template " + std::to_string(templateId) + " for page " +
                               std::to_string(pageId) + " does not come to an end after " +
                               std::to_string(kMostPaneSubstitutions) + " replacements");
            text = text.substr(0, at) + replacement->first + text.substr(at + replacement->second);
            from = 0;
        }
    } catch (...) {
        if (topic)
            Restore(p.Topics, *topic);
        throw;
    }
    if (topic)
        Restore(p.Topics, *topic);
    return text;
}
