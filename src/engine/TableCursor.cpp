/*
 * Keeps a place in one table as a row identifier plus that row's key values in the chosen index,
 * and turns each move, seek or find into a query relative to them. Forward moves try to step one
 * standing SQLite statement, while other moves run single-row queries that pass through TakeRow,
 * which stores the new place. Row stamps from the connection decide whether the standing
 * statement, the stored key and the kept fields may still be used; a stamp of 0 rules out all
 * three. A change of order clears the statements built for the old one, and the end of a walk is
 * reported to the connection once.
 */
#include "engine/TableCursor.h"

#include "engine/DaoErrors.h"

#include <sqlite3.h>

// Starts without an index, so the order is by rowid. Each field keeps the position of its column
// in the table, which ReadCurrent later uses as an offset. Finding the first row starts no walk
// here; only the Move methods do that.
std::shared_ptr<TableCursor> TableCursor::Open(std::shared_ptr<Connection> connection, const std::string& table)
{
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<TableCursor> cursor(new TableCursor(connection));
    cursor->m_base = connection->Table(table);
    for (size_t i = 0; i < cursor->m_base->columns.size(); ++i) {
        const ColumnInfo& column = cursor->m_base->columns[i];
        cursor->m_fields.push_back(FieldDef{column.name, column.kind, static_cast<int>(i)});
    }
    // Both flags start as true, so an empty table needs only its position set and reports both
    // ends at once.
    if (cursor->FetchFirstRow(false))
        cursor->m_bof = cursor->m_eof = false;
    else
        cursor->m_position = Position::AfterLast;
    return cursor;
}

// Closing does the same two steps. Running both is harmless, since DropStream clears the pointer
// and Walk ignores a state it already has.
TableCursor::~TableCursor()
{
    DropStream();
    Walk(false);
}

void TableCursor::Closing()
{
    DropStream();
    Walk(false);
}

// The stream may be stepped or read only while it stands on the current row and the stamp is the
// nonzero one noted at its last step. A deleted current row also fails this test, so the next move
// restarts from the stored key.
bool TableCursor::StreamLive() const
{
    const std::uint64_t stamp = m_connection->RowStamp();
    return m_streamOn && m_position == Position::Row && stamp != 0 && stamp == m_streamStamp;
}

// Resets the statement but keeps it prepared, so StreamNext can bind a new starting key to it.
// While m_streamOn is false the statement is always in the reset state, which SQLite requires
// before new values are bound.
void TableCursor::StopStream()
{
    if (!m_streamOn)
        return;
    sqlite3_reset(m_stream);
    m_connection->RemoveStream(m_stream);
    m_streamOn = false;
}

// Needed when the order changes, because the stream's SQL names the index columns, and when the
// cursor ends. The next StreamNext prepares a new statement.
void TableCursor::DropStream()
{
    StopStream();
    if (m_stream) {
        if (m_connection->IsOpen())
            m_connection->RemoveStream(m_stream);
        sqlite3_finalize(m_stream);
        m_stream = nullptr;
    }
}

// Forward from a key without Nulls, the key and the row identifier compare as
// one row value, which SQLite answers from the index; the statement then
// stays standing on the row, and the next moves of the walk only step it.
bool TableCursor::StreamNext()
{
    // Restarts from m_key and m_rowId. For an index on A and B the condition is (A, B, rowid) >
    // (?, ?, ?), bound to the two key values and then the row identifier; without an index it is
    // just (rowid) > (?).
    if (!StreamLive()) {
        StopStream();
        if (!m_stream) {
            std::string columns, marks;
            if (m_index)
                for (int column : m_index->columns) {
                    columns += ColumnName(column) + ", ";
                    marks += "?, ";
                }
            m_stream = m_connection->PrepareOwn("SELECT rowid" + KeyColumns() + ", * FROM " + QuoteIdentifier(m_base->name) +
                                                " WHERE (" + columns + "rowid) > (" + marks + "?)" + OrderBy(false));
        }
        sqlite3_clear_bindings(m_stream);
        int slot = 1;
        for (const SqlValue& k : m_key)
            BindValue(m_stream, slot++, k);
        BindValue(m_stream, slot, SqlValue{m_rowId});
    }
    m_connection->BeforeStep(true);
    const int rc = sqlite3_step(m_stream);
    // The stored row identifier and key are left as they were. SQLITE_DONE is the plain end of the
    // rows; any other code goes to the connection's Fail.
    if (rc != SQLITE_ROW) {
        sqlite3_reset(m_stream);
        m_connection->RemoveStream(m_stream);
        m_streamOn = false;
        if (rc != SQLITE_DONE)
            m_connection->Fail(rc);
        return false;
    }
    // The columns are the rowid, then the index key, then all fields of the table. With two key
    // columns the fields therefore start at column 3, the layout ReadCurrent counts on.
    m_rowId = sqlite3_column_int64(m_stream, 0);
    const size_t keys = m_index ? m_index->columns.size() : 0;
    m_key.clear();
    for (size_t i = 0; i < keys; ++i)
        m_key.push_back(ColumnValue(m_stream, static_cast<int>(i + 1)));
    m_position = Position::Row;
    m_streamStamp = m_keyStamp = m_connection->RowStamp();
    if (m_streamStamp == 0) {
        // No transaction holds the file: the statement may not stay standing.
        sqlite3_reset(m_stream);
        m_streamOn = false;
    } else {
        m_streamOn = true;
        m_connection->AddStream(m_stream);
    }
    return true;
}

