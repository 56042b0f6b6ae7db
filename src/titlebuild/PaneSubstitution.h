#pragma once
// Pane substitution: a page template's Tag, whose "%" markers name the panes
// of a page by position and the colours and bitmap of the template's panes,
// expanded for one page. Works on the project handed in.
//
// Markers: %1 to %9 the context string of what pane 1 to 9 shows (for a media
// pane "__" + Pane ID + "_" + Media Element ID); %A, %B, %C followed by a pane
// index the NSRColor and SRColor ("&H" + hexadecimal) and BackGround Bitmap
// of that pane's template pane; %D and any character "&H" + the Popup
// BackColor of the project. Any other "%" stays in the text.
#include "platform/ui/Outcome.h"
#include "engine/Recordset.h"

#include <cstdint>
#include <string>

struct ProjectDatabase;

// The two messages of the pane lookup (plain message boxes, no caption).
inline constexpr const char* kNoPaneMatchMessage = "Pane Substitution string error - no matches";
inline constexpr const char* kTooManyPanesMessage = "Pane Substitution string error - too many matches";

// How many markers one expansion replaces before it gives up: a replacement
// that brings its marker back (a topic whose context string is "%1") would
// otherwise never end.
inline constexpr int kMostPaneSubstitutions = 1000;

// The Tag of the template, "" when there is no such template or its Tag is
// Null. Sets the Templates cursor's index to "PrimaryKey".
std::string TemplateTag(ProjectDatabase& p, std::int32_t templateId);

// True when the pane's Pane Type is 2. Sets the Panes cursor's index to
// "PrimaryKey"; a pane that is not there raises 3021.
bool IsMediaPane(ProjectDatabase& p, std::int32_t paneId);

// The pane lookup: the Panes rows of the page whose Page Index is the index
// character, as a dynaset, moved to its last row; exactly one is expected.
// No row: shows kNoPaneMatchMessage and raises 3021 (so does an index that is
// not a digit). More than one: shows kTooManyPanesMessage and gives the set on
// its first row (firstRow) or its last.
Recordset PaneLookup(ProjectDatabase& p, const Notify& notify, std::int32_t pageId, char pageIndex, bool firstRow);

// The template's Tag with every marker replaced for the page, each search
// for the next marker starting again from the start of the text. Leaves the
// Topics cursor on the row where it found it (on no row when it stood on
// none), the Project Info cursor on its first row, and "PrimaryKey" chosen on
// the Template Panes, Topics, Media Elements, Templates and Panes cursors.
// Raises the engine's error for what it cannot read, and 5 after
// kMostPaneSubstitutions replacements.
std::string ExpandPaneSubstitution(ProjectDatabase& p, const Notify& notify, std::int32_t pageId, std::int32_t templateId);
