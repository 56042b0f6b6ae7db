/*
 * Puts the caller's statements through a shared Connection, which translates, prepares and closes,
 * while the cursor classes do the reading. OpenRecordset picks the cursor by type and wraps it in
 * a Recordset; Execute runs a statement to its end and keeps its change count. Each of these
 * calls, like SaveCopyAs, first checks that the connection exists and is open.
 */
#include "engine/Database.h"

#include "engine/DaoErrors.h"
#include "engine/JetSql.h"
#include "engine/QueryCursor.h"
#include "engine/SqliteConnection.h"
#include "engine/TableCursor.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Skips leading white space and stops at the first character that is no letter: "  drop table x"
// gives "DROP", and "[Topics]" gives "".
std::string FirstWord(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    std::string word;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        word += UpperChar(text[i++]);
    return word;
}

}  // namespace

Database::Database(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

Database::~Database() { Close(); }

Recordset Database::OpenRecordset(const std::string& source, int type, int options, const std::vector<Variant>& parameters)
{
    if (!m_connection)
        RaiseDaoError(ErrObjectClosed, "Object invalid or no longer set.");
    m_connection->CheckOpen();
    std::shared_ptr<CursorImpl> cursor;
    switch (type) {
    case dbOpenTable:
        if (IsSqlStatement(source))
            RaiseDaoError(ErrInvalidOperation, "Invalid operation: a table-type record set opens a table, not a statement.");
        cursor = TableCursor::Open(m_connection, TableNameOf(source));
        break;
    case dbOpenSnapshot:
    case dbOpenForwardOnly:
        // Forward-only can be asked for by the type or by the option bit; either one is enough.
        cursor = QueryCursor::Open(m_connection, source,
                                   (options & dbForwardOnly) || type == dbOpenForwardOnly ? QueryCursor::Kind::ForwardOnlySnapshot
                                                                                          : QueryCursor::Kind::Snapshot,
                                   parameters);
        break;
    // Type 0 counts as a dynaset, and options has no effect on it.
    case 0:
    case dbOpenDynaset: cursor = QueryCursor::Open(m_connection, source, QueryCursor::Kind::Dynaset, parameters); break;
    default: RaiseDaoError(ErrInvalidOperation, "Invalid argument: record set type " + std::to_string(type) + ".");
    }
    // The connection has to know the cursor so that closing the database can close its record sets
    // too.
    m_connection->Register(cursor);
    return Recordset(cursor);
}

void Database::Execute(const std::string& sql, const std::vector<Variant>& parameters)
{
    if (!m_connection)
        RaiseDaoError(ErrObjectClosed, "Object invalid or no longer set.");
    m_connection->CheckOpen();
    const TranslatedSql& translated = m_connection->Translate(sql);
    {
        Statement statement = m_connection->PrepareTranslated(translated, parameters);
        // Checked before the first Step, so a refused query never runs. A statement that writes
        // and also returns columns passes, because it is not read-only.
        if (statement.ReadOnly() && statement.ColumnCount() > 0)
            RaiseDaoError(ErrSelectNotExecutable, "Cannot execute a select query.");
        // Any rows are dropped; stepping to the end is what completes the statement.
        while (statement.Step()) {
        }
    }
    m_recordsAffected = m_connection->Changes();
    const std::string verb = FirstWord(sql);
    // These verbs change the schema, so table descriptions the connection remembers may no longer
    // match.
    if (verb == "CREATE" || verb == "DROP" || verb == "ALTER")
        m_connection->ForgetTables();
}

std::int64_t Database::RecordsAffected() const { return m_recordsAffected; }

void Database::SaveCopyAs(const std::string& windowsPath)
{
    if (!m_connection)
        RaiseDaoError(ErrObjectClosed, "Object invalid or no longer set.");
    m_connection->CheckOpen();
    const std::string host = HostFromWindows(windowsPath);
    try {
        Statement statement = m_connection->Prepare("VACUUM INTO ?");
        // The path is bound as a value, so a quote in it needs no escaping.
        statement.Bind({SqlValue{host}});
        while (statement.Step()) {
        }
    } catch (...) {
        std::remove(host.c_str());
        throw;
    }
}

void Database::Close()
{
    // The pointer is kept after closing, so Name and StatementsPrepared still ask the connection.
    if (m_connection)
        m_connection->Close();
}

bool Database::IsOpen() const { return m_connection && m_connection->IsOpen(); }
std::string Database::Name() const { return m_connection ? m_connection->Path() : std::string(); }
int Database::StatementsPrepared() const { return m_connection ? m_connection->StatementsPrepared() : 0; }
