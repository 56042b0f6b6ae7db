/*
 * Reads a table or statement as a record set with a current position. Open gives a dynaset a
 * keyset where it can: the row identifiers are listed once and each row is fetched by its
 * identifier when needed. Otherwise all rows are copied into memory at once. m_keyset tells which
 * store is in use, and positions index into that store, with -1 before the first row and Count()
 * after the last. The moves keep m_bof and m_eof in step with the position and call CancelPending
 * before they change it, while m_reached remembers the furthest row visited.
 */
#include "engine/QueryCursor.h"

#include "engine/DaoErrors.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A statement split as "SELECT <list> FROM <table><rest>", when it reads a
// single table with plain columns, so that its rows can be followed by their
// identifiers.
struct SingleTableSelect {
    // Kept exactly as written, since it is pasted into both the fetch and the key statement.
    std::string list;
    std::string table;      // as written (quoted or bare)
    std::string tableName;  // unquoted
    // Everything after the table name, including the "?" marks of a WHERE.
    std::string rest;
};

// The upper-cased text with quoted identifiers blanked out, so that words and
// parentheses can be looked for by position.
std::string Skeleton(const std::string& text)
{
    // Positions found in this copy are used on the original text, so upper-casing must not change
    // the length in bytes.
    std::string out = UpperCase(text);
    bool quoted = false;
    for (char& c : out) {
        if (c == '"') {
            // A doubled quote inside a name flips the state twice and so stays inside the name.
            quoted = !quoted;
            continue;
        }
        if (quoted)
            c = ' ';
    }
    return out;
}

size_t FindWordAtTop(const std::string& skeleton, const std::string& word, size_t from)
{
    int depth = 0;
    // Words inside parentheses are passed over: in "a, (SELECT b FROM c) FROM t" the second FROM
    // is found. The count starts at 0, so the search must begin outside any parenthesis.
    for (size_t i = from; i < skeleton.size(); ++i) {
        const char c = skeleton[i];
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && skeleton.compare(i, word.size(), word) == 0 && (i == 0 || !IsWordChar(skeleton[i - 1])) &&
                 (i + word.size() >= skeleton.size() || !IsWordChar(skeleton[i + word.size()])))
            return i;
    }
    return std::string::npos;
}

std::optional<SingleTableSelect> SplitSingleTableSelect(const std::string& text)
{
    const std::string sk = Skeleton(text);
    size_t i = 0;
    while (i < sk.size() && std::isspace(static_cast<unsigned char>(sk[i])))
        ++i;
    if (sk.compare(i, 6, "SELECT") != 0)
        return std::nullopt;
    const size_t listStart = i + 6;
    const size_t from = FindWordAtTop(sk, "FROM", listStart);
    if (from == std::string::npos)
        return std::nullopt;
    SingleTableSelect s;
    s.list = text.substr(listStart, from - listStart);
    const std::string listSk = sk.substr(listStart, from - listStart);
    // Each result row must stand for exactly one table row, which an aggregate or DISTINCT breaks.
    // A "?" is refused because the fetch statement binds the row identifier and nothing else.
    // Literals are already "?" by now, so a list with a constant is read as a copy as well.
    if (listSk.find_first_of("(?") != std::string::npos || FindWordAtTop(listSk, "DISTINCT", 0) != std::string::npos ||
        FindWordAtTop(listSk, "ALL", 0) != std::string::npos)
        return std::nullopt;

    size_t t = from + 4;
    while (t < text.size() && std::isspace(static_cast<unsigned char>(text[t])))
        ++t;
    size_t end = t;
    if (t < text.size() && text[t] == '"') {
        end = t + 1;
        while (end < text.size()) {
            if (text[end] == '"') {
                // The unquoted name gets one quote for each doubled pair, while the table as
                // written keeps both for use in SQL.
                if (end + 1 < text.size() && text[end + 1] == '"') {
                    s.tableName += '"';
                    end += 2;
                    continue;
                }
                break;
            }
            s.tableName += text[end++];
        }
        if (end >= text.size())
            return std::nullopt;
        ++end;
    } else {
        while (end < text.size() && IsWordChar(text[end]))
            ++end;
        s.tableName = text.substr(t, end - t);
    }
    // A subquery after FROM also ends here, as "(" is no word character and the name stays empty.
    if (s.tableName.empty())
        return std::nullopt;
    s.table = text.substr(t, end - t);
    s.rest = text.substr(end);

    // Only a WHERE and an ORDER BY of named columns may follow.
    const std::string restSk = sk.substr(end);
    size_t r = 0;
    while (r < restSk.size() && std::isspace(static_cast<unsigned char>(restSk[r])))
        ++r;
    // This turns away a second table ("FROM a, b") and an alias ("FROM a b"), whose text starts
    // with neither word.
    if (r < restSk.size() && restSk[r] != ';' && restSk.compare(r, 5, "WHERE") != 0 && restSk.compare(r, 5, "ORDER") != 0)
        return std::nullopt;
    // A subquery inside the WHERE may use these words, because only the top level is searched.
    for (const char* word : {"GROUP", "UNION", "JOIN", "HAVING", "LIMIT", "INTERSECT", "EXCEPT"})
        if (FindWordAtTop(restSk, word, 0) != std::string::npos)
            return std::nullopt;
    const size_t order = FindWordAtTop(restSk, "ORDER", 0);
    if (order != std::string::npos) {
        size_t k = restSk.find("BY", order);
        for (k = k == std::string::npos ? restSk.size() : k + 2; k < restSk.size(); ++k) {
            const char c = restSk[k];
            if (std::isspace(static_cast<unsigned char>(c)) || c == ',')
                continue;
            // The key statement puts rowid in front of the list, so "ORDER BY 2" would sort by the
            // first listed column instead of the second. A digit within a name such as Field2
            // follows a word character and is let through.
            if (std::isdigit(static_cast<unsigned char>(c)) && (k == 0 || !IsWordChar(restSk[k - 1])))
                return std::nullopt;  // a column by its position
        }
    }
    return s;
}

