/*
 * Takes SQL text from the engine layer to SQLite and brings back rows, table descriptions or
 * raised DAO errors. Entry prepares a text once into the cache, Borrow lends it out as a
 * Statement, and the first Step of that Statement passes through BeforeStep, which opens or ends
 * the read transaction. The walk count, the reading flag, the streams and the workspace depth are
 * shared by these steps, so streams are reset before a COMMIT or a write. Table and index
 * descriptions are read through the same statements and kept until they are forgotten. Close takes
 * everything down in order, cursors first and the lock file last.
 */
#include "engine/SqliteConnection.h"

#include "engine/CursorImpl.h"
#include "engine/DaoErrors.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"

#include "engine/IdleRelease.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is
// never scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// SQLite gives a null pointer where there is no name, such as the origin of a computed column; a
// std::string must not be built from null.
std::string Text(const char* p) { return p ? p : ""; }

// A column default as written in the schema: numbers, quoted text, NULL,
// TRUE/FALSE. Anything else (an expression) reads as Null until the row is saved.
SqlValue DefaultFromSchema(const std::string& text)
{
    std::string t = text;
    // Peels nested parentheses, so "((5))" becomes "5". Something like "(1)+(2)" loses its outer
    // characters too, but what is left parses as no number and still ends as Null.
    while (t.size() >= 2 && t.front() == '(' && t.back() == ')')
        t = t.substr(1, t.size() - 2);
    if (t.empty())
        return {};
    if (t.size() >= 2 && t.front() == '\'' && t.back() == '\'') {
        std::string value;
        // The loop stops before the closing quote and takes a doubled quote as one: 'it''s' gives
        // it's.
        for (size_t i = 1; i + 1 < t.size(); ++i) {
            value += t[i];
            if (t[i] == '\'' && t[i + 1] == '\'')
                ++i;
        }
        return SqlValue{value};
    }
    const std::string u = UpperCase(t);
    if (u == "TRUE")
        return SqlValue{std::int64_t{1}};
    if (u == "FALSE")
        return SqlValue{std::int64_t{0}};
    std::int64_t n = 0;
    const char* b = t.data();
    const char* e = t.data() + t.size();
    // std::from_chars accepts a minus sign but no plus sign. Reading the first character is valid
    // because empty text has returned above.
    if (*b == '+')
        ++b;
    // The whole text must be consumed. "1.5" stops at the point and goes on to the double below,
    // as does an integer too large for 64 bits, such as 9223372036854775808.
    if (auto [p, ec] = std::from_chars(b, e, n); ec == std::errc() && p == e)
        return SqlValue{n};
    double d = 0;
    if (auto [p, ec] = std::from_chars(b, e, d); ec == std::errc() && p == e)
        return SqlValue{d};
    return {};
}

}  // namespace

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection* connection, sqlite3_stmt* statement, bool* inUse, bool readOnly)
    : m_connection(connection), m_statement(statement), m_inUse(inUse), m_readOnly(readOnly)
{
}

// The source gives up both pointers, so only the new owner resets the statement and clears the
// in-use flag.
Statement::Statement(Statement&& other) noexcept
    : m_connection(other.m_connection), m_statement(other.m_statement), m_inUse(other.m_inUse),
      m_readOnly(other.m_readOnly), m_stepped(other.m_stepped)
{
    other.m_statement = nullptr;
    other.m_inUse = nullptr;
}

Statement::~Statement()
{
    if (!m_statement)
        return;
    // The reset ends the statement's hold on the file but leaves its values bound; they are
    // cleared separately so that the next borrower does not inherit them.
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // A statement with a flag belongs to the cache and is only handed back; one without was
    // prepared by Borrow for this object alone and ends with it.
    if (m_inUse)
        *m_inUse = false;
    else
        sqlite3_finalize(m_statement);
}

// Values count from 0, SQLite's parameters from 1. Surplus values are ignored, and a parameter
// without a value stays NULL.
void Statement::Bind(const std::vector<SqlValue>& values)
{
    const int expected = sqlite3_bind_parameter_count(m_statement);
    for (int i = 0; i < expected && i < static_cast<int>(values.size()); ++i)
        if (const int rc = BindValue(m_statement, i + 1, values[static_cast<size_t>(i)]); rc != SQLITE_OK)
            m_connection->Fail(rc);
}

