#pragma once
// Opening a title's project for the rest of the run, and its group lists.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Outcome.h"

struct ProjectDatabase;

// A counted list of (name, 32-bit ID) entries, in the order their rows were read.
struct NamedIdEntry {
    std::string Name;
    std::int32_t ID = 0;
};
struct NamedIdList {
    std::int16_t Count = 0;
    std::vector<NamedIdEntry> Entries;
};

// Appends an entry and counts it; raises 6 (overflow) past 32767 entries.
void AppendNamedId(NamedIdList& list, std::string name, std::int32_t id);

// The kinds of group, by the number the system gives each.
enum class GroupKind : int { Browse = 0, Search = 1, Keyword = 2 };
// Whether reading a group list advances the progress bar.
enum class GroupProgress { Quiet, StepEachRow };

// The groups of one kind as (Group Name, Group ID), read through the open
// project's cursor in its current order: Browse Groups, Search Groups or
// Keyword Groups; any other kind gives an empty list and moves no cursor.
// With StepEachRow, the progress bar advances by one after each row. Leaves
// the cursor past its last row. A Null Group Name reads as "". Engine
// failures reach the caller.
NamedIdList LoadGroupList(ProjectDatabase& p, GroupKind kind, GroupProgress progress);

// Opens basePath + ".PXA" in the default workspace into p, one table-type
// cursor per table, while the progress window counts the groups, pages and
// contents entries it walks; returns with the progress window still shown.
// A project already open in p is closed first. When any step fails: closes
// the progress window and gives the message "Error Opening Project " +
// basePath + "." (exclamation, OK, no caption of its own), followed by
// MissingTableText when the file lacks one of the tables, for the caller to
// show; cursors opened before the failure stay open until the caller closes
// the project (CloseProject). readOnly: opened for reading alone, without the
// lock file (Workspace::OpenDatabase).
Outcome OpenProject(ProjectDatabase& p, const std::string& basePath, bool readOnly = false);

// The reason for a missing table: The project has no table "<table>".
std::string MissingTableText(const std::string& table);
