/*
 * Takes images of table rows before and after an edit and can put either set back. Watch has to
 * run before the edit, because it reads the old rows and notes each table's largest row id; Finish
 * runs after it, reads the same tables again and keeps the differences. The ChangeSet it gives is
 * all that ApplyChanges needs, with row ids as the link between old and new images.
 */
#include "authoring/RowChanges.h"

#include "engine/Database.h"

#include <algorithm>
#include <map>

namespace {

// Rows of a statement "SELECT rowid AS [Row Key], * FROM ..." as images; the
// columns are named from the first row set that has any.
std::vector<RowImage> ReadRows(Database& db, const std::string& sql, const std::vector<Variant>& parameters,
                               std::vector<std::string>* columns)
{
    std::vector<RowImage> rows;
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly, parameters);
    const int count = rs.FieldCount();
    if (columns && columns->empty())
        for (int i = 1; i < count; ++i)
            columns->push_back(rs.Fields(i).Name());
    for (; !rs.Eof(); rs.MoveNext()) {
        RowImage row;
        // Column 0 is the row id, so the table's own fields start at 1, as in the column names.
        row.RowId = rs.Fields(0).Value().AsDouble();
        for (int i = 1; i < count; ++i)
            row.Values.push_back(rs.Fields(i).Value());
        rows.push_back(std::move(row));
    }
    rs.Close();
    return rows;
}

std::string SelectRows(const std::string& table)
{
    return "SELECT rowid AS [Row Key], * FROM [" + table + "]";
}

}  // namespace

bool ChangeSet::Empty() const
{
    for (const TableChange& t : Tables)
        if (!t.Before.empty() || !t.After.empty())
            return false;
    return true;
}

// Finds the table's record or makes it on first use, with the largest row id as it stands then.
// The reference is good only until another table is added, which may move the vector's elements.
ChangeRecorder::Watched& ChangeRecorder::Entry(const std::string& table)
{
    for (Watched& w : m_tables)
        if (w.Table == table)
            return w;
    Watched w;
    w.Table = table;
    // The columns, even of an empty table.
    ReadRows(m_db, SelectRows(table) + " WHERE 1 = 0", {}, &w.Columns);
    // Max gives Null for an empty table; MaxRowId then stays 0, and Finish takes every row with a
    // positive id as added.
    Recordset top = m_db.OpenRecordset("SELECT Max(rowid) AS [Top] FROM [" + table + "]", dbOpenSnapshot, dbForwardOnly);
    if (!top.Eof() && !top.Fields(0).IsNull())
        w.MaxRowId = static_cast<std::int64_t>(top.Fields(0).Value().AsDouble());
    top.Close();
    m_tables.push_back(std::move(w));
    return m_tables.back();
}

void ChangeRecorder::Watch(const std::string& table, const std::string& where, const std::vector<Variant>& parameters)
{
    Watched& w = Entry(table);
    if (where.empty())
        return;
    // Conditions of several calls may overlap; the set of ids keeps the first image of a row and
    // drops repeats.
    for (RowImage& row : ReadRows(m_db, SelectRows(table) + " WHERE " + where, parameters, nullptr))
        if (w.RowIds.insert(row.RowId).second)
            w.Before.push_back(std::move(row));
}

ChangeSet ChangeRecorder::Finish()
{
    ChangeSet changes;
    for (Watched& w : m_tables) {
        TableChange t;
        t.Table = w.Table;
        t.Columns = w.Columns;
        // Keyed by row id, so added and changed rows end up in one ascending order.
        std::map<std::int64_t, RowImage> after;
        for (RowImage& row : ReadRows(m_db, SelectRows(w.Table) + " WHERE rowid > ?", {Variant(w.MaxRowId)},
                                      nullptr))
            after.emplace(row.RowId, std::move(row));
        for (const RowImage& before : w.Before) {
            std::vector<RowImage> now =
                ReadRows(m_db, SelectRows(w.Table) + " WHERE rowid = ?", {Variant(before.RowId)}, nullptr);
            if (now.empty())
                t.Before.push_back(before);  // deleted
            else if (!(now.front() == before)) {
                t.Before.push_back(before);
                after.emplace(now.front().RowId, std::move(now.front()));
            }
        }
        for (auto& [id, row] : after)
            t.After.push_back(std::move(row));
        if (!t.Before.empty() || !t.After.empty())
            changes.Tables.push_back(std::move(t));
    }
    return changes;
}

void ApplyChanges(Database& db, const ChangeSet& changes, bool after)
{
    for (const TableChange& t : changes.Tables) {
        const std::string table = "[" + t.Table + "]";
        // Rows of both images go first, so no insert meets one of them under its row id. If an
        // edit changed row 5 and added row 9, undo deletes 5 and 9 and inserts only the old 5.
        for (const auto* image : {&t.Before, &t.After})
            for (const RowImage& row : *image)
                db.Execute("DELETE * FROM " + table + " WHERE rowid = ?", {Variant(row.RowId)});
        std::string names = "rowid";
        std::string marks = "?";
        for (const std::string& column : t.Columns) {
            names += ", [" + column + "]";
            marks += ", ?";
        }
        const std::string insert = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
        for (const RowImage& row : after ? t.After : t.Before) {
            std::vector<Variant> values{Variant(row.RowId)};
            values.insert(values.end(), row.Values.begin(), row.Values.end());
            db.Execute(insert, values);
        }
    }
}