// Tells the connection only about changes of state, so starts and ends stay paired: ten MoveNext
// calls in a row report one start.
void TableCursor::Walk(bool walking)
{
    if (walking == m_walking)
        return;
    m_walking = walking;
    if (walking)
        m_connection->WalkStarted();
    else
        m_connection->WalkEnded();
}

// For statements that do not depend on the index order. Their slots are filled once and survive
// SetIndex, unlike those in m_shapes.
CachedStatement* TableCursor::Own(CachedStatement*& slot, const std::string& sql)
{
    if (!slot)
        slot = m_connection->Entry(sql);
    return slot;
}

// Once the slot is filled the other arguments are ignored, so a slot must always be used with the
// same condition, direction and width. The index columns are part of the text, which is why
// SetIndex empties m_shapes when the order changes.
CachedStatement* TableCursor::Shape(CachedStatement*& slot, const std::string& where, bool descending, bool wholeRow)
{
    if (!slot) {
        std::string sql = "SELECT rowid" + KeyColumns() + (wholeRow ? ", *" : "") + " FROM " + QuoteIdentifier(m_base->name);
        if (!where.empty())
            sql += " WHERE " + where;
        slot = m_connection->Entry(sql + OrderBy(descending) + " LIMIT 1");
    }
    return slot;
}

// The stepped statement's row (its row id, then the index key, then, for a
// statement that reads them, the row's fields) becomes current.
bool TableCursor::TakeRow(Statement& s)
{
    m_rowId = s.Column(0).Int();
    const int keys = m_index ? static_cast<int>(m_index->columns.size()) : 0;
    m_key.clear();
    for (int i = 1; i <= keys; ++i)
        m_key.push_back(s.Column(i));
    m_position = Position::Row;
    m_keyStamp = m_connection->RowStamp();
    // More columns than the rowid and the keys means that the statement was built with wholeRow.
    // With a stamp of 0 nothing could later show that the fields are still current, so they are
    // not kept.
    if (s.ColumnCount() > 1 + keys && m_keyStamp != 0) {
        // The fields come along: the reads that follow need no statement of their own.
        m_row.clear();
        for (int i = 1 + keys; i < s.ColumnCount(); ++i)
            m_row.push_back(s.Column(i));
        m_rowOf = m_rowId;
        m_rowStamp = m_keyStamp;
    }
    return true;
}

// The stream is stopped first because it would otherwise stand on a row that is no longer current.
// When no row is found, the position, row identifier and key stay unchanged, and the caller
// decides what that means.
bool TableCursor::FetchWith(CachedStatement* entry, const std::vector<SqlValue>& values)
{
    StopStream();
    Statement s = m_connection->Borrow(entry);
    s.Bind(values);
    return s.Step() && TakeRow(s);
}

bool TableCursor::FetchFirstRow(bool descending)
{
    return FetchWith(Shape(m_shapes.first[descending ? 1 : 0], "", descending), {});
}

// Also serves to read the key of the current row again, after an edit or a change of index.
bool TableCursor::FetchRowId(std::int64_t rowId)
{
    return FetchWith(Shape(m_shapes.byRowId, "rowid = ?", false), {SqlValue{rowId}});
}