bool IsTrue(const SqlValue& value)
{
    // Null and text count as false, so a criterion that comes out null does not match the row.
    if (const auto* n = std::get_if<std::int64_t>(&value.v))
        return *n != 0;
    if (const auto* d = std::get_if<double>(&value.v))
        return *d != 0;
    return false;
}

}  // namespace

std::shared_ptr<QueryCursor> QueryCursor::Open(std::shared_ptr<Connection> connection, const std::string& source,
                                               Kind kind, const std::vector<Variant>& parameters)
{
    std::shared_ptr<QueryCursor> cursor(new QueryCursor(connection));
    cursor->m_forwardOnly = kind == Kind::ForwardOnlySnapshot;
    TranslatedSql sql;
    if (IsSqlStatement(source))
        sql = connection->Translate(source);
    else
        sql.text = "SELECT * FROM " + QuoteIdentifier(connection->Table(TableNameOf(source))->name);

    // Snapshots go straight to the copy. OpenKeyset sets no member before it returns false, so the
    // copy starts from an untouched cursor.
    if (!(kind == Kind::Dynaset && cursor->OpenKeyset(sql, parameters)))
        cursor->OpenCopy(sql, parameters);
    if (cursor->Count() > 0) {
        cursor->m_position = 0;
        // Standing on the first row counts as having reached it, so RecordCount starts at 1 for
        // any set that has rows.
        cursor->m_reached = 1;
        cursor->m_bof = cursor->m_eof = false;
    } else
        cursor->m_position = 0;
    return cursor;
}

// A statement read as a dynaset: its table, its fields, the statement that
// reads one row and the one that gives the rows' identifiers. Nothing in it
// (an empty table) when the statement cannot be read so.
struct KeysetShape {
    std::shared_ptr<const TableInfo> base;
    std::vector<CursorImpl::FieldDef> fields;
    // Takes a single parameter, the row identifier.
    std::string fetchSql;
    // Takes the parameters of the original statement, in the same order.
    std::string keysSql;
};

