/*
 * Opens a project database with a cursor on each listed table, then walks five of those cursors to
 * drive a progress bar. The bar is opened twice, first for the tables and then for the total of
 * rows to walk. Group lists come from the same walk, with a callback that collects each row.
 * Errors in the opening steps travel as exceptions until OpenProject turns them into an Outcome.
 */
#include "project/OpenProject.h"

#include "platform/RuntimeError.h"
#include "platform/ui/Progress.h"
#include "project/ProjectDatabase.h"
#include "platform/ui/Outcome.h"

namespace {

// A table of the eighteen that the file does not hold.
struct MissingTable {
    const char* name;
};

// Moves through every row from the first, stepping the bar once a row when asked.
template <typename OnRow>
void WalkRows(Recordset& cursor, bool step, OnRow onRow)
{
    // MoveFirst raises an error on an empty DAO recordset, so an empty table returns before it.
    if (CountRecords(cursor) <= 0)
        return;
    cursor.MoveFirst();
    while (!cursor.Eof()) {
        // The callback must leave the cursor on this row, or MoveNext would skip or repeat rows.
        onRow(cursor);
        cursor.MoveNext();
        if (step)
            StepProgress(1);
    }
}

void WalkRows(Recordset& cursor, bool step)
{
    WalkRows(cursor, step, [](Recordset&) {});
}

Recordset* GroupCursor(ProjectDatabase& p, GroupKind kind)
{
    switch (kind) {
    case GroupKind::Browse: return &p.BrowseGroups;
    case GroupKind::Search: return &p.SearchGroups;
    case GroupKind::Keyword: return &p.KeywordGroups;
    }
    return nullptr;
}

void OpenCursors(ProjectDatabase& p, const std::string& basePath, bool readOnly)
{
    p.Db = DefaultWorkspace().OpenDatabase(basePath + ".PXA", readOnly);

    OpenProgress(20);
    ShowProgressAction("Initializing Project Database");
    StepProgress(1);

    const size_t tables = std::size(kProjectTables);
    for (size_t i = 0; i < tables; ++i) {
        try {
            p.*kProjectTables[i].cursor = p.Db->OpenRecordset(kProjectTables[i].name, dbOpenTable);
        } catch (const RuntimeError& e) {
            // Only this error number becomes a MissingTable, which carries the table's name out to
            // OpenProject. That type does not derive from std::exception, so it needs a catch of
            // its own there.
            if (e.number() == ErrTableNotFound)
                throw MissingTable{kProjectTables[i].name};
            throw;
        }
        if (i + 1 < tables)
            StepProgress(1);
    }

    // The total must cover the same five tables that are walked below, since each row there takes
    // one step: 2, 3, 0, 10 and 5 rows give 20.
    std::int32_t rows = 0;
    for (Recordset* cursor : {&p.BrowseGroups, &p.SearchGroups, &p.KeywordGroups, &p.TableOfContents, &p.PageInstances})
        rows += CountRecords(*cursor);
    OpenProgress(rows);

    ShowProgressAction("Loading Browse Groups");
    // The returned list is dropped and the call serves to step the bar, yet a kind with more than
    // 32767 groups still fails the opening.
    LoadGroupList(p, GroupKind::Browse, GroupProgress::StepEachRow);
    ShowProgressAction("Loading Search Groups");
    LoadGroupList(p, GroupKind::Search, GroupProgress::StepEachRow);
    ShowProgressAction("Loading Keyword Groups");
    LoadGroupList(p, GroupKind::Keyword, GroupProgress::StepEachRow);
    ShowProgressAction("Loading Pages");
    WalkRows(p.PageInstances, true);
    ShowProgressAction("Loading Table of Contents");
    WalkRows(p.TableOfContents, true);
    ShowProgressAction("Loading Media Elements");
}

}  // namespace

void AppendNamedId(NamedIdList& list, std::string name, std::int32_t id)
{
    // Checked before the push, so a full list stays unchanged and Count keeps matching Entries.
    if (list.Count == INT16_MAX)
        RaiseDaoError(ErrOverflow, "Overflow: a list holds at most 32767 entries.");
    list.Entries.push_back({std::move(name), id});
    ++list.Count;
}

NamedIdList LoadGroupList(ProjectDatabase& p, GroupKind kind, GroupProgress progress)
{
    NamedIdList list;
    Recordset* cursor = GroupCursor(p, kind);
    if (!cursor)
        return list;
    WalkRows(*cursor, progress == GroupProgress::StepEachRow, [&list](Recordset& rs) {
        const Variant name = rs.Fields("Group Name");
        AppendNamedId(list, name.IsNull() ? std::string() : name.AsString(), rs.Fields("Group ID").AsLong());
    });
    return list;
}

std::string MissingTableText(const std::string& table)
{
    return "The project has no table \"" + table + "\".";
}

Outcome OpenProject(ProjectDatabase& p, const std::string& basePath, bool readOnly)
{
    // The old cursors are closed before a new database replaces the one they were opened from.
    CloseProject(p);
    try {
        OpenCursors(p, basePath, readOnly);
        return {};
    } catch (const MissingTable& missing) {
        // The database can fail to open before the bar is shown, so it is closed only when it is
        // up.
        if (CurrentProgressDisplay().IsShown())
            CloseProgress();
        return Outcome::Failed("Error Opening Project " + basePath + ". " + MissingTableText(missing.name), "");
    } catch (const std::exception&) {
        if (CurrentProgressDisplay().IsShown())
            CloseProgress();
        return Outcome::Failed("Error Opening Project " + basePath + ".", "");
    }
}
