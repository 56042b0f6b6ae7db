#pragma once
// Record sets: the rows of a table or a query, one current row at a time, and
// their fields.
//
// Four forms, chosen by Database::OpenRecordset:
//   - table type (dbOpenTable, a table name): updatable; a live view of the
//     table, so rows that a statement (Execute) or another record set adds,
//     changes or deletes are seen at the next move or field read; rows come in
//     the order of the current index (Index), or in stored order while none
//     has been chosen; supports Index and Seek.
//   - snapshot (dbOpenSnapshot), optionally forward-only (dbForwardOnly): a
//     read-only copy of the rows as they were when it opened.
//   - dynaset (the default): the rows that matched when it opened, read live;
//     updatable when the statement reads a single table.
// Right after a snapshot or dynaset opens, RecordCount counts the rows reached
// so far: 0 when nothing matched, otherwise 1; after MoveLast it is the full
// count. A table-type set always gives the full count.
//
// Every failure raises RuntimeError: 3021 no current record (reading a field
// or the bookmark, Edit, Delete, a move past the end, MoveFirst/MoveLast on an
// empty set), 3265 no such field, 3800 no such index, 3019 Seek without an
// index, 3020 Update/field write without AddNew or Edit, 3027 writing through
// a read-only set, 3164 writing a counter, 3167 the current row was deleted,
// 3159 a bookmark that names no row, 3251 an operation the form does not
// offer, 3420 a closed record set or database; engine failures carry the
// engine's own text (3022 duplicate key, 3000 others).
#include "engine/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Record set types and options of OpenRecordset.
inline constexpr int dbOpenTable = 1;
inline constexpr int dbOpenDynaset = 2;
inline constexpr int dbOpenSnapshot = 4;
inline constexpr int dbOpenForwardOnly = 8;  // a forward-only snapshot
inline constexpr int dbForwardOnly = 256;    // option: a snapshot that only moves forward

// A position in one record set, read from Bookmark or LastModified and assigned
// back to the same set with Bookmark(...).
struct RecordBookmark {
    std::int64_t Value = 0;
    friend bool operator==(const RecordBookmark&, const RecordBookmark&) = default;
};

class CursorImpl;

// One field of a record set's current row (or of the row being added or
// edited). A Field stands for its value wherever a Variant is expected; a
// value assigned to it goes into the pending AddNew/Edit and is converted to
// the field's type (booleans stored as -1/0): rs.Fields("Has Menus") = true.
class Field {
public:
    std::string Name() const;
    // The value; 3021 with no current row.
    Variant Value() const;
    operator Variant() const { return Value(); }
    // Writes the value into the pending AddNew/Edit (3020 without one).
    Field& operator=(const Variant& value);
    // Assigning a field writes the other field's value, not the field itself.
    Field& operator=(const Field& other);
    Field(const Field&) = default;

    // Shorthands for Value().IsNull(), Value().AsString() and so on.
    bool IsNull() const { return Value().IsNull(); }
    bool AsBool() const { return Value().AsBool(); }
    std::uint8_t AsByte() const { return Value().AsByte(); }
    std::int16_t AsInteger() const { return Value().AsInteger(); }
    std::int32_t AsLong() const { return Value().AsLong(); }
    double AsDouble() const { return Value().AsDouble(); }
    std::string AsString() const { return Value().AsString(); }
    DateTime AsDate() const { return Value().AsDate(); }

private:
    friend class Recordset;
    Field(std::shared_ptr<CursorImpl> cursor, int index) : m_cursor(std::move(cursor)), m_index(index) {}
    std::shared_ptr<CursorImpl> m_cursor;
    int m_index;
};

// Note: the end-of-set and start-of-set tests are named Eof and Bof, because
// EOF is a macro of the C library.
class Recordset {
public:
    // A closed record set, to be assigned an open one.
    Recordset();
    ~Recordset();
    Recordset(Recordset&& other) noexcept;
    Recordset& operator=(Recordset&& other) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool IsOpen() const;

    // Table type only. Chooses the index whose order the rows follow and that
    // Seek searches: "PrimaryKey", or another index of the table by its name
    // ("Topic Name"). The current row stays current. 3800 for an unknown name.
    void Index(const std::string& name);
    // The chosen index's name, "" while none has been chosen.
    std::string Index() const;
    // Table type only. Finds the first row in index order whose key compares
    // to the key as asked ("=", ">=", ">", "<=", "<"; with "<" and "<=" the
    // last such row). Found: NoMatch() is false and the row is current; not
    // found: NoMatch() is true and there is no current row. Text keys compare
    // without regard to case. 3019 without a chosen index.
    void Seek(const std::string& comparison, const Variant& key);
    void Seek(const std::string& comparison, const std::vector<Variant>& keys);
    // Whether the last Seek or Find found nothing.
    bool NoMatch() const;
    // Makes the first row (FindNext: the next row after the current one) that
    // satisfies the criteria current, e.g. "[Context String] = 'Instructions'";
    // a "?" in the criteria takes the next of the parameters. Text compares
    // without regard to case. Nothing found: NoMatch() is true and the current
    // row stays. Not on forward-only snapshots (3251).
    void FindFirst(const std::string& criteria, const std::vector<Variant>& parameters = {});
    void FindNext(const std::string& criteria, const std::vector<Variant>& parameters = {});

    // Moving drops a pending AddNew or Edit. MoveFirst/MoveLast raise 3021 on
    // an empty set; MoveNext at Eof and MovePrevious at Bof raise 3021;
    // forward-only snapshots refuse MovePrevious and moving back to the first row (3251).
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    // Past the last row (also when the set is empty), before the first row.
    bool Eof() const;
    bool Bof() const;
    std::int32_t RecordCount() const;

    // Starts a new row: every field holds its default, the counter already
    // holds the value that the row will keep. Update saves it; the current row
    // stays the one that was current before AddNew (make the new one current
    // with Bookmark(LastModified())).
    void AddNew();
    // Starts changing the current row (3021 without one).
    void Edit();
    // Saves the pending AddNew or Edit.
    void Update();
    void CancelUpdate();
    // Deletes the current row; it stays "current" as a deleted row (3167 on
    // reading it) until the next move.
    void Delete();

    // The current row's bookmark (3021 without a current row; 3251 forward-only).
    RecordBookmark Bookmark() const;
    // Makes the row of the bookmark current (3159 when it names no row).
    void Bookmark(const RecordBookmark& bookmark);
    // The bookmark of the row last added or changed through this record set
    // (3021 when none has been).
    RecordBookmark LastModified() const;

    // A field by name (ignoring case; 3265 when there is none) or by position from 0.
    Field Fields(const std::string& name) const;
    Field Fields(int index) const;
    int FieldCount() const;

    // Closes the record set; Close of a closed one does nothing.
    void Close();

private:
    friend class Database;
    explicit Recordset(std::shared_ptr<CursorImpl> cursor);
    CursorImpl& Cursor() const;
    std::shared_ptr<CursorImpl> m_cursor;
};
