/*
 * Reads a page in two stages and then joins them. First the page row and its pane rows are read,
 * each pane row with the name under which the build would show it; then the entry macros are made
 * and planned. Each pane of the plan is matched to a row by that name, or by special rules for the
 * master pane, and the matches become the page's Panes. Trouble in making the macros ends up in
 * Problems instead of leaving the function as an exception.
 */
#include "ProjectPage.h"

#include "engine/Dao.h"
#include "pagelayout/EmbeddedWindow.h"
#include "platform/TextCase.h"
#include "project/ProjectDatabase.h"
#include "titlebuild/TopicLookups.h"

#include <exception>
#include <optional>

namespace {

// A null field reads as "" here and as 0 in Number, so an outer join without a match gives the
// same values as an unset column.
std::string Text(Recordset& rs, const char* field) { return rs.Fields(field).IsNull() ? "" : rs.Fields(field).AsString(); }
std::int32_t Number(Recordset& rs, const char* field) { return rs.Fields(field).IsNull() ? 0 : rs.Fields(field).AsLong(); }

// A file in a folder, whether or not the folder's text ends in "\\".
std::string InFolder(const std::string& folder, const std::string& file)
{
    return folder.empty() || folder.back() == '\\' ? folder + file : folder + "\\" + file;
}

struct PaneRow {
    ProjectPane Pane;
    std::string Shown;  // the context string the build gives what the pane shows
    bool Master = false;
};

}  // namespace

ProjectPage ReadProjectPage(ProjectDatabase& p, std::int32_t pageId, const std::string& titleFolder)
{
    ProjectPage page;
    if (pageId == 0)
        return page;
    Database& db = *p.Db;
    std::int32_t templateId = 0;
    {
        Recordset rs = db.OpenRecordset("SELECT [Title], [Template ID] FROM [Page Instances] WHERE [Page ID] = ?",
                                        dbOpenSnapshot, dbForwardOnly, {pageId});
        // PageId is set only after this test, so a caller can tell a page that was not found by
        // its 0.
        if (rs.Eof())
            return page;
        page.PageId = pageId;
        page.Title = Text(rs, "Title");
        templateId = Number(rs, "Template ID");
    }
    std::vector<PaneRow> rows;
    {
        // The outer joins keep a pane that lacks a topic, a template pane or a media element;
        // inner joins would drop it from the page. The order by page index also decides which row
        // wins when several match below.
        Recordset rs = db.OpenRecordset(
            "SELECT pa.[Pane ID] AS [Pane], pa.[Page Index] AS [Index], pa.[Pane Type] AS [Type], pa.[Name] AS [Name], "
            "pa.[Topic ID] AS [Topic], pa.[Media Element ID] AS [Media], pa.[EWString] AS [Window], t.[Context String] AS "
            "[Context], t.[Text] AS [Text], tp.[Is Master] AS [Master], m.[File Name] AS [File], m.[Path] AS [Path] FROM "
            "(([Panes] AS pa LEFT JOIN [Topics] AS t ON t.[Topic ID] = pa.[Topic ID]) LEFT JOIN [Template Panes] AS tp ON "
            "tp.[Pane Info ID] = pa.[Pane Info ID]) LEFT JOIN [Media Elements] AS m ON m.[ID] = pa.[Media Element ID] "
            "WHERE pa.[Page ID] = ? ORDER BY pa.[Page Index]",
            dbOpenSnapshot, dbForwardOnly, {pageId});
        for (; !rs.Eof(); rs.MoveNext()) {
            PaneRow row;
            ProjectPane& pane = row.Pane;
            pane.PaneId = Number(rs, "Pane");
            pane.PageIndex = Number(rs, "Index");
            pane.PaneType = Number(rs, "Type");
            pane.Name = Text(rs, "Name");
            pane.TopicId = Number(rs, "Topic");
            pane.TopicText = Text(rs, "Text");
            row.Master = !rs.Fields("Master").IsNull() && rs.Fields("Master").AsBool();
            // Pane 12 with media element 7 gets "__12_7", and without a media element "__12_0".
            if (pane.PaneType == 2) {
                // As the build names a media pane's placeholder; its picture by the media row, else by its string.
                row.Shown = "__" + std::to_string(pane.PaneId) + "_" + std::to_string(Number(rs, "Media"));
                const std::string file = Text(rs, "File");
                // A file name in the media row wins; the window string is tried only when there is
                // none. If both give nothing, Picture stays empty.
                if (!file.empty())
                    pane.Picture = InFolder(Text(rs, "Path"), file);
                else if (const std::string named = EmbeddedPictureName(Text(rs, "Window")); !named.empty())
                    pane.Picture = InFolder(titleFolder, named);
            } else {
                row.Shown = Text(rs, "Context");
            }
            rows.push_back(std::move(row));
        }
    }
    // The build's messages (a substitution that names a pane the page lacks) are the page's problems here.
    const Notify notify = [&page](const MessageRequest& m) { page.Problems.push_back(m.text); };
    // After an exception the macros are emptied, so that planning goes on with an empty string and
    // the caller still gets the title and the reason.
    try {
        page.EntryMacros = EntryMacroString(p, notify, pageId, templateId);
    } catch (const std::exception& e) {
        page.Problems.push_back(e.what());
        page.EntryMacros.clear();
    }
    page.Plan = PlanPage(page.EntryMacros);
    for (const auto& [number, plan] : page.Plan.panes) {
        const PaneRow* shown = nullptr;
        // Two passes give the master flag precedence over the index: with plan pane 1 as master, a
        // flagged row of index 3 is taken before an unflagged row of index 1. The test of shown
        // keeps the first match in each pass.
        if (number == page.Plan.masterPane) {
            // The master pane shows the page's own topic: its template pane's master, else the pane of that index.
            for (const PaneRow& row : rows)
                if (!shown && row.Master)
                    shown = &row;
            for (const PaneRow& row : rows)
                if (!shown && row.Pane.PageIndex == number)
                    shown = &row;
        } else if (!plan.topic.empty()) {
            for (const PaneRow& row : rows)
                if (!shown && EqualsNoCase(row.Shown, plan.topic))
                    shown = &row;
        }
        // A pane without a matching row is left out, so Panes can be shorter than the plan's list;
        // look panes up by Number, not by position.
        if (!shown)
            continue;
        // Copied, not moved out of rows, because two panes of the plan may show the same row.
        ProjectPane pane = shown->Pane;
        pane.Number = number;
        page.Panes.push_back(std::move(pane));
    }
    return page;
}
