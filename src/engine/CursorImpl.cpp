/*
 * Carries out the editing half of a record set, on top of the positions and stored values that a
 * derived cursor supplies. AddNew or Edit starts an edit, SetValue collects values in m_buffer,
 * and Update turns them into one INSERT or UPDATE, then passes the row to Written, whose bookmark
 * LastModified returns. No buffered value reaches the table before Update, so cancelling only has
 * to forget the buffer and the mode. SetValue and Update raise an error while no edit is pending.
 */
#include "engine/CursorImpl.h"

#include "engine/DaoErrors.h"
#include "platform/TextCase.h"

void RaiseNoCurrentRecord() { RaiseDaoError(ErrNoCurrentRecord, "No current record."); }

void RaiseNotSupported(const char* what)
{
    RaiseDaoError(ErrOperationNotSupported, std::string("Operation is not supported for this type of object: ") + what + ".");
}

// A cursor that does not override these three raises an error on their use rather than ignoring
// the call.
void CursorImpl::SetIndex(const std::string&) { RaiseNotSupported("Index"); }
std::string CursorImpl::Index() const { RaiseNotSupported("Index"); }
void CursorImpl::Seek(const std::string&, const std::vector<Variant>&) { RaiseNotSupported("Seek"); }

const std::string& CursorImpl::FieldName(int field) const
{
    CheckOpen();
    if (field < 0 || field >= FieldCount())
        RaiseDaoError(ErrItemNotFound, "Item not found in this collection: field " + std::to_string(field) + ".");
    return m_fields[static_cast<size_t>(field)].name;
}

int CursorImpl::FindField(const std::string& name) const
{
    // The first match wins when two fields have names that differ only in case.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (EqualsNoCase(m_fields[i].name, name))
            return static_cast<int>(i);
    return -1;
}

int CursorImpl::FieldIndex(const std::string& name) const
{
    CheckOpen();
    const int field = FindField(name);
    if (field >= 0)
        return field;
    RaiseDaoError(ErrItemNotFound, "Item not found in this collection: no field '" + name + "'.");
}

Variant CursorImpl::GetValue(int field)
{
    CheckOpen();
    // Called only for its range check, which the unchecked indexing below relies on.
    FieldName(field);
    const FieldDef& def = m_fields[static_cast<size_t>(field)];
    if (m_mode != EditMode::None) {
        // A value set during this edit hides the stored one. In Edit mode the fields not yet set
        // fall through to the current row.
        if (auto it = m_buffer.find(field); it != m_buffer.end())
            return VariantFromSql(it->second, def.kind);
        if (m_mode == EditMode::Add) {
            if (m_base && def.baseColumn >= 0) {
                const ColumnInfo& column = m_base->columns[static_cast<size_t>(def.baseColumn)];
                // The number was reserved by AddNew, so callers can read the new row's counter
                // before Update writes it.
                if (column.counter)
                    return VariantFromSql(SqlValue{m_newCounter}, def.kind);
                return VariantFromSql(column.defaultValue, def.kind);
            }
            return Variant();
        }
    }
    return VariantFromSql(ReadCurrent(field), def.kind);
}