bool Statement::Step()
{
    // The hook runs once per Statement, before SQLite touches the file, so that a read can start
    // inside the read transaction and a write after it has ended.
    if (!m_stepped) {
        m_stepped = true;
        m_connection->BeforeStep(m_readOnly);
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Fail does not return, so no value is needed here.
    m_connection->Fail(rc);
}

int Statement::ColumnCount() const { return sqlite3_column_count(m_statement); }
SqlValue Statement::Column(int column) const { return ColumnValue(m_statement, column); }
std::string Statement::ColumnName(int column) const { return Text(sqlite3_column_name(m_statement, column)); }
std::string Statement::DeclaredType(int column) const { return Text(sqlite3_column_decltype(m_statement, column)); }
// The name of the real table, not of an alias in the query; empty for an expression.
std::string Statement::OriginTable(int column) const { return Text(sqlite3_column_table_name(m_statement, column)); }
std::string Statement::OriginColumn(int column) const { return Text(sqlite3_column_origin_name(m_statement, column)); }
bool Statement::ReadOnly() const { return sqlite3_stmt_readonly(m_statement) != 0; }

// ---------------------------------------------------------------- errors

void RaiseSqliteError(int code, const std::string& message, const std::string& path)
{
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
    // 2067 & 0xff gives 19, SQLITE_CONSTRAINT.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        RaiseDaoError(ErrNotADatabase, "Unrecognized database format '" + path + "' (" + message + ").");
    case SQLITE_CONSTRAINT:
        // The full code is compared here, which works only with extended result codes switched on,
        // as Open does. Other constraints, such as NOT NULL or CHECK, end as the general engine
        // error.
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
            RaiseDaoError(ErrDuplicateKey, message);
        break;
    case SQLITE_READONLY: RaiseDaoError(ErrReadOnly, message);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: RaiseDaoError(ErrLocked, message);
    case SQLITE_CANTOPEN: RaiseDaoError(ErrCannotOpenFile, "Cannot open the file '" + path + "' (" + message + ").");
    case SQLITE_FULL: RaiseDaoError(ErrEngine, "the disk is full (" + message + ")");
    default:
        // SQLite reports a missing table with the plain SQLITE_ERROR code; only the message tells
        // it from other mistakes in a statement.
        if (StartsWith(message, "no such table"))
            RaiseDaoError(ErrTableNotFound, message);
        break;
    }
    RaiseDaoError(ErrEngine, message);
}

// ---------------------------------------------------------------- TableInfo