namespace {

std::shared_ptr<const KeysetShape> ShapeOf(Connection& connection, const std::string& text)
{
    // The key is the translated text, in which literals are "?" marks, so statements that differ
    // only in values share an entry. A statement that cannot be read by keys is remembered too,
    // with an empty base.
    auto& shapes = connection.KeysetShapes();
    if (const auto it = shapes.find(text); it != shapes.end())
        return it->second;
    auto shape = std::make_shared<KeysetShape>();
    if (const auto split = SplitSingleTableSelect(text)) {
        std::shared_ptr<const TableInfo> base;
        try {
            base = connection.Table(split->tableName);
        } catch (const RuntimeError&) {
            // a view or something else that has no rows of its own: read it as a copy
        }
        if (base) {
            shape->fetchSql = "SELECT " + split->list + " FROM " + split->table + " WHERE rowid = ?";
            // Prepared only to learn the columns; it is not stepped here.
            Statement fetch = connection.Prepare(shape->fetchSql);
            for (int i = 0; i < fetch.ColumnCount(); ++i) {
                CursorImpl::FieldDef field{fetch.ColumnName(i), KindOfDeclaredType(fetch.DeclaredType(i)), -1};
                // A column computed by an expression has no origin in the table and keeps -1 as
                // its base column.
                if (UpperCase(fetch.OriginTable(i)) == UpperCase(base->name))
                    field.baseColumn = base->FindColumn(fetch.OriginColumn(i));
                shape->fields.push_back(std::move(field));
            }
            // The identifier comes first because OpenKeyset reads column 0. The list stays in so
            // that an ORDER BY can still use an alias defined there.
            shape->keysSql = "SELECT " + split->table + ".rowid, " + split->list + " FROM " + split->table + split->rest;
            shape->base = std::move(base);
        }
    }
    return shapes[text] = std::move(shape);
}

}  // namespace

bool QueryCursor::OpenKeyset(const TranslatedSql& sql, const std::vector<Variant>& parameters)
{
    const std::shared_ptr<const KeysetShape> shape = ShapeOf(*m_connection, sql.text);
    if (!shape->base)
        return false;
    m_fetchSql = shape->fetchSql;
    m_fields = shape->fields;
    // Only the text changes. The slots still fit, because the list holds no "?" and the rest is
    // unchanged.
    TranslatedSql keys = sql;
    keys.text = shape->keysSql;
    Statement s = m_connection->PrepareTranslated(keys, parameters);
    // Which rows belong to the set, and their order, are settled here; their values are read
    // later, so a row may be gone by then.
    while (s.Step())
        m_rowIds.push_back(s.Column(0).Int());
    m_deleted.assign(m_rowIds.size(), false);
    m_base = shape->base;
    m_keyset = true;
    return true;
}

void QueryCursor::OpenCopy(const TranslatedSql& sql, const std::vector<Variant>& parameters)
{
    Statement s = m_connection->PrepareTranslated(sql, parameters);
    // The fields of a statement are worked out once per database.
    auto& copies = m_connection->CopyShapes();
    auto it = copies.find(sql.text);
    // The cached fields are dropped when their number differs from the prepared statement's, as
    // happens with SELECT * after a column was added to the table.
    if (it == copies.end() || it->second->fields.size() != static_cast<size_t>(s.ColumnCount())) {
        copies.erase(sql.text);
        auto shape = std::make_shared<KeysetShape>();
        for (int i = 0; i < s.ColumnCount(); ++i)
            shape->fields.push_back(FieldDef{s.ColumnName(i), KindOfDeclaredType(s.DeclaredType(i)), -1});
        it = copies.emplace(sql.text, std::move(shape)).first;
    }
    m_fields = it->second->fields;
    // Reading to the end means that the cursor needs no open statement afterwards.
    while (s.Step()) {
        std::vector<SqlValue> row;
        row.reserve(m_fields.size());
        for (int i = 0; i < s.ColumnCount(); ++i)
            row.push_back(s.Column(i));
        m_rows.push_back(std::move(row));
    }
}

long QueryCursor::Count() const { return static_cast<long>(m_keyset ? m_rowIds.size() : m_rows.size()); }

// The mark never falls: with 5 rows, MoveLast raises it to 5 and a later MoveFirst leaves it
// there.
void QueryCursor::Reached(long row) { m_reached = std::max(m_reached, std::min(row + 1, Count())); }

