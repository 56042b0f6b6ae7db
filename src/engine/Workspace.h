#pragma once
// The engine's workspace: opens databases and runs transactions over all the
// databases it has open.
#include "engine/Database.h"

#include <memory>
#include <string>
#include <vector>

class Connection;

class Workspace {
public:
    // Opens the database at a Windows path ("E:\Titles\Shop.PXA"), shared and
    // read-write (read-only when the file is), and takes its lock file
    // ("E:\Titles\Shop.LDB") until it is closed. Raises RuntimeError: 3024
    // when the file does not exist, 3343 when it is not a database (also an
    // empty file), 3051 when it cannot be opened (a folder), 3045 when the
    // lock file is held exclusively, 68 for a drive without mapping.
    // readOnly: opened for reading alone, without the lock file, so that a
    // program that only looks at a title is neither refused by the program
    // that holds it exclusively while writing it, nor stands in its way.
    std::unique_ptr<Database> OpenDatabase(const std::string& path, bool readOnly = false);

    // Transactions over every database open in the workspace; they nest.
    // Record sets stay open across them and see the rows as the transaction
    // leaves them. CommitTrans and Rollback raise 3034 without BeginTrans. A
    // Rollback that the engine refuses raises its error but ends the level.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const { return m_depth; }

private:
    std::vector<std::shared_ptr<Connection>> OpenConnections();
    std::vector<std::weak_ptr<Connection>> m_connections;
    int m_depth = 0;
};

// The default workspace, in which every database of the program is opened.
Workspace& DefaultWorkspace();

// One transaction level of a workspace held for a scope: begun on
// construction (BeginTrans, raising as it does), rolled back on leaving the
// scope unless Commit ended it, also when an exception leaves it. A rollback
// that the engine refuses there is passed over: the level ends all the same
// and closing the database gives up what is left.
class Transaction {
public:
    explicit Transaction(Workspace& workspace);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // CommitTrans; after a failure (raised) the level is still open and the
    // destructor rolls it back.
    void Commit();

private:
    Workspace& m_workspace;
    bool m_open = false;
};