std::string TableCursor::ColumnName(int column) const
{
    return QuoteIdentifier(m_base->columns[static_cast<size_t>(column)].name);
}

// Begins with a comma because it follows "SELECT rowid"; without an index it is empty.
std::string TableCursor::KeyColumns() const
{
    std::string text;
    if (m_index)
        for (int column : m_index->columns)
            text += ", " + ColumnName(column);
    return text;
}

// The closing rowid settles ties between equal keys, so each row has one definite place and a move
// neither skips nor repeats duplicates. Every column gets the same direction, which makes the
// descending order the exact reverse.
std::string TableCursor::OrderBy(bool descending) const
{
    const char* direction = descending ? " DESC" : "";
    std::string text = " ORDER BY ";
    if (m_index)
        for (int column : m_index->columns)
            text += ColumnName(column) + direction + ", ";
    return text + "rowid" + direction;
}

// For conditions whose text varies with Nulls in the key or with the caller's criteria, so no slot
// is used. If no row meets the condition, the current row stays.
bool TableCursor::FetchFirst(const Condition& condition, bool descending)
{
    StopStream();
    std::string sql = "SELECT rowid" + KeyColumns() + " FROM " + QuoteIdentifier(m_base->name);
    if (!condition.text.empty())
        sql += " WHERE " + condition.text;
    sql += OrderBy(descending) + " LIMIT 1";
    Statement s = m_connection->Prepare(sql);
    s.Bind(condition.values);
    return s.Step() && TakeRow(s);
}

// Rows after the key (k1, ..., kn, rowid) in ascending order, written so that
// Null key values (which sort first) compare as the order has them.
TableCursor::Condition TableCursor::BeyondFrom(size_t i, bool after) const
{
    // Builds the condition from column i onward, ending with the rowid. With an index on A and B,
    // key (5, Null) and rowid 9, the text for later rows is ((A = ? AND ((B IS NULL AND rowid > ?)
    // OR B IS NOT NULL)) OR A > ?), with the values 5, 9, 5.
    const size_t n = m_index ? m_index->columns.size() : 0;
    if (i == n)
        return Condition{after ? "rowid > ?" : "rowid < ?", {SqlValue{m_rowId}}};
    const std::string c = ColumnName(m_index->columns[i]);
    const Condition rest = BeyondFrom(i + 1, after);
    const SqlValue& k = m_key[i];
    Condition out;
    // Nothing sorts before Null, so going backward only rows that are also Null here can qualify,
    // decided by the remaining columns.
    if (k.IsNull()) {
        out.text = after ? "((" + c + " IS NULL AND " + rest.text + ") OR " + c + " IS NOT NULL)"
                         : "(" + c + " IS NULL AND " + rest.text + ")";
        out.values = rest.values;
    } else {
        // In SQL a comparison with Null is not true, so going backward the Null rows, which sort
        // before k, must be named separately. The key value is bound twice, before and after the
        // values of the inner condition, to match the order of the question marks.
        out.text = "((" + c + " = ? AND " + rest.text + ") OR " + c + (after ? " > ?)" : " < ? OR " + c + " IS NULL)");
        out.values.push_back(k);
        out.values.insert(out.values.end(), rest.values.begin(), rest.values.end());
        out.values.push_back(k);
    }
    return out;
}

TableCursor::Condition TableCursor::Beyond(bool after) const { return BeyondFrom(0, after); }

// Looks in the table itself and leaves the cursor's position alone.
bool TableCursor::RowExists(std::int64_t rowId)
{
    Statement s = m_connection->Borrow(Own(m_exists, "SELECT 1 FROM " + QuoteIdentifier(m_base->name) + " WHERE rowid = ?"));
    s.Bind({SqlValue{rowId}});
    return s.Step();
}

bool TableCursor::TableEmpty()
{
    Statement s = m_connection->Borrow(Own(m_empty, "SELECT 1 FROM " + QuoteIdentifier(m_base->name) + " LIMIT 1"));
    return !s.Step();
}

