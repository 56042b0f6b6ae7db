/*
 * Wraps SQLite's handles in owning objects and turns its result codes into SqliteError. Calls
 * whose result matters pass through CheckSqlite, which lets OK, ROW and DONE by and throws for the
 * rest. A statement keeps the raw connection handle for its messages, so the connection must stay
 * open as long as the statement is in use. A transaction begins when constructed and rolls back
 * when destroyed unless Commit succeeded.
 */
#include "engine/Sqlite.h"

#include <sqlite3.h>

#include <utility>

// Takes the message from the connection, which holds only that of its latest call, so check a
// result before making another call that could replace it.
int CheckSqlite(sqlite3* db, int rc, SqliteOperation operation)
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc;
    return CheckSqlite(rc, operation, db ? sqlite3_errmsg(db) : "out of memory");
}

int CheckSqlite(int rc, SqliteOperation operation, const std::string& message)
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc;
    throw SqliteError(operation, rc, message);
}

// ---- SqliteDatabase ---------------------------------------------------------

SqliteDatabase::SqliteDatabase(const std::string& hostPath, int flags)
{
    const int rc = sqlite3_open_v2(hostPath.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands out a handle even when the open fails, for its message.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        // The message was copied above because it belongs to the handle. The handle must be closed
        // here, since a constructor that throws never gets its destructor run.
        sqlite3_close(m_db);
        m_db = nullptr;
        CheckSqlite(rc, SqliteOperation::Open, message);
    }
}

SqliteDatabase::~SqliteDatabase()
{
    if (m_db)
        sqlite3_close(m_db);
}

// Leaves the source null so that just one object closes the handle. The handle itself does not
// change, so statements prepared on it go on working.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept
{
    if (this != &other) {
        if (m_db)
            sqlite3_close(m_db);
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

void SqliteDatabase::Exec(const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    // The message is SQLite's allocation: it is copied and freed before the check, which may
    // throw.
    const std::string text = message ? message : "";
    sqlite3_free(message);
    CheckSqlite(rc, SqliteOperation::Exec, text);
}

SqliteStatement SqliteDatabase::Prepare(const char* sql) { return SqliteStatement(*this, sql); }

void SqliteDatabase::Close()
{
    if (!m_db)
        return;
    // sqlite3_close refuses while statements are still unfinalized. The throw then skips the next
    // line, so the handle stays open and Close can be called again once they are gone.
    CheckSqlite(m_db, sqlite3_close(m_db), SqliteOperation::Close);
    m_db = nullptr;
}

// ---- SqliteStatement --------------------------------------------------------

SqliteStatement::SqliteStatement(SqliteDatabase& db, const char* sql) : m_db(db.Handle())
{
    CheckSqlite(m_db, sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr), SqliteOperation::Prepare);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        // Finalizes the statement held so far, which would otherwise leak; a null one is ignored
        // by SQLite.
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

// Parameters count from 1, while the columns read below count from 0. SQLite copies the text, so
// the argument may be a temporary.
SqliteStatement& SqliteStatement::Bind(int n, const std::string& text)
{
    CheckSqlite(m_db, sqlite3_bind_text(m_stmt, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
                SqliteOperation::Bind);
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int n, std::int64_t value)
{
    CheckSqlite(m_db, sqlite3_bind_int64(m_stmt, n, value), SqliteOperation::Bind);
    return *this;
}

SqliteStatement& SqliteStatement::BindNull(int n)
{
    CheckSqlite(m_db, sqlite3_bind_null(m_stmt, n), SqliteOperation::Bind);
    return *this;
}

// SQLite keeps the pointer itself: the string must stay alive and unchanged until the statement
// has run or the parameter is bound again.
SqliteStatement& SqliteStatement::BindUncopied(int n, const std::string& text)
{
    CheckSqlite(m_db, sqlite3_bind_text(m_stmt, n, text.data(), static_cast<int>(text.size()), SQLITE_STATIC),
                SqliteOperation::Bind);
    return *this;
}

SqliteStatement& SqliteStatement::BindBlobUncopied(int n, const std::string& bytes)
{
    CheckSqlite(m_db,
                sqlite3_bind_blob(m_stmt, n, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                                  SQLITE_STATIC),
                SqliteOperation::Bind);
    return *this;
}

bool SqliteStatement::Step() { return CheckSqlite(m_db, sqlite3_step(m_stmt), SqliteOperation::Step) == SQLITE_ROW; }

// For statements whose rows are not wanted. Reset and clearing come before the check, so the
// statement can be used again even when this throws, and it no longer points at strings bound
// uncopied.
void SqliteStatement::Run()
{
    const int rc = sqlite3_step(m_stmt);
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    CheckSqlite(m_db, rc, SqliteOperation::Step);
}

std::string SqliteStatement::Text(int column) const
{
    // The text is fetched before its length because the fetch may convert the value and change its
    // size. NULL gives an empty string; IsNull tells the two apart.
    const unsigned char* p = sqlite3_column_text(m_stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
             : std::string();
}

std::string SqliteStatement::Blob(int column) const
{
    const void* p = sqlite3_column_blob(m_stmt, column);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
             : std::string();
}

int SqliteStatement::Int(int column) const { return sqlite3_column_int(m_stmt, column); }

// Ask this before reading the column as another type, since SQLite leaves the reported type
// undefined after a conversion.
bool SqliteStatement::IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

// ---- SqliteTransaction ------------------------------------------------------

SqliteTransaction::SqliteTransaction(SqliteDatabase& db) : m_db(db) { m_db.Exec("BEGIN"); }

SqliteTransaction::~SqliteTransaction()
{
    // Unwinding from a failure: nothing of the transaction is kept, and a
    // failure to roll back (the file is being given up) has no one to go to.
    if (m_open)
        sqlite3_exec(m_db.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::Commit()
{
    // If COMMIT throws, m_open is still set and the destructor rolls back.
    m_db.Exec("COMMIT");
    m_open = false;
}
