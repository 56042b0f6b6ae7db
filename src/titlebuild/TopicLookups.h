#pragma once
// The lookups of the topic generators and of the title project file, all on
// the project handed in. Queries are joined from fixed text and IDs
// written in decimal; each is closed before its routine returns. Lookups that
// seek set the cursor's index to "PrimaryKey" and leave it so. Engine errors
// reach the caller.
#include "platform/ui/Outcome.h"
#include "engine/Variant.h"
#include "project/OpenProject.h"

#include <cstdint>
#include <string>
#include <vector>

struct ProjectDatabase;

// The message of IsTopicSearchable for a topic that is not there.
inline constexpr const char* kTopicAssociationMessage = "Topic Association Error";

// The panes that show a topic, in the order the query on Panes by Topic ID
// gives them: the one query behind PageOfTopic, PagesShowingTopic and
// IsMasterPaneTopic, which the build reads once per topic.
struct TopicPanes {
    struct Row {
        Variant PaneId;
        Variant PageId;
    };
    std::vector<Row> Rows;
};
TopicPanes PanesOfTopic(ProjectDatabase& p, std::int32_t topicId);

// Page ID of the pane that shows the topic, judged by the count that the
// engine reports right after opening (the rows reached so far): a topic shown
// in several panes gives the page of its first pane row; 0 when none shows it.
std::int32_t PageOfTopic(ProjectDatabase& p, std::int32_t topicId);
std::int32_t PageOfTopic(const TopicPanes& panes);
// (page Title, Page ID), one item per pane that shows the topic.
NamedIdList PagesShowingTopic(ProjectDatabase& p, std::int32_t topicId);
NamedIdList PagesShowingTopic(ProjectDatabase& p, const TopicPanes& panes);
bool IsTopicInNoPane(ProjectDatabase& p, std::int32_t topicId);
bool IsTopicInNoPane(ProjectDatabase& p, const TopicPanes& panes);
// The page's Title, "" when there is no such page.
std::string PageTitle(ProjectDatabase& p, std::int32_t pageId);
// The page's Context String, "" when there is no such page.
std::string PageContextString(ProjectDatabase& p, std::int32_t pageId);
// The topic's Searchable; for a topic that is not there shows
// kTopicAssociationMessage (caption "Error") and raises 3021.
bool IsTopicSearchable(ProjectDatabase& p, const Notify& notify, std::int32_t topicId);
// The page's Browse Group ID; leaves the Page Instances cursor on the page.
std::int32_t BrowseGroupOfPage(ProjectDatabase& p, std::int32_t pageId);
// (Group Name, Group ID) of the page's search groups.
NamedIdList SearchGroupsOfPage(ProjectDatabase& p, std::int32_t pageId);
// Each search group ID of the page in decimal followed by ";".
std::string SearchGroupString(ProjectDatabase& p, std::int32_t pageId);
// For each keyword group in key order with keywords for the page: "|" (not
// for the first group of the table), its PXTag, ":", then each keyword and ";".
std::string KeywordString(ProjectDatabase& p, std::int32_t pageId);
// (Command, Page ID) of the page's entry commands.
NamedIdList EntryCommandsOfPage(ProjectDatabase& p, std::int32_t pageId);
// The Is Master of the pane's template pane.
bool IsMasterPane(ProjectDatabase& p, std::int32_t paneId);
// The Has Master Pane of the page's template; false when the page or its
// template is missing.
bool PageHasMasterPane(ProjectDatabase& p, std::int32_t pageId);

// The entry macro string's full form: ExpandPaneSubstitution of the page and
// its template, then ";" and each entry command.
std::string EntryMacroString(ProjectDatabase& p, const Notify& notify, std::int32_t pageId, std::int32_t templateId);
// "_" + browse group ID + ":" + position x 5 as "00000"; "" for group 0.
std::string BrowseEntry(std::int32_t browseGroupId, std::int64_t position);
// The browse entry (or "") followed by ";" and the search-group string when
// that is not empty.
std::string GroupList(ProjectDatabase& p, const std::string& browseEntry, std::int32_t pageId);