// The row must lie within 0 and Count() - 1. Null means that the row no longer exists. For a
// keyset the result points to m_row, which the next fetch overwrites, so take what is needed
// before asking for another row.
const std::vector<SqlValue>* QueryCursor::RowValues(long row)
{
    if (!m_keyset)
        return &m_rows[static_cast<size_t>(row)];
    if (m_deleted[static_cast<size_t>(row)])
        return nullptr;
    // While no write comes and a transaction holds the file, a row read once
    // stays as it was: its fields are read once, not once for each field.
    const std::uint64_t stamp = m_connection->RowStamp();
    // A stamp of 0 rules out reuse, and the row is then fetched again on each call.
    if (stamp != 0 && stamp == m_rowStamp && row == m_rowOf)
        return &m_row;
    if (!m_fetch)
        m_fetch = m_connection->Entry(m_fetchSql);
    Statement s = m_connection->Borrow(m_fetch);
    s.Bind({SqlValue{m_rowIds[static_cast<size_t>(row)]}});
    // The row was deleted by other means than this cursor. m_row is not touched yet, so it still
    // matches the row and stamp stored with it.
    if (!s.Step())
        return nullptr;
    m_row.clear();
    for (int i = 0; i < s.ColumnCount(); ++i)
        m_row.push_back(s.Column(i));
    m_rowOf = row;
    m_rowStamp = m_connection->RowStamp();
    return &m_row;
}

void QueryCursor::MoveFirst()
{
    CheckOpen();
    CancelPending();
    // Still allowed while the cursor stands on its first row.
    if (m_forwardOnly && m_position > 0)
        RaiseNotSupported("MoveFirst on a forward-only snapshot after it has moved");
    if (Count() == 0) {
        // Set before raising, so that a caller who handles the error finds both ends true.
        m_bof = m_eof = true;
        RaiseNoCurrentRecord();
    }
    m_position = 0;
    m_bof = m_eof = false;
    Reached(0);
}

void QueryCursor::MoveLast()
{
    CheckOpen();
    CancelPending();
    if (Count() == 0) {
        m_bof = m_eof = true;
        RaiseNoCurrentRecord();
    }
    m_position = Count() - 1;
    m_bof = m_eof = false;
    Reached(m_position);
}

void QueryCursor::MoveNext()
{
    CheckOpen();
    CancelPending();
    // Stepping off the last row is no error, but stepping again is. With 3 rows the calls lead
    // from 0 to 1, 2 and then 3 with m_eof set; the next call raises.
    if (m_eof)
        RaiseNoCurrentRecord();
    ++m_position;
    m_bof = false;
    if (m_position >= Count()) {
        m_position = Count();
        m_eof = true;
        m_bof = Count() == 0;
        return;
    }
    Reached(m_position);
}

void QueryCursor::MovePrevious()
{
    CheckOpen();
    CancelPending();
    if (m_forwardOnly)
        RaiseNotSupported("MovePrevious on a forward-only snapshot");
    if (m_bof)
        RaiseNoCurrentRecord();
    // From past the end this lands on the last row. Going below 0 stops at -1, from where MoveNext
    // returns to row 0.
    --m_position;
    m_eof = false;
    if (m_position < 0) {
        m_position = -1;
        m_bof = true;
        m_eof = Count() == 0;
    }
}

bool QueryCursor::Bof() const
{
    CheckOpen();
    return m_bof;
}

bool QueryCursor::Eof() const
{
    CheckOpen();
    return m_eof;
}

std::int32_t QueryCursor::RecordCount()
{
    CheckOpen();
    // The rows visited so far, not the total; callers who want the total must call MoveLast first.
    return static_cast<std::int32_t>(m_reached);
}

void QueryCursor::RequireRow() const
{
    CheckOpen();
    // Must precede the look into m_deleted, which has no entry for the two end positions.
    if (m_position < 0 || m_position >= Count())
        RaiseNoCurrentRecord();
    if (m_keyset && m_deleted[static_cast<size_t>(m_position)])
        RaiseDaoError(ErrRecordDeleted, "Record is deleted.");
}

RecordBookmark QueryCursor::Bookmark()
{
    CheckOpen();
    if (m_forwardOnly)
        RaiseNotSupported("Bookmark on a forward-only snapshot");
    RequireRow();
    // A plain index is enough, as rows are only appended to the store and never taken out.
    return RecordBookmark{m_position};
}

