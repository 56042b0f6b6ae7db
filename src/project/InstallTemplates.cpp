/*
 * Stores parsed template definitions as rows of two linked tables: a parent row goes in first, its
 * ID is read back, and the pane rows then carry that ID.
 */
#include "project/InstallTemplates.h"

#include "project/ProjectDatabase.h"
#include "settings/WizardSettings.h"

std::int32_t CreateTemplate(ProjectDatabase& p, const TemplateDef& definition)
{
    Recordset& templates = p.Templates;
    templates.AddNew();
    templates.Fields("Name") = definition.Name;
    templates.Fields("Panes") = static_cast<std::int32_t>(definition.Panes.size());
    templates.Fields("Bitmap") = definition.Bitmap;
    templates.Fields("Tag") = definition.Tag;
    templates.Fields("Has Master Pane") = definition.HasMasterPane;
    templates.Update();
    // In DAO, Update after AddNew returns to the row that was current before, so the cursor must
    // be moved to the new row before its Template ID is read.
    templates.Bookmark(templates.LastModified());
    const std::int32_t templateId = templates.Fields("Template ID").AsLong();

    Recordset& panes = p.TemplatePanes;
    // A definition with no panes adds no rows here and has 0 stored in Panes.
    for (const PaneDef& pane : definition.Panes) {
        panes.AddNew();
        panes.Fields("Template ID") = templateId;
        panes.Fields("Bitmap") = pane.Bitmap;
        panes.Fields("Default Name") = pane.DefaultName;
        panes.Fields("Type") = pane.Type;
        panes.Fields("Is Master") = pane.IsMaster;
        panes.Fields("Project Wide ID") = pane.ProjectWideID;
        panes.Update();
    }
    return templateId;
}

void InstallTemplates(ProjectDatabase& p, const WizardSettings& s)
{
    // All definitions are read before any row is added, so a faulty file adds nothing.
    const std::vector<TemplateDef> definitions = ReadConfigFile(s.WizardDir + "\\" + ConfigFileName);
    for (const TemplateDef& definition : definitions)
        CreateTemplate(p, definition);
}