int TableInfo::FindColumn(const std::string& columnName) const
{
    const std::string u = UpperCase(columnName);
    for (size_t i = 0; i < columns.size(); ++i)
        if (UpperCase(columns[i].name) == u)
            return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- Connection

std::shared_ptr<Connection> Connection::Open(const std::string& windowsPath, bool readOnlyAsked)
{
    const std::string host = HostFromWindows(windowsPath);
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0)
        RaiseDaoError(ErrDatabaseNotFound, "Could not find file '" + windowsPath + "'.");
    if (S_ISDIR(st.st_mode))
        RaiseDaoError(ErrCannotOpenFile, "Cannot open the file '" + windowsPath + "': it is a folder.");
    // An empty file would pass for an empty database.
    if (st.st_size == 0)
        RaiseDaoError(ErrNotADatabase, "Unrecognized database format '" + windowsPath + "' (the file is empty).");
    // A file without the owner's write permission is opened read-only too, but unlike a read-only
    // open that was asked for it still takes the lock file below.
    const bool readOnly = readOnlyAsked || (st.st_mode & S_IWUSR) == 0;

    // The constructor is private, so std::make_shared cannot be used.
    std::shared_ptr<Connection> c(new Connection);
    c->m_path = windowsPath;
    // Without SQLite's mutex, two threads must not use the connection at the same time.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(host.c_str(), &c->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and has to be
        // closed; the message is copied before that.
        const std::string message = c->m_db ? sqlite3_errmsg(c->m_db) : sqlite3_errstr(rc);
        sqlite3_close(c->m_db);
        c->m_db = nullptr;
        RaiseSqliteError(rc, message, windowsPath);
    }
    sqlite3_extended_result_codes(c->m_db, 1);
    // SQLite waits up to 5000 ms for another program's lock before it reports SQLITE_BUSY.
    sqlite3_busy_timeout(c->m_db, 5000);
    // A bracketed name that matches no column must fail, not pass for text.
    sqlite3_db_config(c->m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(c->m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    try {
        // SQLite reads the file only when asked; ask now so that a file that is
        // not a database fails here.
        Statement probe = c->Prepare("SELECT count(*) FROM sqlite_master");
        probe.Step();
    } catch (...) {
        // The probe has already been destroyed by the time this runs, so its statement is back in
        // the cache when Close finalizes it.
        c->Close();
        throw;
    }
    if (readOnlyAsked)
        return c;
    try {
        // Taken last, so that a file that proves not to be a database never gets a lock.
        c->m_lock.Take(windowsPath);
    } catch (...) {
        c->Close();
        throw;
    }
    return c;
}

Connection::~Connection() { Close(); }

void Connection::Close()
{
    // Record sets are told first, while the connection is still whole. Those already destroyed
    // give an empty pointer and are passed over.
    for (auto& weak : m_cursors)
        if (auto cursor = weak.lock())
            cursor->MarkClosed();
    m_cursors.clear();
    ResetStreams();
    m_streams.clear();
    // Calls SQLite directly and ignores the result: the destructor comes through here, and StepOwn
    // would raise.
    if (m_reading && m_db)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_reading = false;
    m_walks = 0;
    // Both point into the statement cache, which is emptied below.
    m_begin = m_commit = nullptr;
    m_translations.clear();
    m_keysets.clear();
    m_copies.clear();
    for (auto& [text, entry] : m_cache)
        sqlite3_finalize(entry.statement);
    m_cache.clear();
    m_tables.clear();
    m_indexes.clear();
    if (m_db) {
        // Record sets may still hold statements of their own. sqlite3_close would refuse then; the
        // v2 form lets the handle live on until the last of them is finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_transactionDepth = 0;
    m_lock.Release();
}

void Connection::CheckOpen() const
{
    if (!m_db)
        RaiseDaoError(ErrObjectClosed, "Object invalid or no longer set.");
}

// Must follow the failed call directly, since SQLite keeps only the message of the latest one.
void Connection::Fail(int code) const
{
    RaiseSqliteError(code, m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code), m_path);
}

CachedStatement* Connection::Entry(const std::string& sql)
{
    CheckOpen();
    // The exact text is the key; a difference in spacing or case makes a second entry.
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return &it->second;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement, &tail);
    if (rc != SQLITE_OK)
        Fail(rc);
    ++m_prepared;
    // Empty text or a mere comment prepares without an error but yields no statement.
    if (!statement)
        RaiseDaoError(ErrInvalidStatement, "Invalid SQL statement: the text holds no statement.");
    // Blanks and semicolons may follow the statement: "SELECT 1; " passes, "SELECT 1; SELECT 2"
    // raises.
    for (const char* p = tail; p && *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)) && *p != ';') {
            // Not in the cache yet, so nothing else would finalize it.
            sqlite3_finalize(statement);
            RaiseDaoError(ErrCharactersAfterEnd, "Characters found after end of SQL statement.");
        }
    // Entries of a std::map do not move when others are added, which lets m_begin, m_commit and
    // record sets keep pointers to them.
    CachedStatement& entry = m_cache[sql];
    entry.statement = statement;
    entry.readOnly = sqlite3_stmt_readonly(statement) != 0;
    return &entry;
}

