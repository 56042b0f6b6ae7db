/*
 * Turns a template's Tag into a page plan and finds the type of each pane in it.
 * ReadTemplateLayouts first collects the popup colour and the pane rows of all templates, then
 * calls LayoutTemplate for each template. That expands the colour and bitmap markers, has the
 * result planned, and matches the plan's panes to the rows. Pane markers such as "%2" pass through
 * the expansion untouched, because the matching step reads them from the plan's topics.
 */
#include "TemplateLayout.h"

#include "engine/Dao.h"
#include "project/ProjectDatabase.h"
#include "titlebuild/BuildText.h"

namespace {

// Pane numbers are single digits from 1 to 9; another character, '0' included, finds nothing. The
// result points into the caller's list, so that list must stay unchanged while it is used.
const TemplatePaneRow* PaneAt(const std::vector<TemplatePaneRow>& panes, char index)
{
    for (const TemplatePaneRow& pane : panes)
        if (index >= '1' && index <= '9' && pane.PageIndex == index - '0')
            return &pane;
    return nullptr;
}

// A missing value gives a bare "&H", which keeps it apart from a colour of 0.
std::string Colour(const std::optional<std::int32_t>& value) { return "&H" + (value ? HexForm(*value) : std::string()); }

// The Tag with its colour, bitmap and project markers replaced, in one pass
// from the left: what a replacement brings in is not read again, so that no
// Tag can keep the dialog from opening.
std::string ExpandColours(const std::string& tag, const std::vector<TemplatePaneRow>& panes,
                          std::optional<std::int32_t> popupColor)
{
    std::string out;
    for (std::size_t at = 0; at < tag.size(); ++at) {
        // The last character has no code after it, so a '%' at the very end is copied as text.
        const char code = at + 1 < tag.size() ? tag[at + 1] : '\0';
        if (tag[at] != '%' || code == '\0') {
            out += tag[at];
            continue;
        }
        if (code == 'D') {
            out += Colour(popupColor);
            // The marker takes up to three characters, counting the loop's own step: "%D1" is
            // consumed whole, and "%D" at the end of the Tag just up to the end.
            at += std::min<std::size_t>(2, tag.size() - at - 1);
            continue;
        }
        // These codes need a third character for the pane; "%A" at the end of the Tag falls
        // through and is copied. A pane that is not found gives a bare "&H" for A and B, and
        // nothing for C.
        if ((code == 'A' || code == 'B' || code == 'C') && at + 2 < tag.size()) {
            const TemplatePaneRow* pane = PaneAt(panes, tag[at + 2]);
            if (code == 'A')
                out += Colour(pane ? pane->NsrColor : std::nullopt);
            else if (code == 'B')
                out += Colour(pane ? pane->SrColor : std::nullopt);
            else if (pane)
                out += pane->Background;
            at += 2;
            continue;
        }
        out += tag[at];  // a pane marker, or no marker at all
    }
    return out;
}

// Null stays distinct from 0 here, since 0 is a valid colour; callers that want a number add
// value_or(0).
std::optional<std::int32_t> Long(Recordset& rs, const char* field)
{
    if (rs.Fields(field).IsNull())
        return std::nullopt;
    return rs.Fields(field).AsLong();
}

}  // namespace

TemplateLayout LayoutTemplate(const std::string& tag, const std::vector<TemplatePaneRow>& panes,
                              std::optional<std::int32_t> popupColor)
{
    TemplateLayout layout;
    layout.Plan = PlanPage(ExpandColours(tag, panes, popupColor));
    for (const auto& [number, plan] : layout.Plan.panes) {
        const TemplatePaneRow* shown = nullptr;
        // The master flag is tried over all rows before the index, so a flagged row wins wherever
        // it stands in the list.
        if (number == layout.Plan.masterPane) {
            // As on a page: the master template pane, else the pane of that index.
            for (const TemplatePaneRow& pane : panes)
                if (!shown && pane.Master)
                    shown = &pane;
            for (const TemplatePaneRow& pane : panes)
                if (!shown && pane.PageIndex == number)
                    shown = &pane;
        } else if (plan.topic.size() == 2 && plan.topic[0] == '%') {
            shown = PaneAt(panes, plan.topic[1]);
        }
        // A pane without a row gets no entry in PaneTypes, so readers must look it up with find.
        if (shown)
            layout.PaneTypes[number] = shown->Type;
    }
    return layout;
}

std::vector<TemplateLayout> ReadTemplateLayouts(ProjectDatabase& p)
{
    Database& db = *p.Db;
    std::optional<std::int32_t> popupColor;
    {
        Recordset rs = db.OpenRecordset("SELECT [Popup BackColor] FROM [" + std::string(kProjectInfoTable) + "]",
                                        dbOpenSnapshot, dbForwardOnly);
        // Without a row the popup colour stays unset, and "%D" expands to a bare "&H".
        if (!rs.Eof())
            popupColor = Long(rs, "Popup BackColor");
    }
    std::map<std::int32_t, std::vector<TemplatePaneRow>> panesOf;
    {
        Recordset rs = db.OpenRecordset("SELECT * FROM [" + std::string(kTemplatePanesTable) +
                                            "] ORDER BY [Template ID], [Pane Info ID]",
                                        dbOpenSnapshot, dbForwardOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            const std::int32_t templateId = Long(rs, "Template ID").value_or(0);
            std::vector<TemplatePaneRow>& panes = panesOf[templateId];
            TemplatePaneRow pane;
            // The index is counted, not read: the first row of a template gets 1, the next 2. This
            // relies on the query's order by Pane Info ID; another order would tie the Tag's
            // markers to the wrong panes.
            pane.PageIndex = static_cast<int>(panes.size()) + 1;
            pane.Type = static_cast<int>(Long(rs, "Type").value_or(0));
            pane.Master = !rs.Fields("Is Master").IsNull() && rs.Fields("Is Master").AsBool();
            pane.NsrColor = Long(rs, "NSRColor");
            pane.SrColor = Long(rs, "SRColor");
            pane.Background = rs.Fields("BackGround Bitmap").IsNull() ? "" : rs.Fields("BackGround Bitmap").AsString();
            panes.push_back(std::move(pane));
        }
    }
    std::vector<TemplateLayout> layouts;
    Recordset rs = db.OpenRecordset("SELECT [Template ID], [Tag] FROM [" + std::string(kTemplatesTable) +
                                        "] ORDER BY [Template ID]",
                                    dbOpenSnapshot, dbForwardOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::int32_t templateId = rs.Fields("Template ID").AsLong();
        const std::string tag = rs.Fields("Tag").IsNull() ? "" : rs.Fields("Tag").AsString();
        // For a template without pane rows the lookup makes an empty list, so it still gets a
        // layout. LayoutTemplate does not know the id, which is why it is set afterwards.
        TemplateLayout layout = LayoutTemplate(tag, panesOf[templateId], popupColor);
        layout.TemplateId = templateId;
        layouts.push_back(std::move(layout));
    }
    return layouts;
}
