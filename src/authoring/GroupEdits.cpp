/*
 * Adds a search group to the title as one edit: a blank or taken name is refused, otherwise the
 * next free number is worked out and a single row inserted. Both refusals return before the table
 * is watched, so they leave nothing recorded and nothing written.
 */
#include "authoring/GroupEdits.h"

#include "engine/Dao.h"
#include "project/ProjectDatabase.h"

NewSearchGroupCommand::NewSearchGroupCommand(std::string name) : EditCommand("New Search Group"), m_name(std::move(name)) {}

Outcome NewSearchGroupCommand::Edit(ProjectDatabase& p, ChangeRecorder& recorder)
{
    const std::string table = std::string("[") + kSearchGroupsTable + "]";
    if (m_name.find_first_not_of(" \t") == std::string::npos)
        return Outcome::Failed("A search group needs a name.", kTitleManagerCaption);
    // The name field compares without letter case.
    Recordset taken = p.Db->OpenRecordset("SELECT [Group ID] FROM " + table + " WHERE [Group Name] = ?", dbOpenSnapshot,
                                          dbForwardOnly, {m_name});
    const bool clash = !taken.Eof();
    taken.Close();
    if (clash)
        return Outcome::Failed("There is a search group named \"" + m_name + "\" already.", kTitleManagerCaption);
    Recordset top = p.Db->OpenRecordset("SELECT Max([Group ID]) AS [Top] FROM " + table, dbOpenSnapshot, dbForwardOnly);
    // Max over an empty table still gives a row, holding Null, so the first group becomes 1; after
    // a largest ID of 7 comes 8.
    m_groupId = (top.Eof() || top.Fields(0).IsNull() ? 0 : top.Fields(0).AsLong()) + 1;
    top.Close();
    recorder.Watch(kSearchGroupsTable);
    p.Db->Execute("INSERT INTO " + table + " ([Group ID], [Group Name]) VALUES (?, ?)", {m_groupId, m_name});
    return {};
}