Statement Connection::Borrow(CachedStatement* entry)
{
    CheckOpen();
    if (!entry->inUse) {
        entry->inUse = true;
        return Statement(this, entry->statement, &entry->inUse, entry->readOnly);
    }
    // The cached one is busy (a statement inside a statement): use one of its own.
    sqlite3_stmt* statement = nullptr;
    // Prepared again from the entry's own text. The null flag passed below makes the Statement
    // finalize it instead of handing it back.
    const int rc = sqlite3_prepare_v2(m_db, sqlite3_sql(entry->statement), -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
    ++m_prepared;
    return Statement(this, statement, nullptr, entry->readOnly);
}

Statement Connection::Prepare(const std::string& sql) { return Borrow(Entry(sql)); }

// The reference given back lasts only until a later call empties the cache, so it should not be
// kept across translations.
const TranslatedSql& Connection::Translate(const std::string& jet)
{
    auto it = m_translations.find(jet);
    if (it != m_translations.end())
        return it->second;
    // Statements that carry their values in their text differ in every call;
    // the cache is emptied before it grows large.
    if (m_translations.size() >= 2000)
        m_translations.clear();
    return m_translations.emplace(jet, TranslateJetSql(jet)).first->second;
}

std::vector<SqlValue> Connection::SlotValues(const TranslatedSql& sql, const std::vector<Variant>& parameters,
                                             const std::vector<SqlValue>& fieldValues)
{
    std::vector<SqlValue> values;
    values.reserve(sql.slots.size());
    int wanted = 0;
    for (const SqlSlot& slot : sql.slots) {
        const auto at = static_cast<size_t>(slot.index);
        switch (slot.kind) {
        case SqlSlot::Kind::Literal: values.push_back(slot.literal); break;
        case SqlSlot::Kind::Parameter:
            // Tracks the highest parameter used, not the number of slots: slots with index 0 and 2
            // make 3 wanted.
            wanted = std::max(wanted, slot.index + 1);
            values.push_back(at < parameters.size() ? SqlFromVariant(parameters[at]) : SqlValue{});
            break;
        case SqlSlot::Kind::Field: values.push_back(at < fieldValues.size() ? fieldValues[at] : SqlValue{}); break;
        }
    }
    // Checked after the loop so that the message names the full count. A missing field value, in
    // contrast, is bound as Null without an error.
    if (wanted > static_cast<int>(parameters.size()))
        RaiseDaoError(ErrTooFewParameters, "Too few parameters. Expected " + std::to_string(wanted) + ".");
    return values;
}

Statement Connection::PrepareTranslated(const TranslatedSql& sql, const std::vector<Variant>& parameters,
                                        const std::vector<SqlValue>& fieldValues)
{
    // Worked out before anything is prepared, so a missing parameter raises without a statement
    // being borrowed.
    const std::vector<SqlValue> values = SlotValues(sql, parameters, fieldValues);
    Statement statement = Prepare(sql.text);
    statement.Bind(values);
    return statement;
}

// Does not pass through BeforeStep, so an open read transaction stays open. SQLite refuses a BEGIN
// inside a transaction, so EndRead has to come first.
void Connection::Run(const char* sql)
{
    CheckOpen();
    ResetStreams();
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // Copied before the release, because the raise below leaves the function.
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        RaiseSqliteError(rc, message, m_path);
    }
}

std::int64_t Connection::Changes() const { return m_db ? sqlite3_changes64(m_db) : 0; }
std::int64_t Connection::LastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

