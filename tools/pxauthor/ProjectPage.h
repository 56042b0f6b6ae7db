#pragma once
// A page of the open title as the title build will write it for the player:
// its entry macros made from its template's substitution string and its
// on-entry commands, what the player makes of them (PagePlan), and the
// Panes row that each pane of the plan shows. Reads only the page's own
// rows, whatever the size of the title.
#include "pagelayout/EntryMacros.h"

#include <cstdint>
#include <string>
#include <vector>

struct ProjectDatabase;

struct ProjectPane {
    int Number = 0;              // in the plan (PaneWindow, PaneTopic)
    std::int32_t PaneId = 0;
    int PageIndex = 0;
    int PaneType = 0;            // 1 a topic, 2 a media element
    std::string Name;
    std::int32_t TopicId = 0;    // 0: none
    std::string TopicText;       // the topic's RTF
    std::string Picture;         // a media pane's picture file (Windows path), "" for none
};

struct ProjectPage {
    std::int32_t PageId = 0;
    std::string Title;
    std::string EntryMacros;
    PagePlan Plan;
    std::vector<ProjectPane> Panes;     // the panes the plan shows, in pane number order
    std::vector<std::string> Problems;  // why the page cannot be planned as the build would
};

// The page (0 or a page that is not there: an empty one). titleFolder: the
// title's folder ("D:\Titles\"), where the pictures of panes without a
// media row are looked for.
ProjectPage ReadProjectPage(ProjectDatabase& p, std::int32_t pageId, const std::string& titleFolder);