void QueryCursor::SetBookmark(const RecordBookmark& bookmark)
{
    CheckOpen();
    CancelPending();
    if (m_forwardOnly)
        RaiseNotSupported("Bookmark on a forward-only snapshot");
    // A deleted row is accepted here; the error comes when the row is read.
    if (bookmark.Value < 0 || bookmark.Value >= Count())
        RaiseDaoError(ErrNotABookmark, "Not a valid bookmark.");
    m_position = static_cast<long>(bookmark.Value);
    m_bof = m_eof = false;
    Reached(m_position);
}

void QueryCursor::Find(long from, const std::string& criteria, const std::vector<Variant>& parameters)
{
    CheckOpen();
    CancelPending();
    if (m_forwardOnly)
        RaiseNotSupported("Find on a forward-only snapshot");
    // The criteria are evaluated by the engine for each row, the row's fields
    // bound as values.
    TranslatedSql sql = TranslateJetSql(criteria, [this](const std::string& name) { return FindField(name); });
    // The parentheses make the whole criterion one expression, whose value is the single result
    // column.
    sql.text = "SELECT (" + sql.text + ")";
    for (long row = std::max(from, 0L); row < Count(); ++row) {
        const std::vector<SqlValue>* values = RowValues(row);
        if (!values)
            continue;
        // The text is the same for each row and only the bound field values change. The search is
        // linear and, for a keyset, fetches each row it tests.
        Statement s = m_connection->PrepareTranslated(sql, parameters, *values);
        if (s.Step() && IsTrue(s.Column(0))) {
            m_position = row;
            m_bof = m_eof = false;
            Reached(row);
            m_noMatch = false;
            return;
        }
    }
    // Without a match the position and both end flags stay as they were.
    m_noMatch = true;
}

void QueryCursor::FindFirst(const std::string& criteria, const std::vector<Variant>& parameters)
{
    Find(0, criteria, parameters);
}

void QueryCursor::FindNext(const std::string& criteria, const std::vector<Variant>& parameters)
{
    // The current row is left out, so repeated calls walk from match to match. Past the end there
    // is nothing to test and m_noMatch is set.
    Find(m_position + 1, criteria, parameters);
}

SqlValue QueryCursor::ReadCurrent(int field)
{
    RequireRow();
    if (!m_keyset)
        return m_rows[static_cast<size_t>(m_position)][static_cast<size_t>(field)];
    const std::vector<SqlValue>* values = RowValues(m_position);
    // RequireRow knows only the deletions made through this cursor; a row removed elsewhere shows
    // up here.
    if (!values)
        RaiseDaoError(ErrRecordDeleted, "Record is deleted.");
    return (*values)[static_cast<size_t>(field)];
}

// For keysets only, since a copy has no row identifiers. The row is looked up first, so that the
// identifier returned belongs to a row that was still there.
std::int64_t QueryCursor::CurrentRowId()
{
    RequireRow();
    if (!RowValues(m_position))
        RaiseDaoError(ErrRecordDeleted, "Record is deleted.");
    return m_rowIds[static_cast<size_t>(m_position)];
}

RecordBookmark QueryCursor::Written(std::int64_t rowId, bool added)
{
    // The new row goes last whatever the statement's WHERE or ORDER BY says, and the position does
    // not move. Both lists must grow together because they share their indexes.
    if (added) {
        // A row added through a dynaset joins it at the end.
        m_rowIds.push_back(rowId);
        m_deleted.push_back(false);
        return RecordBookmark{Count() - 1};
    }
    // An identifier that is not in the set gives Count() as the bookmark, which SetBookmark
    // refuses.
    const auto it = std::find(m_rowIds.begin(), m_rowIds.end(), rowId);
    return RecordBookmark{it - m_rowIds.begin()};
}

// The row is marked rather than removed, so later positions and bookmarks keep their meaning.
// After deleting row 1 of 3, Count() is still 3 and reading raises "Record is deleted." until the
// cursor moves.
void QueryCursor::Deleted() { m_deleted[static_cast<size_t>(m_position)] = true; }
