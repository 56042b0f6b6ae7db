#pragma once
// What the three kinds of record set share: their fields, the edit buffer of
// AddNew/Edit, writing rows to their table, NoMatch and LastModified. The
// table cursor and the query cursor supply positions and stored values.
// Private to the engine layer.
#include "engine/Recordset.h"
#include "engine/SqlValue.h"
#include "engine/SqliteConnection.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CursorImpl {
public:
    virtual ~CursorImpl() = default;

    // Positions
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    virtual void MoveNext() = 0;
    virtual void MovePrevious() = 0;
    virtual bool Bof() const = 0;
    virtual bool Eof() const = 0;
    virtual std::int32_t RecordCount() = 0;
    virtual RecordBookmark Bookmark() = 0;
    virtual void SetBookmark(const RecordBookmark& bookmark) = 0;
    virtual void SetIndex(const std::string& name);
    virtual std::string Index() const;
    virtual void Seek(const std::string& comparison, const std::vector<Variant>& keys);
    virtual void FindFirst(const std::string& criteria, const std::vector<Variant>& parameters) = 0;
    virtual void FindNext(const std::string& criteria, const std::vector<Variant>& parameters) = 0;
    bool NoMatch() const { return m_noMatch; }

    // Fields
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    const std::string& FieldName(int field) const;
    // The field of a name (case aside), or -1.
    int FindField(const std::string& name) const;
    // The same; 3265 when the record set has no field of that name.
    int FieldIndex(const std::string& name) const;
    Variant GetValue(int field);
    void SetValue(int field, const Variant& value);

    // Changes
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    RecordBookmark LastModified() const;

    void Close() { MarkClosed(); }
    void MarkClosed();
    // 3420 when the record set or its database is closed.
    void CheckOpen() const;

    struct FieldDef {
        std::string name;
        FieldKind kind = FieldKind::Any;
        int baseColumn = -1;  // the column of the base table it writes to; -1 when it cannot be written
    };

protected:
    enum class EditMode { None, Add, Edit };

    explicit CursorImpl(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

    // The stored value of a field of the current row; 3021 without one, 3167
    // when the row has been deleted.
    virtual SqlValue ReadCurrent(int field) = 0;
    // The row identifier of the current row in the base table (Edit, Delete).
    virtual std::int64_t CurrentRowId() = 0;
    // After a row has been written: the bookmark that LastModified gives.
    virtual RecordBookmark Written(std::int64_t rowId, bool added) = 0;
    virtual void Deleted() = 0;
    // Drops a pending AddNew/Edit (moving does so).
    void CancelPending();
    // When the record set closes (by itself or with its database).
    virtual void Closing() {}
    void RequireWritable() const;

    std::shared_ptr<Connection> m_connection;
    std::shared_ptr<const TableInfo> m_base;  // the table written to; null for a read-only set
    std::vector<FieldDef> m_fields;
    bool m_noMatch = false;
    bool m_closed = false;

private:
    EditMode m_mode = EditMode::None;
    std::map<int, SqlValue> m_buffer;  // fields set since AddNew/Edit
    std::int64_t m_newCounter = 0;
    std::int64_t m_editRowId = 0;
    std::optional<RecordBookmark> m_lastModified;
};

[[noreturn]] void RaiseNoCurrentRecord();
[[noreturn]] void RaiseNotSupported(const char* what);
