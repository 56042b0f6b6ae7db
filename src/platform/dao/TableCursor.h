#pragma once
// The table-type record set: a live view of one table. The current row is
// held by its row identifier and its key in the current index; every move is
// a query relative to that key, and every field read fetches the stored
// value, so changes made by statements or other record sets are seen at once.
// Private to the engine layer.
#include "platform/dao/CursorImpl.h"

class TableCursor : public CursorImpl {
public:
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

private:
    enum class Position { Row, BeforeFirst, AfterLast, None, DeletedRow };
    struct Condition {
        std::string text;  // "" for every row
        std::vector<SqlValue> values;
    };

    explicit TableCursor(std::shared_ptr<Connection> connection) : CursorImpl(std::move(connection)) {}

    // Makes the first row in the current order (the last, descending) that
    // meets the condition current; false when there is none.
    bool FetchFirst(const Condition& condition, bool descending);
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
    Position m_position = Position::None;
    std::int64_t m_rowId = 0;
    std::vector<SqlValue> m_key;  // the current row's values of the index columns
    bool m_bof = true;
    bool m_eof = true;
};
