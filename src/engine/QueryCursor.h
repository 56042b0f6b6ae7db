#pragma once
// Snapshots and dynasets: the rows a statement (or a whole table) gave when
// the record set opened. A snapshot holds copies of the values. A dynaset over
// a single table holds the rows' identifiers and reads their values live, and
// writes through to the table; a dynaset over anything else behaves as a
// read-only snapshot. RecordCount counts the rows reached so far. Private to
// the engine layer.
#include "engine/CursorImpl.h"

class QueryCursor : public CursorImpl {
public:
    enum class Kind { Snapshot, ForwardOnlySnapshot, Dynaset };

    // The source is a statement (translated from the callers' dialect) or a
    // table name (3078 when there is no such table).
    static std::shared_ptr<QueryCursor> Open(std::shared_ptr<Connection> connection, const std::string& source,
                                             Kind kind, const std::vector<Variant>& parameters);

    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    bool Bof() const override;
    bool Eof() const override;
    std::int32_t RecordCount() override;
    RecordBookmark Bookmark() override;
    void SetBookmark(const RecordBookmark& bookmark) override;
    void FindFirst(const std::string& criteria, const std::vector<Variant>& parameters) override;
    void FindNext(const std::string& criteria, const std::vector<Variant>& parameters) override;

protected:
    SqlValue ReadCurrent(int field) override;
    std::int64_t CurrentRowId() override;
    RecordBookmark Written(std::int64_t rowId, bool added) override;
    void Deleted() override;

private:
    explicit QueryCursor(std::shared_ptr<Connection> connection) : CursorImpl(std::move(connection)) {}

    bool OpenKeyset(const TranslatedSql& sql, const std::vector<Variant>& parameters);
    void OpenCopy(const TranslatedSql& sql, const std::vector<Variant>& parameters);
    long Count() const;
    // The values of a row's fields, kept until the next call; null when a
    // live row has been deleted.
    const std::vector<SqlValue>* RowValues(long row);
    void Reached(long row);
    void RequireRow() const;
    void Find(long from, const std::string& criteria, const std::vector<Variant>& parameters);

    bool m_forwardOnly = false;
    bool m_keyset = false;
    std::vector<std::vector<SqlValue>> m_rows;  // copies (snapshot)
    std::vector<std::int64_t> m_rowIds;         // base rows (dynaset over one table)
    std::vector<bool> m_deleted;
    std::string m_fetchSql;  // reads one base row's fields
    CachedStatement* m_fetch = nullptr;
    std::vector<SqlValue> m_row;  // the fields of row m_rowOf, read at m_rowStamp
    long m_rowOf = -1;
    std::uint64_t m_rowStamp = 0;
    long m_position = -1;    // -1 before the first row, Count() after the last
    long m_reached = 0;
    bool m_bof = true;
    bool m_eof = true;
};
