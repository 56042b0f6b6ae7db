/*
 * Builds a text for a page from its template's Tag by replacing % markers with data of the page's
 * panes. ExpandPaneSubstitution reads the Tag and hands each % to Replacement, which finds the
 * pane through PaneLookup and reads fields from the table cursors that Project() shares. Those
 * cursors need their primary key index set before Seek, which happens ahead of the loop or in the
 * helper that seeks. Afterwards only the Topics cursor is put back where it stood; the others stay
 * where the lookups left them.
 */
#include "build/PaneSubstitution.h"

#include "build/BuildText.h"
#include "platform/dao/DaoErrors.h"
#include "platform/ui/UiService.h"
#include "project/ProjectDatabase.h"

#include <optional>

namespace {

// Where a table cursor stands: a row (its bookmark), or past one end.
struct CursorPlace {
    std::optional<RecordBookmark> Row;
    bool Eof = false;
    bool Bof = false;
};

// Asking for the bookmark can raise an error when there is no current row; the two errors let
// through leave Row empty, so that Eof and Bof decide the way back.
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
        // Steps past the last row, or before the first, to bring back the Eof or Bof state.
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

// The replacement of the marker at text[at] and its length; nothing when the
// "%" there begins no marker.
std::optional<std::pair<std::string, std::size_t>> Replacement(const std::string& text, std::size_t at,
                                                               std::int32_t pageId)
{
    if (at + 1 >= text.size())
        return std::nullopt;
    ProjectDatabase& p = Project();
    const char code = text[at + 1];
    // %1 to %9 name a pane by its Page Index. Media pane 12 with element 7 gives "__12_7"; any
    // other pane gives its topic's context string.
    if (code >= '1' && code <= '9') {
        Recordset pane = PaneLookup(pageId, code, true);
        const std::int32_t paneId = pane.Fields("Pane ID").AsLong();
        if (IsMediaPane(paneId))
            return std::pair{"__" + std::to_string(paneId) + "_" +
                                 std::to_string(pane.Fields("Media Element ID").AsLong()),
                             std::size_t{2}};
        p.Topics.Seek("=", pane.Fields("Topic ID").Value());
        return std::pair{TextOf(p.Topics.Fields("Context String")), std::size_t{2}};
    }
    // %A, %B and %C take the pane's digit as a third character; without a digit there, PaneLookup
    // raises.
    if (code == 'A' || code == 'B' || code == 'C') {
        const char index = at + 2 < text.size() ? text[at + 2] : '\0';
        Recordset pane = PaneLookup(pageId, index, false);
        p.TemplatePanes.Seek("=", pane.Fields("Pane Info ID").Value());
        const std::size_t length = std::min<std::size_t>(3, text.size() - at);
        if (code == 'A')
            return std::pair{Colour(p.TemplatePanes.Fields("NSRColor")), length};
        if (code == 'B')
            return std::pair{Colour(p.TemplatePanes.Fields("SRColor")), length};
        return std::pair{TextOf(p.TemplatePanes.Fields("BackGround Bitmap")), length};
    }
    // %D covers three characters, whatever the third is, or two at the end of the text.
    if (code == 'D')
        return std::pair{Colour(p.ProjectInfo.Fields("Popup BackColor")), std::min<std::size_t>(3, text.size() - at)};
    return std::nullopt;
}

}  // namespace

std::string TemplateTag(std::int32_t templateId)
{
    Recordset& templates = Project().Templates;
    templates.Index(kPrimaryKeyIndex);
    templates.Seek("=", templateId);
    return templates.NoMatch() ? std::string() : TextOf(templates.Fields("Tag"));
}

bool IsMediaPane(std::int32_t paneId)
{
    Recordset& panes = Project().Panes;
    panes.Index(kPrimaryKeyIndex);
    panes.Seek("=", paneId);
    return panes.Fields("Pane Type").AsLong() == 2;
}

// Opens the panes of one Page Index on a page. No match shows a message and raises; several show a
// message and go on, standing on the first row with firstRow and on the last without.
Recordset PaneLookup(std::int32_t pageId, char pageIndex, bool firstRow)
{
    Recordset pane;
    std::int32_t count = 0;
    if (pageIndex >= '0' && pageIndex <= '9') {
        pane = Project().Db->OpenRecordset("SELECT * FROM [" + std::string(kPanesTable) + "] WHERE ([Page ID]=" +
                                           std::to_string(pageId) + ") AND ([Page Index]=" + pageIndex + ")");
        if (!pane.Eof()) {
            // RecordCount is complete only once the last row has been visited.
            pane.MoveLast();
            count = pane.RecordCount();
        }
    }
    if (count == 0) {
        MsgBox(kNoPaneMatchMessage, "");
        RaiseError(ErrNoCurrentRecord);
    }
    if (count > 1)
        MsgBox(kTooManyPanesMessage, "");
    if (firstRow)
        pane.MoveFirst();
    return pane;
}

std::string ExpandPaneSubstitution(std::int32_t pageId, std::int32_t templateId)
{
    ProjectDatabase& p = Project();
    p.TemplatePanes.Index(kPrimaryKeyIndex);
    const CursorPlace topic = Remember(p.Topics);
    p.Topics.Index(kPrimaryKeyIndex);
    p.MediaElements.Index(kPrimaryKeyIndex);
    try {
        p.ProjectInfo.MoveFirst();
    } catch (const RuntimeError& e) {
        if (e.number() != ErrNoCurrentRecord)  // only %D reads the row
            throw;
    }

    std::string text = TemplateTag(templateId);
    int replaced = 0;
    try {
        std::size_t from = 0;
        // The search starts again at the front after each replacement, since the new text may hold
        // markers or form one with its neighbours.
        for (std::size_t at = text.find('%'); at != std::string::npos; at = text.find('%', from)) {
            const auto replacement = Replacement(text, at, pageId);
            if (!replacement) {
                from = at + 1;  // no marker: the "%" stays
                continue;
            }
            // A context string that holds its own marker would otherwise be expanded for ever.
            if (++replaced > kMostPaneSubstitutions)
                RaiseError(ErrInvalidProcedureCall,
                           "the substitution string of template " + std::to_string(templateId) + " for page " +
                               std::to_string(pageId) + " does not come to an end after " +
                               std::to_string(kMostPaneSubstitutions) + " replacements");
            text = text.substr(0, at) + replacement->first + text.substr(at + replacement->second);
            from = 0;
        }
    } catch (...) {
        Restore(p.Topics, topic);
        throw;
    }
    Restore(p.Topics, topic);
    return text;
}
