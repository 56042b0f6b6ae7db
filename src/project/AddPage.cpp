/*
 * Adds a page row and then one pane row for each pane of its template. The page is saved first
 * because every pane row carries its Page ID, which is read back from the saved row. The
 * template's panes come through a separate read-only snapshot, so the project's own cursors are
 * used just for writing.
 */
#include "project/AddContent.h"

#include "project/ProjectDatabase.h"

std::int32_t AddPage(ProjectDatabase& p, const std::string& contextString, const std::string& title, std::int32_t templateId)
{
    Recordset& pages = p.PageInstances;
    pages.AddNew();
    // The counter already holds the new row's value.
    const std::string context =
        contextString.empty() ? "_P" + std::to_string(pages.Fields("Page ID").AsLong()) : contextString;
    // With Page ID 12 and both texts empty, the context string is "_P12" and the title "Untitled
    // Page _P12".
    pages.Fields("Context String") = context;
    pages.Fields("Title") = title.empty() ? "Untitled Page " + context : title;
    pages.Fields("Template ID") = templateId;
    pages.Update();
    // The saved row must be made current before its Page ID is read below.
    pages.Bookmark(pages.LastModified());
    const std::int32_t pageId = pages.Fields("Page ID").AsLong();

    // The sample pages expect the panes in the order the template setup made them.
    Recordset templatePanes = p.Db->OpenRecordset("SELECT * FROM [" + std::string(kTemplatePanesTable) +
                                                      "] WHERE ([Template ID]=" + std::to_string(templateId) +
                                                      ") ORDER BY [Pane Info ID]",
                                                  dbOpenSnapshot, dbForwardOnly);
    Recordset& panes = p.Panes;
    std::int16_t pageIndex = 0;
    for (; !templatePanes.Eof(); templatePanes.MoveNext()) {
        ++pageIndex;
        panes.AddNew();
        panes.Fields("Pane Type") = templatePanes.Fields("Type");
        panes.Fields("Page ID") = pageId;
        panes.Fields("Pane Info ID") = templatePanes.Fields("Pane Info ID");
        panes.Fields("Page Index") = pageIndex;
        panes.Fields("Name") = templatePanes.Fields("Default Name");
        panes.Update();
    }
    templatePanes.Close();
    return pageId;
}
