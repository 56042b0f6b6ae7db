#pragma once
// One open SQLite database: the statement cache (each distinct statement text
// is prepared once), the one funnel through which SQLite failures become
// RuntimeErrors, what the layer knows of each table (fields, kinds, counter,
// indexes), the counters handed out by AddNew, the lock file, the record sets
// opened on it, and the read transaction that covers a walk.
//
// Read transactions. Outside a transaction of the workspace, every statement
// would be a transaction of its own, and SQLite would take and drop its file
// locks and look for a hot journal each time. While a table cursor walks (from
// a move onto a row until it moves past either end, jumps elsewhere or
// closes), the reads run inside one read transaction instead. It is ended
// before any statement that writes, when a workspace transaction begins, when
// the last walk ends, and, in a program with an event loop, once the loop has
// run for a moment without ending it: so between operations the file is never
// held, and other programs can read and write it. Private to the engine layer.
#include "engine/JetSql.h"
#include "engine/LockFile.h"
#include "engine/SqlValue.h"
#include "engine/Variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class Connection;
class CursorImpl;
struct KeysetShape;  // a dynaset's reading of a statement (QueryCursor.cpp)

// A statement of the cache: prepared once, borrowed by one Statement at a time.
struct CachedStatement {
    sqlite3_stmt* statement = nullptr;
    bool inUse = false;
    bool readOnly = true;
};

// A prepared statement borrowed from the cache; reset and handed back when it
// goes out of scope.
class Statement {
public:
    Statement(Connection* connection, sqlite3_stmt* statement, bool* inUse, bool readOnly);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    void Bind(const std::vector<SqlValue>& values);
    // Gives true for a row, false when done; raises on failure.
    bool Step();
    int ColumnCount() const;
    SqlValue Column(int column) const;
    std::string ColumnName(int column) const;
    std::string DeclaredType(int column) const;
    std::string OriginTable(int column) const;
    std::string OriginColumn(int column) const;
    bool ReadOnly() const;

private:
    Connection* m_connection;
    sqlite3_stmt* m_statement;
    bool* m_inUse;  // the cache entry's flag; null for a statement of its own
    bool m_readOnly;
    bool m_stepped = false;
};

struct ColumnInfo {
    std::string name;
    FieldKind kind = FieldKind::Any;
    bool notNull = false;
    bool counter = false;
    SqlValue defaultValue;  // what a new row holds until it is set
};

struct IndexInfo {
    std::string name;             // as the caller chose it: "PrimaryKey"
    std::vector<int> columns;     // into TableInfo::columns
    bool unique = false;          // no two rows share a key
};

struct TableInfo {
    std::string name;  // as stored
    std::vector<ColumnInfo> columns;
    int counterColumn = -1;
    bool autoIncrement = false;