std::shared_ptr<const TableInfo> Connection::Table(const std::string& name)
{
    CheckOpen();
    const std::string key = UpperCase(name);
    if (auto it = m_tables.find(key); it != m_tables.end())
        return it->second;

    auto info = std::make_shared<TableInfo>();
    std::string createSql;
    {
        Statement s = Prepare("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
        s.Bind({SqlValue{name}});
        if (!s.Step())
            RaiseDaoError(ErrTableNotFound, "Cannot find the table '" + name + "' in " + m_path + ".");
        info->name = s.Column(0).Text();
        createSql = UpperCase(s.Column(1).Text());
    }
    // ReserveCounter depends on the rowid, which such a table lacks.
    if (createSql.find("WITHOUT ROWID") != std::string::npos)
        RaiseDaoError(ErrEngine, "The table '" + name + "' has no row identifiers and cannot be opened.");
    info->autoIncrement = createSql.find("AUTOINCREMENT") != std::string::npos;

    int keyColumns = 0;
    int keyColumn = -1;
    std::string keyType;
    {
        Statement s = Prepare("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
        s.Bind({SqlValue{info->name}});
        while (s.Step()) {
            ColumnInfo column;
            column.name = s.Column(0).Text();
            const std::string declared = s.Column(1).Text();
            column.kind = KindOfDeclaredType(declared);
            column.notNull = s.Column(2).Int() != 0;
            if (const SqlValue d = s.Column(3); !d.IsNull())
                column.defaultValue = DefaultFromSchema(d.Text());
            // pk is 0 outside the primary key, otherwise the column's place in it counted from 1.
            if (s.Column(4).Int() != 0) {
                ++keyColumns;
                keyColumn = static_cast<int>(info->columns.size());
                keyType = UpperCase(declared);
            }
            info->columns.push_back(std::move(column));
        }
    }
    // A single INTEGER PRIMARY KEY is the row identifier: the table's counter.
    if (keyColumns == 1 && keyType == "INTEGER") {
        info->counterColumn = keyColumn;
        info->columns[static_cast<size_t>(keyColumn)].counter = true;
        info->columns[static_cast<size_t>(keyColumn)].notNull = true;
    }
    // Stored only when complete, so a failure above leaves no half-read table behind.
    m_tables[key] = info;
    return info;
}

std::optional<IndexInfo> Connection::FindIndex(const TableInfo& table, const std::string& name)
{
    const std::string wanted = UpperCase(name);
    const std::string qualified = UpperCase(table.name + "." + name);
    // The lookups of the title build choose an index before nearly every seek.
    if (auto it = m_indexes.find(qualified); it != m_indexes.end())
        return it->second;
    // A missing index is remembered as well, as an empty optional. The right side is evaluated
    // first, so a lookup that raises leaves no entry.
    return m_indexes[qualified] = LookUpIndex(table, name);
}

std::optional<IndexInfo> Connection::LookUpIndex(const TableInfo& table, const std::string& name)
{
    const std::string wanted = UpperCase(name);
    const std::string qualified = UpperCase(table.name + "." + name);
    std::string found;
    bool foundUnique = false;
    std::string primaryKeyIndex;
    {
        Statement s = Prepare("SELECT name, origin, \"unique\" FROM pragma_index_list(?)");
        s.Bind({SqlValue{table.name}});
        while (s.Step()) {
            const std::string indexName = s.Column(0).Text();
            const std::string u = UpperCase(indexName);
            // The qualified name wins whatever the order of the list: for table Orders and name
            // Date, "Orders.Date" replaces a "Date" found earlier, while "Date" never replaces it.
            if (u == qualified || (u == wanted && found.empty())) {
                found = indexName;
                foundUnique = s.Column(2).Int() != 0;
            }
            if (s.Column(1).Text() == "pk")
                primaryKeyIndex = indexName;
        }
    }
    IndexInfo index;
    index.name = name;
    // An index really named PrimaryKey comes first; only without one is the table's own key used.
    if (found.empty() && wanted == "PRIMARYKEY") {
        // SQLite lists no index for a rowid key, so the counter column is described as one.
        if (table.counterColumn >= 0) {
            index.columns.push_back(table.counterColumn);
            index.unique = true;
            return index;
        }
        // Stays empty when the table has no primary key, and the check below then gives nothing.
        found = primaryKeyIndex;
        foundUnique = true;
    }
    index.unique = foundUnique;
    if (found.empty())
        return std::nullopt;
    Statement s = Prepare("SELECT name FROM pragma_index_info(?) ORDER BY seqno");
    s.Bind({SqlValue{found}});
    while (s.Step()) {
        const SqlValue column = s.Column(0);
        if (column.IsNull())  // an index on an expression: not one a record set can follow
            return std::nullopt;
        index.columns.push_back(table.FindColumn(column.Text()));
    }
    return index;
}

std::int64_t Connection::ReserveCounter(const TableInfo& table)
{
    std::int64_t highest = 0;
    {
        Statement s = Prepare("SELECT max(rowid) FROM " + QuoteIdentifier(table.name));
        if (s.Step())
            highest = s.Column(0).Int();
    }
    // sqlite_sequence exists only once a table with AUTOINCREMENT has been created; asking for it
    // otherwise could fail.
    if (table.autoIncrement) {
        // AUTOINCREMENT never hands out a value again, even after its row is deleted.
        Statement s = Prepare("SELECT seq FROM sqlite_sequence WHERE name = ?");
        s.Bind({SqlValue{table.name}});
        if (s.Step())
            highest = std::max(highest, s.Column(0).Int());
    }
    std::int64_t& reserved = m_reserved[UpperCase(table.name)];
    // With a highest rowid of 7, a sequence of 12 and 10 reserved before, this gives 13. The next
    // call gives 14 even if no row was saved in between.
    reserved = std::max(reserved, highest) + 1;
    return reserved;
}

void Connection::Register(const std::shared_ptr<CursorImpl>& cursor)
{
    // Dropping the dead entries on each registration keeps the list from growing with every record
    // set opened.
    std::erase_if(m_cursors, [](const std::weak_ptr<CursorImpl>& w) { return w.expired(); });
    m_cursors.push_back(cursor);
}

// ---------------------------------------------------------------- read transactions

void Connection::SetTransactionDepth(int depth)
{
    m_transactionDepth = depth;
    ++m_stamp;  // a rollback puts rows back
}

// Steps the statement directly: Statement::Step would call BeforeStep, which would try to begin
// again because m_reading is not set yet.
void Connection::StepOwn(CachedStatement* entry, const char* sql)
{
    sqlite3_stmt* statement = entry->statement;
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        RaiseSqliteError(rc, sqlite3_errmsg(m_db), std::string(m_path) + " (" + sql + ")");
}

// Only counts; the transaction begins with the next statement that reads.
void Connection::WalkStarted() { ++m_walks; }

void Connection::WalkEnded()
{
    // The count may already be 0, since Close clears it while walks are under way. With two walks
    // running, the first to end leaves the transaction open for the other.
    if (m_walks > 0 && --m_walks == 0)
        EndRead();
}

void Connection::BeforeStep(bool readOnly)
{
    if (!readOnly) {
        // Needed besides EndRead, which returns early when no read transaction is open, as inside
        // a workspace transaction.
        ResetStreams();
        EndRead();
        ++m_stamp;
        return;
    }
    // A workspace transaction already covers its reads, and with autocommit off SQLite is inside
    // some transaction where BEGIN would fail.
    if (m_walks > 0 && !m_reading && m_transactionDepth == 0 && m_db && sqlite3_get_autocommit(m_db))
        BeginRead();
}

void Connection::BeginRead()
{
    if (!m_begin)
        m_begin = Entry("BEGIN");
    StepOwn(m_begin, "BEGIN");
    // Set after the step, so a failed BEGIN leaves the connection marked as not reading.
    m_reading = true;
    ++m_stamp;
    // Between operations the program's event loop runs: the file is let go then.
    if (!m_releaseArmed) {
        // A weak pointer, so the waiting callback neither keeps the connection alive nor reaches
        // one that is gone.
        std::weak_ptr<Connection> self = weak_from_this();
        m_releaseArmed = RunWhenEventLoopRuns([self] {
            if (auto connection = self.lock()) {
                // Cleared before EndRead, so the next read transaction can arm a new release even
                // if this COMMIT raises.
                connection->m_releaseArmed = false;
                try {
                    connection->EndRead();
                } catch (const RuntimeError&) {
                    // Tried again when the walk ends or the next write comes.
                }
            }
        });
    }
}

void Connection::EndRead()
{
    if (!m_reading || !m_db)
        return;
    if (!m_commit)
        m_commit = Entry("COMMIT");
    // A statement still standing on a row would keep SQLite's read lock on the file past the
    // COMMIT.
    ResetStreams();
    StepOwn(m_commit, "COMMIT");
    // Reached only when the COMMIT succeeded; after a failure the flag stays set and a later call
    // tries again.
    m_reading = false;
    // Rows kept under the old stamp no longer count as current, since other programs may write
    // from now on.
    ++m_stamp;
}

// ---------------------------------------------------------------- streams

sqlite3_stmt* Connection::PrepareOwn(const std::string& sql)
{
    CheckOpen();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
    ++m_prepared;
    return statement;
}

void Connection::AddStream(sqlite3_stmt* statement)
{
    // A statement is listed once, however often its record set adds it.
    if (std::find(m_streams.begin(), m_streams.end(), statement) == m_streams.end())
        m_streams.push_back(statement);
}

// A record set has to call this before finalizing a listed statement, or ResetStreams would touch
// freed memory.
void Connection::RemoveStream(sqlite3_stmt* statement) { std::erase(m_streams, statement); }

// The statements stay prepared with their values bound, but their position is lost: the next step
// starts again at the first row. The list is emptied, so a stream that goes on must be added
// again.
void Connection::ResetStreams()
{
    for (sqlite3_stmt* statement : m_streams)
        sqlite3_reset(statement);
    m_streams.clear();
}
