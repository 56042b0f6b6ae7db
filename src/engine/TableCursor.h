#pragma once
// The table-type record set: a live view of one table. The current row is
// held by its row identifier and its key in the current index; every move is
// a query relative to that key, and a field read fetches the stored row, so
// changes made by statements or other record sets are seen at once. The row
// fetched is kept for the next field reads only while nothing can have
// changed it (Connection::RowStamp). A move onto a row starts a walk, which
// the connection covers with one read transaction until the cursor moves past
// either end, seeks, finds, jumps to a bookmark or closes. The statements of
// the cursor's shapes are prepared once and kept. Private to the engine layer.
#include "engine/CursorImpl.h"

class TableCursor : public CursorImpl {
public:
    ~TableCursor() override;
    // Opens the table (3078 when there is none) on its first row in stored order.
    static std::shared_ptr<TableCursor> Open(std::shared_ptr<Connection> connection, const std::string& table);

    void MoveFirst() override;
    void MoveLast() override;
    void MoveNext() override;
    void MovePrevious() override;
    bool Bof() const override;
    bool Eof() const override;
    std::int32_t RecordCount() override;
    RecordBookmark Bookmark() override;
    void SetBookmark(const RecordBookmark& bookmark) override;
    void SetIndex(const std::string& name) override;
    std::string Index() const override;
    void Seek(const std::string& comparison, const std::vector<Variant>& keys) override;
    void FindFirst(const std::string& criteria, const std::vector<Variant>& parameters) override;
    void FindNext(const std::string& criteria, const std::vector<Variant>& parameters) override;

protected:
    SqlValue ReadCurrent(int field) override;
    std::int64_t CurrentRowId() override;
    RecordBookmark Written(std::int64_t rowId, bool added) override;
    void Deleted() override;
    void Closing() override;

private:
    enum class Position { Row, BeforeFirst, AfterLast, None, DeletedRow };
    struct Condition {
        std::string text;  // "" for every row
        std::vector<SqlValue> values;
    };

    explicit TableCursor(std::shared_ptr<Connection> connection) : CursorImpl(std::move(connection)) {}

    // The statements of the current index's order, prepared on first use.
    struct Shapes {
        CachedStatement* first[2] = {};  // the first row (ascending, descending)
        CachedStatement* byRowId = nullptr;
        // Seeks, by comparison ("=", ">=", ">", "<=", "<") and number of key values.
        std::map<std::pair<std::string, size_t>, CachedStatement*> seeks;
    };

    // Makes the first row in the current order (the last, descending) that
    // meets the condition current; false when there is none.
    bool FetchFirst(const Condition& condition, bool descending);
    // The same through a statement of the shapes, its values bound.
    bool FetchWith(CachedStatement* entry, const std::vector<SqlValue>& values);
    bool FetchFirstRow(bool descending);
    bool TakeRow(Statement& statement);
    bool FetchRowId(std::int64_t rowId);
    // The statement of a shape: the row id and the index key of the first row
    // in the order that meets the condition; with wholeRow every column after them.
    CachedStatement* Shape(CachedStatement*& slot, const std::string& where, bool descending, bool wholeRow = false);
    CachedStatement* Own(CachedStatement*& slot, const std::string& sql);
    void Walk(bool walking);
    // The walk's stream: the rows after the current one, read by stepping.
    bool StreamLive() const;
    bool StreamNext();
    void StopStream();
    void DropStream();
    // The rows after (before) the current key in the current order.
    Condition Beyond(bool after) const;
    Condition BeyondFrom(size_t column, bool after) const;
    std::string KeyColumns() const;
    std::string OrderBy(bool descending) const;
    std::string ColumnName(int column) const;
    bool RowExists(std::int64_t rowId);
    bool TableEmpty();
    void Step(bool forward);
    void RequireRow();

    std::optional<IndexInfo> m_index;
    std::uint64_t m_indexGeneration = 0;  // the schema generation when m_index was looked up
    Shapes m_shapes;
    CachedStatement* m_rowValues = nullptr;
    CachedStatement* m_exists = nullptr;
    CachedStatement* m_empty = nullptr;
    CachedStatement* m_count = nullptr;
    std::vector<SqlValue> m_row;  // the stored row last fetched
    std::int64_t m_rowOf = 0;
    std::uint64_t m_rowStamp = 0;
    bool m_walking = false;
    sqlite3_stmt* m_stream = nullptr;
    bool m_streamOn = false;          // standing on the current row
    std::uint64_t m_streamStamp = 0;
    Position m_position = Position::None;
    std::int64_t m_rowId = 0;
    std::vector<SqlValue> m_key;  // the current row's values of the index columns
    std::uint64_t m_keyStamp = 0;  // the row stamp when m_rowId and m_key were read
    bool m_bof = true;
    bool m_eof = true;
};