    // The column of a name, ignoring case, or -1.
    int FindColumn(const std::string& columnName) const;
};

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Opens the database at the Windows path, shared and read-write (read-only
    // when the file is). Raises 3024 for a missing file, 3343 for a file that is
    // not a database, 3051 when it cannot be opened, 3045 when its lock file is
    // held exclusively, 68 for a drive without mapping. Read-only, it is opened
    // for reading alone and takes no lock file (OpenDatabase).
    static std::shared_ptr<Connection> Open(const std::string& windowsPath, bool readOnly = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Closes the record sets opened on it, the statements and the file, and
    // releases the lock file. A transaction still open is rolled back.
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    // Raises 3420 when closed.
    void CheckOpen() const;
    const std::string& Path() const { return m_path; }

    Statement Prepare(const std::string& sql);
    // The cache entry of a statement text, prepared on first use. The entry
    // stays where it is until the connection closes, so a record set may keep
    // it and borrow its statement without looking the text up again.
    CachedStatement* Entry(const std::string& sql);
    Statement Borrow(CachedStatement* entry);
    // A translated statement, by the caller's text; each distinct text is
    // translated once.
    const TranslatedSql& Translate(const std::string& jet);
    // The values of a translated statement's slots, in order: literals, the
    // caller's parameters (3061 when one is missing) and field values.
    static std::vector<SqlValue> SlotValues(const TranslatedSql& sql, const std::vector<Variant>& parameters,
                                            const std::vector<SqlValue>& fieldValues = {});
    // Prepares a translated statement and binds its slot values.
    Statement PrepareTranslated(const TranslatedSql& sql, const std::vector<Variant>& parameters,
                                const std::vector<SqlValue>& fieldValues = {});
    // Runs a statement of the layer's own (transactions), uncached.
    void Run(const char* sql);
    // A statement of a record set's own, outside the cache; the record set
    // finalizes it. A stream is such a statement left standing on a row
    // between calls (a walk's next rows); the connection resets every stream
    // before a transaction ends and before any statement writes, so that no
    // stream holds the file or reads across a change.
    sqlite3_stmt* PrepareOwn(const std::string& sql);
    void AddStream(sqlite3_stmt* statement);
    void RemoveStream(sqlite3_stmt* statement);
    void ResetStreams();
    int StatementsPrepared() const { return m_prepared; }
    std::int64_t Changes() const;
    std::int64_t LastInsertRowId() const;
    // After a statement that changes the schema.
    void ForgetTables()
    {
        ++m_schemaGeneration;
        m_tables.clear();
        m_indexes.clear();
        m_keysets.clear();
        m_copies.clear();
    }
    // What a dynaset makes of a statement before it reads any row (which
    // table, which fields), by the translated text; the dynasets keep it here
    // so that a statement opened again and again is taken apart only once.
    // Forgotten with the tables.
    std::map<std::string, std::shared_ptr<const KeysetShape>>& KeysetShapes() { return m_keysets; }
    // The same for a statement read as a copy: only its fields.
    std::map<std::string, std::shared_ptr<const KeysetShape>>& CopyShapes() { return m_copies; }
    // Changes whenever the tables and indexes are forgotten.
    std::uint64_t SchemaGeneration() const { return m_schemaGeneration; }

    // What the layer knows of a table; raises 3078 when there is none.
    std::shared_ptr<const TableInfo> Table(const std::string& name);
    // The index a record set chooses by name: an SQLite index named
    // "<table>.<name>" (or just "<name>"), or for "PrimaryKey" the table's own
    // primary key. Nothing when the table has no such index.
    std::optional<IndexInfo> FindIndex(const TableInfo& table, const std::string& name);
    // The counter value a new row of the table receives; never given twice.
    std::int64_t ReserveCounter(const TableInfo& table);

    void Register(const std::shared_ptr<CursorImpl>& cursor);
    int TransactionDepth() const { return m_transactionDepth; }
    void SetTransactionDepth(int depth);

    // A table cursor starts or ends a walk (see the read transactions above).
    void WalkStarted();
    void WalkEnded();
    // Ends the read transaction, if one is open.
    void EndRead();
    bool InReadTransaction() const { return m_reading; }
    // Called before a statement's first step.
    void BeforeStep(bool readOnly);
    // A value that stays the same while the rows read stay as they are: no
    // write through this connection, and a transaction holding the file so
    // that no other program can write. 0 when nothing can be kept (no
    // transaction is open).
    std::uint64_t RowStamp() const { return m_reading || m_transactionDepth > 0 ? m_stamp : 0; }

    // The error funnel: SQLite's code and message as a RuntimeError.
    [[noreturn]] void Fail(int code) const;

private:
    Connection() = default;
    std::optional<IndexInfo> LookUpIndex(const TableInfo& table, const std::string& name);
    void BeginRead();
    void StepOwn(CachedStatement* entry, const char* sql);

    sqlite3* m_db = nullptr;
    std::string m_path;
    LockFile m_lock;
    std::map<std::string, CachedStatement> m_cache;
    std::map<std::string, std::shared_ptr<const TableInfo>> m_tables;  // by upper-case name
    std::map<std::string, std::optional<IndexInfo>> m_indexes;         // by upper-case "table.index"
    std::map<std::string, std::int64_t> m_reserved;                    // by upper-case name
    std::vector<std::weak_ptr<CursorImpl>> m_cursors;
    std::map<std::string, TranslatedSql> m_translations;
    std::map<std::string, std::shared_ptr<const KeysetShape>> m_keysets;
    std::map<std::string, std::shared_ptr<const KeysetShape>> m_copies;
    std::vector<sqlite3_stmt*> m_streams;
    int m_prepared = 0;
    int m_transactionDepth = 0;
    int m_walks = 0;
    bool m_reading = false;
    bool m_releaseArmed = false;
    std::uint64_t m_stamp = 1;
    std::uint64_t m_schemaGeneration = 0;
    CachedStatement* m_begin = nullptr;
    CachedStatement* m_commit = nullptr;
};

// A SQLite failure as a RuntimeError: 3343 not a database, 3022 duplicate key,
// 3027 read-only, 3078 no such table, 3260 locked, else 3000; the text is
// SQLite's own message.
[[noreturn]] void RaiseSqliteError(int code, const std::string& message, const std::string& path);
