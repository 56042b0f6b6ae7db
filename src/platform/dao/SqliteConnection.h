#pragma once
// One open SQLite database: the statement cache (each distinct statement text
// is prepared once), the one funnel through which SQLite failures become
// RuntimeErrors, what the layer knows of each table (fields, kinds, counter,
// indexes), the counters handed out by AddNew, the lock file, and the record
// sets opened on it. Private to the engine layer.
#include "platform/dao/JetSql.h"
#include "platform/dao/LockFile.h"
#include "platform/dao/SqlValue.h"
#include "platform/dao/Variant.h"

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

// A prepared statement borrowed from the cache; reset and handed back when it
// goes out of scope.
class Statement {
public:
    Statement(Connection* connection, sqlite3_stmt* statement, bool* inUse);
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
};

struct TableInfo {
    std::string name;  // as stored
    std::vector<ColumnInfo> columns;
    int counterColumn = -1;
    bool autoIncrement = false;

    // The column of a name, ignoring case, or -1.
    int FindColumn(const std::string& columnName) const;
};

class Connection {
public:
    // Opens the database at the Windows path, shared and read-write (read-only
    // when the file is). Raises 3024 for a missing file, 3343 for a file that is
    // not a database, 3051 when it cannot be opened, 3045 when its lock file is
    // held exclusively, 68 for a drive without mapping.
    static std::shared_ptr<Connection> Open(const std::string& windowsPath);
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
    // The values of a translated statement's slots, in order: literals, the
    // caller's parameters (3061 when one is missing) and field values.
    static std::vector<SqlValue> SlotValues(const TranslatedSql& sql, const std::vector<Variant>& parameters,
                                            const std::vector<SqlValue>& fieldValues = {});
    // Prepares a translated statement and binds its slot values.
    Statement PrepareTranslated(const TranslatedSql& sql, const std::vector<Variant>& parameters,
                                const std::vector<SqlValue>& fieldValues = {});
    // Runs a statement of the layer's own (transactions), uncached.
    void Run(const char* sql);
    int StatementsPrepared() const { return m_prepared; }
    std::int64_t Changes() const;
    std::int64_t LastInsertRowId() const;
    // After a statement that changes the schema.
    void ForgetTables()
    {
        m_tables.clear();
        m_indexes.clear();
    }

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
    void SetTransactionDepth(int depth) { m_transactionDepth = depth; }

    // The error funnel: SQLite's code and message as a RuntimeError.
    [[noreturn]] void Fail(int code) const;

private:
    Connection() = default;
    std::optional<IndexInfo> LookUpIndex(const TableInfo& table, const std::string& name);
    struct CachedStatement {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };

    sqlite3* m_db = nullptr;
    std::string m_path;
    LockFile m_lock;
    std::map<std::string, CachedStatement> m_cache;
    std::map<std::string, std::shared_ptr<const TableInfo>> m_tables;  // by upper-case name
    std::map<std::string, std::optional<IndexInfo>> m_indexes;         // by upper-case "table.index"
    std::map<std::string, std::int64_t> m_reserved;                    // by upper-case name
    std::vector<std::weak_ptr<CursorImpl>> m_cursors;
    int m_prepared = 0;
    int m_transactionDepth = 0;
};

// A SQLite failure as a RuntimeError: 3343 not a database, 3022 duplicate key,
// 3027 read-only, 3078 no such table, 3260 locked, else 3000; the text is
// SQLite's own message.
[[noreturn]] void RaiseSqliteError(int code, const std::string& message, const std::string& path);
