#pragma once
// The thin C++ layer over SQLite for the programs that keep SQLite files of
// their own (the title compiler writes the compiled title, the player reads
// it): a database that closes itself, statements that finalize themselves, a
// transaction that rolls back unless committed, and every SQLite result
// checked in one place, CheckSqlite, which raises SqliteError. The engine's
// Connection, with its statement cache and Jet errors, is the project
// database's.
#include <cstdint>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// What was being done when SQLite failed.
enum class SqliteOperation { Open, Exec, Prepare, Bind, Step, Close };

class SqliteError : public std::runtime_error {
public:
    SqliteError(SqliteOperation operation, int code, const std::string& message)
        : std::runtime_error(message), m_operation(operation), m_code(code)
    {
    }
    SqliteOperation Operation() const { return m_operation; }
    int Code() const { return m_code; }  // SQLite's result code

private:
    SqliteOperation m_operation;
    int m_code;
};

// Gives rc when it is SQLITE_OK, SQLITE_ROW or SQLITE_DONE; raises SqliteError
// with SQLite's message for the database (or the message given) otherwise.
int CheckSqlite(sqlite3* db, int rc, SqliteOperation operation);
int CheckSqlite(int rc, SqliteOperation operation, const std::string& message);

class SqliteStatement;

class SqliteDatabase {
public:
    // Opens the file at the host path with sqlite3_open_v2's flags
    // (SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE, ...).
    SqliteDatabase(const std::string& hostPath, int flags);
    // Closes the file; a failure here goes unreported (see Close).
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs one or more statements without results.
    void Exec(const char* sql);
    SqliteStatement Prepare(const char* sql);
    // Closes now and raises when SQLite cannot finish the file (a statement
    // still open); the database stays open then.
    void Close();
    sqlite3* Handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

// A prepared statement; moved, never copied.
class SqliteStatement {
public:
    SqliteStatement(SqliteDatabase& db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Values by parameter number (from 1). Bind copies the text; the
    // Uncopied forms leave text and bytes where they are, so they must stay
    // until the statement has run (a temporary of the same full expression
    // as Run does).
    SqliteStatement& Bind(int n, const std::string& text);
    SqliteStatement& Bind(int n, std::int64_t value);
    SqliteStatement& BindNull(int n);
    SqliteStatement& BindUncopied(int n, const std::string& text);
    // An empty blob, not NULL, for no bytes.
    SqliteStatement& BindBlobUncopied(int n, const std::string& bytes);

    // Gives true for a row, false when done.
    bool Step();
    // Steps once (a statement without rows), then resets the statement and
    // clears its values for the next run.
    void Run();

    std::string Text(int column) const;
    std::string Blob(int column) const;
    int Int(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// BEGIN on construction; ROLLBACK when it ends without Commit.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void Commit();

private:
    SqliteDatabase& m_db;
    bool m_open = true;
};