// A deleted row keeps its identifier and key, so a move from it goes to the neighbour of the place
// where it stood. Moving past an end leaves the cursor there: a further move in the same direction
// raises, while the opposite move fetches the row at that end.
void TableCursor::Step(bool forward)
{
    CheckOpen();
    CancelPending();
    bool found = false;
    switch (m_position) {
    case Position::Row:
    case Position::DeletedRow: {
        // Forward from a key without Nulls, the key and the row identifier
        // compare as one row value, which SQLite answers from the index.
        bool anyNull = false;
        // A row-value comparison with a Null in it can yield Null and lose rows, so such keys take
        // the longer condition from Beyond. Backward moves use that condition too, with the order
        // reversed so that the nearest earlier row comes first.
        for (const SqlValue& k : m_key)
            anyNull = anyNull || k.IsNull();
        if (forward && !anyNull) {
            found = StreamNext();
        } else
            found = FetchFirst(Beyond(forward), !forward);
        break;
    }
    case Position::BeforeFirst:
        if (!forward)
            RaiseNoCurrentRecord();
        found = FetchFirstRow(false);
        break;
    case Position::AfterLast:
        if (forward)
            RaiseNoCurrentRecord();
        found = FetchFirstRow(true);
        break;
    case Position::None: RaiseNoCurrentRecord();
    }
    if (found) {
        m_bof = m_eof = false;
        Walk(true);
        return;
    }
    Walk(false);
    m_position = forward ? Position::AfterLast : Position::BeforeFirst;
    (forward ? m_eof : m_bof) = true;
    // A table that has lost its last row reports both ends, whichever way the move went.
    if (TableEmpty())
        m_bof = m_eof = true;
}

void TableCursor::MoveNext() { Step(true); }
void TableCursor::MovePrevious() { Step(false); }

void TableCursor::MoveFirst()
{
    CheckOpen();
    CancelPending();
    if (FetchFirstRow(false)) {
        m_bof = m_eof = false;
        Walk(true);
        return;
    }
    // The state is set before the error is raised, so a caller that catches it finds a cursor with
    // both ends true and no current row.
    Walk(false);
    m_position = Position::AfterLast;
    m_bof = m_eof = true;
    RaiseNoCurrentRecord();
}

void TableCursor::MoveLast()
{
    CheckOpen();
    CancelPending();
    if (FetchFirstRow(true)) {
        m_bof = m_eof = false;
        Walk(true);
        return;
    }
    Walk(false);
    m_position = Position::AfterLast;
    m_bof = m_eof = true;
    RaiseNoCurrentRecord();
}

bool TableCursor::Bof() const
{
    CheckOpen();
    return m_bof;
}

bool TableCursor::Eof() const
{
    CheckOpen();
    return m_eof;
}

std::int32_t TableCursor::RecordCount()
{
    CheckOpen();
    // count(*) without grouping gives one row even for an empty table, so the column can be read
    // straight after the step.
    Statement s = m_connection->Borrow(Own(m_count, "SELECT count(*) FROM " + QuoteIdentifier(m_base->name)));
    s.Step();
    return static_cast<std::int32_t>(s.Column(0).Int());
}

// Judges by the cursor's own position only. A row deleted by another statement still passes, so
// Bookmark and CurrentRowId also ask RowExists.
void TableCursor::RequireRow()
{
    CheckOpen();
    if (m_position == Position::DeletedRow)
        RaiseDaoError(ErrRecordDeleted, "Record is deleted.");
    if (m_position != Position::Row)
        RaiseNoCurrentRecord();
}

RecordBookmark TableCursor::Bookmark()
{
    RequireRow();
    if (!RowExists(m_rowId))
        RaiseDaoError(ErrRecordDeleted, "Record is deleted.");
    return RecordBookmark{m_rowId};
}

// A bookmark is a plain row identifier, so it stays usable after a change of index; the key is
// read in the order now in force. If the row is gone, the error leaves the former current row in
// place, though pending work is cancelled and the walk has ended.
void TableCursor::SetBookmark(const RecordBookmark& bookmark)
{
    CheckOpen();
    CancelPending();
    Walk(false);
    if (!FetchRowId(bookmark.Value))
        RaiseDaoError(ErrNotABookmark, "Not a valid bookmark.");
    m_bof = m_eof = false;
}

