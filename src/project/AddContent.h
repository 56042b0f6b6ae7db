#pragma once
// Adding pages, topics and media elements to a project.
//
// Each add saves its row through the table's cursor and makes it that
// cursor's current row (its bookmark from LastModified) before reading the
// key it gives. Engine failures reach the caller.
#include <cstdint>
#include <string>

struct ProjectDatabase;

// AddTopic's refusals.
inline constexpr std::int32_t kContextStringTaken = -1;
inline constexpr std::int32_t kTopicNameTaken = -2;

// Adds a page made from the template and one Panes row per pane of the
// template, in Pane Info ID order (Page Index 1, 2, ...; Pane Type, Pane Info
// ID and Name from the template pane). An empty context string becomes "_P"
// + the new Page ID; an empty title "Untitled Page " + the context string.
// Gives the Page ID. Afterwards the Panes cursor's last-modified row is the
// page's last pane (unchanged when the template has none). The context
// string is not checked.
std::int32_t AddPage(ProjectDatabase& p, const std::string& contextString, const std::string& title, std::int32_t templateId);

// Adds a topic of Type 1 and gives its Topic ID; gives kContextStringTaken
// (tested first) or kTopicNameTaken and adds nothing when either is in use.
std::int32_t AddTopic(ProjectDatabase& p, const std::string& topicName, const std::string& contextString, bool searchable,
                      const std::string& text, std::int32_t nsrPosition);

// Adds a media element and gives its ID; MCI is true for names ending in
// ".AVI" or ".WAV" in any letter case.
std::int32_t AddMediaElement(ProjectDatabase& p, const std::string& path, const std::string& fileName, bool inBaggage);

// True when no topic has the name. Seeks through the index "Topic Name" of
// the Topics cursor, which stays where the seek left it, with "PrimaryKey"
// chosen again.
bool IsTopicNameFree(ProjectDatabase& p, const std::string& topicName);

// True when neither a topic nor a page has the context string, letter case
// aside. The text is compared as a bound value; no cursor of the project moves.
bool IsContextStringFree(ProjectDatabase& p, const std::string& contextString);

// A context string made from a text: its letters, digits and "_", then a
// number when that is taken ("CopperKettle", "CopperKettle2", ...); also
// free as a topic name. Empty when the text has none of those characters.
std::string FreeContextString(ProjectDatabase& p, const std::string& text);