void CursorImpl::SetValue(int field, const Variant& value)
{
    CheckOpen();
    FieldName(field);
    if (m_mode == EditMode::None)
        RaiseDaoError(ErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    const FieldDef& def = m_fields[static_cast<size_t>(field)];
    // Update indexes the base columns by baseColumn without checking, so a field that has none
    // must never get into m_buffer.
    if (!m_base || def.baseColumn < 0 || m_base->columns[static_cast<size_t>(def.baseColumn)].counter)
        RaiseDaoError(ErrFieldNotUpdatable, "Field '" + def.name + "' can't be updated.");
    m_buffer[field] = SqlForField(value, def.kind);
}

void CursorImpl::RequireWritable() const
{
    CheckOpen();
    if (!m_base)
        RaiseDaoError(ErrReadOnly, "Cannot update. Database or object is read-only.");
}

void CursorImpl::AddNew()
{
    RequireWritable();
    m_buffer.clear();
    m_newCounter = m_base->counterColumn >= 0 ? m_connection->ReserveCounter(*m_base) : 0;
    m_mode = EditMode::Add;
}

void CursorImpl::Edit()
{
    RequireWritable();
    // Read before anything changes: if there is no current row, the exception leaves an earlier
    // pending edit as it was.
    const std::int64_t rowId = CurrentRowId();
    m_buffer.clear();
    m_editRowId = rowId;
    m_mode = EditMode::Edit;
}

void CursorImpl::Update()
{
    CheckOpen();
    if (m_mode == EditMode::None)
        RaiseDaoError(ErrUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    // m_base is set here, since AddNew and Edit both pass RequireWritable before they set the
    // mode.
    const std::string table = QuoteIdentifier(m_base->name);
    std::vector<std::string> columns;
    std::vector<SqlValue> values;
    // Names and values are appended in step, so the nth "?" gets the nth column's value. With two
    // fields set and a counter, an insert ends in "VALUES (?, ?, ?)".
    for (const auto& [field, value] : m_buffer) {
        columns.push_back(QuoteIdentifier(m_base->columns[static_cast<size_t>(m_fields[static_cast<size_t>(field)].baseColumn)].name));
        values.push_back(value);
    }
    std::int64_t rowId = 0;
    if (m_mode == EditMode::Add) {
        if (m_base->counterColumn >= 0) {
            columns.push_back(QuoteIdentifier(m_base->columns[static_cast<size_t>(m_base->counterColumn)].name));
            values.push_back(SqlValue{m_newCounter});
        }
        std::string sql = "INSERT INTO " + table;
        if (columns.empty())
            sql += " DEFAULT VALUES";
        else {
            std::string names, marks;
            for (size_t i = 0; i < columns.size(); ++i) {
                names += (i ? ", " : "") + columns[i];
                marks += i ? ", ?" : "?";
            }
            sql += " (" + names + ") VALUES (" + marks + ")";
        }
        Statement s = m_connection->Prepare(sql);
        s.Bind(values);
        s.Step();
        rowId = m_connection->LastInsertRowId();
    } else {
        rowId = m_editRowId;
        // An Edit with no field set writes nothing, yet still ends the edit and updates
        // LastModified.
        if (!columns.empty()) {
            std::string sql = "UPDATE " + table + " SET ";
            for (size_t i = 0; i < columns.size(); ++i)
                sql += (i ? ", " : "") + columns[i] + " = ?";
            sql += " WHERE rowid = ?";
            values.push_back(SqlValue{rowId});
            Statement s = m_connection->Prepare(sql);
            s.Bind(values);
            s.Step();
            // The row was there at Edit; no row changed means its rowid has since gone from the
            // table.
            if (m_connection->Changes() == 0)
                RaiseDaoError(ErrRecordDeleted, "Record is deleted.");
        }
    }
    const bool added = m_mode == EditMode::Add;
    // Reached only when the write succeeded. After an exception above, the mode and buffer remain,
    // so the caller can call Update again or cancel.
    m_mode = EditMode::None;
    m_buffer.clear();
    m_lastModified = Written(rowId, added);
}

void CursorImpl::CancelUpdate()
{
    CheckOpen();
    CancelPending();
}

void CursorImpl::CancelPending()
{
    m_mode = EditMode::None;
    m_buffer.clear();
}

void CursorImpl::Delete()
{
    RequireWritable();
    CancelPending();
    const std::int64_t rowId = CurrentRowId();
    Statement s = m_connection->Prepare("DELETE FROM " + QuoteIdentifier(m_base->name) + " WHERE rowid = ?");
    s.Bind({SqlValue{rowId}});
    s.Step();
    Deleted();
}

RecordBookmark CursorImpl::LastModified() const
{
    CheckOpen();
    if (!m_lastModified)
        RaiseNoCurrentRecord();
    return *m_lastModified;
}

void CursorImpl::MarkClosed()
{
    // Closing runs once, while m_closed is still false; a second call skips it.
    if (!m_closed)
        Closing();
    m_closed = true;
    m_mode = EditMode::None;
    m_buffer.clear();
}

void CursorImpl::CheckOpen() const
{
    if (m_closed || !m_connection || !m_connection->IsOpen())
        RaiseDaoError(ErrObjectClosed, "Object invalid or no longer set.");
}