void TableCursor::SetIndex(const std::string& name)
{
    CheckOpen();
    CancelPending();
    // The index in force, chosen again by the same name while the schema
    // stays as it was, needs no looking up.
    std::optional<IndexInfo> index;
    if (m_index && m_index->name == name && m_indexGeneration == m_connection->SchemaGeneration())
        index = m_index;
    else
        index = m_connection->FindIndex(*m_base, name);
    if (!index)
        RaiseDaoError(ErrNotAnIndex, "'" + name + "' isn't an index in the table '" + m_base->name + "'.");
    m_indexGeneration = m_connection->SchemaGeneration();
    // The statements of a walk or a seek depend only on the order: choosing
    // the order already in force keeps them prepared.
    bool sameOrder = false;
    // The columns are compared as well as the name, since an index can be dropped and made again
    // under the same name over other columns.
    if (!m_index || m_index->name != index->name || m_index->columns != index->columns) {
        m_index = std::move(index);
        m_shapes = Shapes{};
        DropStream();
    } else {
        StopStream();
        sameOrder = true;
    }
    Walk(false);
    // The current row stays current; its key in the new order is read anew,
    // unless the order is the same and nothing can have changed the row since
    // its key was read.
    const std::uint64_t stamp = m_connection->RowStamp();
    // A row that can no longer be found leaves no position. A deleted row has no values to form a
    // key in the new order, so its place is given up too. The positions before the first and after
    // the last row stay valid in any order.
    if (m_position == Position::Row) {
        if (!(sameOrder && stamp != 0 && stamp == m_keyStamp) && !FetchRowId(m_rowId))
            m_position = Position::None;
    } else if (m_position == Position::DeletedRow)
        m_position = Position::None;
}

std::string TableCursor::Index() const
{
    CheckOpen();
    return m_index ? m_index->name : std::string();
}

// The keys may cover only the leading columns of the index. Unlike a failed find, a failed seek
// leaves no current row.
void TableCursor::Seek(const std::string& comparison, const std::vector<Variant>& keys)
{
    CheckOpen();
    CancelPending();
    if (!m_index)
        RaiseDaoError(ErrNoCurrentIndex, "Operation invalid without a current index.");
    if (keys.empty() || keys.size() > m_index->columns.size())
        RaiseDaoError(ErrInvalidOperation, "Seek takes one to " + std::to_string(m_index->columns.size()) +
                                               " key values for the index '" + m_index->name + "'.");
    if (comparison != "=" && comparison != ">=" && comparison != ">" && comparison != "<=" && comparison != "<")
        RaiseDaoError(ErrInvalidOperation, "Seek does not know the comparison '" + comparison + "'.");

    bool anyNull = false;
    std::vector<SqlValue> values;
    values.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const int column = m_index->columns[i];
        anyNull = anyNull || keys[i].IsNull();
        // Converted to the kind of the indexed column, so that the search compares values in the
        // form the column uses.
        values.push_back(SqlForField(keys[i], m_base->columns[static_cast<size_t>(column)].kind));
    }
    // A row of a unique index is the only one with its key: a seek of the key
    // the current row has, while nothing can have changed the row since its
    // key was read, finds that row again without asking.
    if (comparison == "=" && m_index->unique && keys.size() == m_index->columns.size() && !anyNull &&
        m_position == Position::Row) {
        const std::uint64_t stamp = m_connection->RowStamp();
        if (stamp != 0 && stamp == m_keyStamp && values == m_key) {
            // Leaves the same state as a successful query would: stream stopped, walk ended, flags
            // cleared.
            StopStream();
            Walk(false);
            m_noMatch = false;
            m_bof = m_eof = false;
            return;
        }
    }
    // The statement of each comparison and number of keys is written and
    // prepared once for the current order.
    CachedStatement*& slot = m_shapes.seeks[{comparison, keys.size()}];
    if (!slot) {
        std::string where, left, right;
        for (size_t i = 0; i < keys.size(); ++i) {
            const std::string name = ColumnName(m_index->columns[i]);
            if (comparison == "=")
                where += (i ? " AND " : "") + name + " = ?";
            left += (i ? ", " : "") + name;
            right += i ? ", ?" : "?";
        }
        // With two keys and >= this gives (A, B) >= (?, ?), which compares A first and B only when
        // A is equal.
        if (comparison != "=")
            where = keys.size() == 1 ? left + " " + comparison + " ?" : "(" + left + ") " + comparison + " (" + right + ")";
        // For < and <= the order is descending, so the row found is the nearest one below the key,
        // not the first in the table. The whole row is fetched so that field reads after the seek
        // can use it.
        Shape(slot, where, comparison[0] == '<', true);
    }

    Walk(false);
    // A Null key matches nothing, so the query is not run.
    const bool found = !anyNull && FetchWith(slot, values);
    m_noMatch = !found;
    if (found)
        m_bof = m_eof = false;
    else
        m_position = Position::None;
}

