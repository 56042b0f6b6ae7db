#pragma once
// The topic generators: each topic of the open project written as an RTF file
// for the title compiler, and the placeholder file "__Pages.RTF" for the
// media panes, through the authoring library's topic routines. Values go to
// the library as Windows-1252 text.
#include "platform/ui/Outcome.h"
#include "titlebuild/TopicLookups.h"

#include <cstdint>
#include <string>

struct ProjectDatabase;

// The messages of the placeholder file's page walk (plain message boxes).
inline constexpr const char* kNoMasterPaneMessage =
    "Should never get here - all pages should have master pane - break and look !!!!";
inline constexpr const char* kPageWithoutPanesMessage = "??? Page with no panes ???";
// The start of the message for a failure while writing the placeholder file
// (caption "Error"); the error's text follows.
inline constexpr const char* kPlaceholderErrorMessage = "Error Creating Dummy RTF File. - ";

// buildDir + "\" + topic name + ".RTF". Raises 52 for a topic name that
// cannot be a file name (FileNameFault).
std::string TopicFileName(const std::string& buildDir, const std::string& topicName);

// Writes the file of a page topic (a topic that a master pane shows): the
// page's context string, title (when the topic is searchable), keyword
// string, entry macro string and group list. Leaves the Topics cursor on the
// topic's row. Raises the engine's error for what it cannot read (a page row
// that is missing) and 75 when the file cannot be written.
void WritePageTopicRtf(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, std::int32_t topicId);
// The same with the topic's panes as read already (PanesOfTopic).
void WritePageTopicRtf(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, std::int32_t topicId, const TopicPanes& panes);

// Writes the file of any other topic: its own context string, and for a topic
// that a pane shows "@" + that page's context string as entry macro string,
// with the page's title and search groups when the topic is searchable.
// Raises as WritePageTopicRtf does.
void WriteSecondaryTopicRtf(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, std::int32_t topicId);
void WriteSecondaryTopicRtf(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, std::int32_t topicId, const TopicPanes& panes);

// Writes every placeholder topic into the file: a page placeholder for each
// page whose master pane is a media pane, a media placeholder for each other
// media pane, a fallback placeholder (after kNoMasterPaneMessage) for each
// page whose template has no master pane. Any failure is shown as
// kPlaceholderErrorMessage + its text (caption "Error"); the placeholders
// written so far are kept, the file is closed and false is given.
bool WritePagesRtf(ProjectDatabase& p, const Notify& notify, const std::string& fileName);
