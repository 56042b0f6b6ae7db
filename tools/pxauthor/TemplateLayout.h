#pragma once
// A page template as the player would compose a page made from it, before
// there is such a page: its Tag with the colour markers expanded from the
// template's own panes, what the entry macros make of it, and which kind of
// pane each pane of that plan is. The New Page dialog draws it.
#include "pagelayout/EntryMacros.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProjectDatabase;

struct TemplatePaneRow {
    int PageIndex = 0;  // 1 for the template's first pane, counting up, as a new page's panes get it
    int Type = 0;       // 1 a text topic, 2 a picture
    bool Master = false;
    std::optional<std::int32_t> NsrColor;  // Null stays Null
    std::optional<std::int32_t> SrColor;
    std::string Background;
};

struct TemplateLayout {
    std::int32_t TemplateId = 0;
    PagePlan Plan;
    std::map<int, int> PaneTypes;  // by pane number of the plan: 1 text, 2 picture; missing: shows nothing of the page
};

// The layout of a template with that Tag and those panes. A pane marker (%1)
// stays in the text, so that PaneTopic(n,%1) names the template's pane 1.
TemplateLayout LayoutTemplate(const std::string& tag, const std::vector<TemplatePaneRow>& panes,
                              std::optional<std::int32_t> popupColor);

// Every template of the project, in Template ID order.
std::vector<TemplateLayout> ReadTemplateLayouts(ProjectDatabase& p);