void TableCursor::FindFirst(const std::string& criteria, const std::vector<Variant>& parameters)
{
    CheckOpen();
    CancelPending();
    Walk(false);
    const TranslatedSql& sql = m_connection->Translate(criteria);
    // The criteria are put in parentheses as one unit. FindNext depends on this: without them, an
    // OR inside the criteria would let rows before the current one through.
    const Condition condition{"(" + sql.text + ")", Connection::SlotValues(sql, parameters)};
    m_noMatch = !FetchFirst(condition, false);
    if (!m_noMatch)
        m_bof = m_eof = false;
}

void TableCursor::FindNext(const std::string& criteria, const std::vector<Variant>& parameters)
{
    CheckOpen();
    CancelPending();
    // Before the first row every row still lies ahead, so this is a search from the start. After
    // the last row, or without a position, there is nothing to search from and the result is no
    // match.
    if (m_position == Position::BeforeFirst) {
        FindFirst(criteria, parameters);
        return;
    }
    if (m_position != Position::Row && m_position != Position::DeletedRow) {
        m_noMatch = true;
        return;
    }
    Walk(false);
    const TranslatedSql& sql = m_connection->Translate(criteria);
    Condition condition = Beyond(true);
    condition.text = "(" + sql.text + ") AND " + condition.text;
    std::vector<SqlValue> values = Connection::SlotValues(sql, parameters);
    // The criteria come first in the text, so their values must come before those of the key.
    values.insert(values.end(), condition.values.begin(), condition.values.end());
    condition.values = std::move(values);
    // FetchFirst changes the current row only when it finds one.
    m_noMatch = !FetchFirst(condition, false);
    if (!m_noMatch)
        m_bof = m_eof = false;
}

// Reads from the standing stream if it is live, then from the kept row if identifier and stamp
// still match, and otherwise fetches the row again.
SqlValue TableCursor::ReadCurrent(int field)
{
    RequireRow();
    const size_t column = static_cast<size_t>(m_fields[static_cast<size_t>(field)].baseColumn);
    // The stream has the rowid and the keys in front of the fields: with two key columns, table
    // column 4 is statement column 1 + 2 + 4 = 7. m_row holds only fields and is indexed by the
    // column itself.
    if (StreamLive())
        return ColumnValue(m_stream, static_cast<int>(1 + (m_index ? m_index->columns.size() : 0) + column));
    const std::uint64_t stamp = m_connection->RowStamp();
    if (stamp == 0 || stamp != m_rowStamp || m_rowOf != m_rowId || m_row.empty()) {
        Statement s = m_connection->Borrow(Own(m_rowValues, "SELECT * FROM " + QuoteIdentifier(m_base->name) + " WHERE rowid = ?"));
        s.Bind({SqlValue{m_rowId}});
        if (!s.Step())
            RaiseDaoError(ErrRecordDeleted, "Record is deleted.");
        m_row.clear();
        for (int i = 0; i < s.ColumnCount(); ++i)
            m_row.push_back(s.Column(i));
        m_rowOf = m_rowId;
        m_rowStamp = m_connection->RowStamp();
    }
    return m_row[column];
}

std::int64_t TableCursor::CurrentRowId()
{
    RequireRow();
    if (!RowExists(m_rowId))
        RaiseDaoError(ErrRecordDeleted, "Record is deleted.");
    return m_rowId;
}

// An added row does not become current here; the returned bookmark leads to it.
RecordBookmark TableCursor::Written(std::int64_t rowId, bool added)
{
    // An edit may have changed the current row's key: read it anew.
    if (!added && m_position == Position::Row && rowId == m_rowId)
        FetchRowId(m_rowId);
    return RecordBookmark{rowId};
}

// The row identifier and key are kept on purpose, since Step and FindNext continue from them.
void TableCursor::Deleted() { m_position = Position::DeletedRow; }
