#pragma once
// An open project database (a SQLite file), opened through a Workspace.
//
// Statements are written in the dialect that callers use throughout:
// bracketed names ("[Page Instances]"), "DELETE * FROM [Table]", text in
// double or single quotes, UCase/LCase/Len/Mid, True/False (true is -1) and
// "&" joining texts. Each is translated once per distinct shape: the numbers
// and texts written in a statement become bound parameters, so a loop that
// runs the same statement with other IDs prepares it only the first time.
// Text from a user or a file goes in as a parameter, never into the text:
// write "?" and pass the value, e.g.
//     db->OpenRecordset("SELECT * FROM [Topics] WHERE UCase([Context String]) = UCase(?)",
//                       dbOpenSnapshot, dbForwardOnly, {contextString});
// Comparisons of text ignore letter case, as the fields' own ordering does.
#include "engine/Recordset.h"
#include "engine/Variant.h"

#include <memory>
#include <string>
#include <vector>

class Connection;

class Database {
public:
    ~Database();  // closes
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens a record set (see Recordset.h):
    //   OpenRecordset("Wizard Info", dbOpenTable)                       table type
    //   OpenRecordset("Topics", dbOpenSnapshot)                          snapshot of a table
    //   OpenRecordset("SELECT ...", dbOpenSnapshot, dbForwardOnly)       forward-only snapshot
    //   OpenRecordset("SELECT ...")                                      dynaset
    // The parameters fill the statement's "?" in order. Raises 3078 for an
    // unknown table, 3061 when a "?" has no value, 3219 for a table type given
    // a statement, and the engine's error (with its text) for a faulty statement.
    Recordset OpenRecordset(const std::string& source, int type = dbOpenDynaset, int options = 0,
                            const std::vector<Variant>& parameters = {});
    // Runs an UPDATE, DELETE or INSERT statement (3065 for a query that gives rows).
    void Execute(const std::string& sql, const std::vector<Variant>& parameters = {});
    // The number of rows the last Execute changed.
    std::int64_t RecordsAffected() const;
    // Writes the whole database, as it reads now, into a new file at the
    // Windows path (one that is not there), also when its own file has been
    // removed meanwhile. Raises the engine's error (a full disk, a folder
    // that cannot be written); a file begun is removed.
    void SaveCopyAs(const std::string& windowsPath);

    // Closes the database and every record set still open on it, and releases
    // its lock file. A transaction still open on it is rolled back.
    void Close();
    bool IsOpen() const;
    // The Windows path it was opened with.
    std::string Name() const;
    // How many statements have been prepared on this database (each distinct
    // shape once); for tests of the statement cache.
    int StatementsPrepared() const;

private:
    friend class Workspace;
    explicit Database(std::shared_ptr<Connection> connection);
    std::shared_ptr<Connection> m_connection;
    std::int64_t m_recordsAffected = 0;
};
