#include "engine/Workspace.h"

#include "engine/DaoErrors.h"
#include "engine/SqliteConnection.h"

#include <algorithm>
#include <exception>

Workspace& DefaultWorkspace()
{
    static Workspace workspace;
    return workspace;
}

std::unique_ptr<Database> Workspace::OpenDatabase(const std::string& path, bool readOnly)
{
    std::shared_ptr<Connection> connection = Connection::Open(path, readOnly);
    std::erase_if(m_connections, [](const std::weak_ptr<Connection>& w) {
        auto c = w.lock();
        return !c || !c->IsOpen();
    });
    m_connections.push_back(connection);
    return std::unique_ptr<Database>(new Database(connection));
}

std::vector<std::shared_ptr<Connection>> Workspace::OpenConnections()
{
    std::vector<std::shared_ptr<Connection>> open;
    for (const auto& weak : m_connections)
        if (auto c = weak.lock(); c && c->IsOpen())
            open.push_back(c);
    return open;
}

// Level 1 is a transaction of each database; deeper levels are savepoints in it.
Transaction::Transaction(Workspace& workspace) : m_workspace(workspace)
{
    m_workspace.BeginTrans();
    m_open = true;
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    try {
        m_workspace.Rollback();
    } catch (const std::exception&) {
        // Rollback has ended the level; the engine's refusal changes nothing more.
    }
}

void Transaction::Commit()
{
    m_workspace.CommitTrans();
    m_open = false;
}

void Workspace::BeginTrans()
{
    const int level = m_depth + 1;
    const std::string savepoint = "SAVEPOINT trans" + std::to_string(level);
    for (const auto& c : OpenConnections()) {
        if (c->TransactionDepth() != m_depth)
            continue;  // opened after the transaction began: not part of it
        if (level == 1)
            c->EndRead();  // a walk's read transaction gives way to this one
        c->Run(level == 1 ? "BEGIN" : savepoint.c_str());
        c->SetTransactionDepth(level);
    }
    m_depth = level;
}

void Workspace::CommitTrans()
{
    if (m_depth == 0)
        RaiseDaoError(ErrNoTransaction, "You tried to commit or roll back without first beginning a transaction.");
    const std::string release = "RELEASE trans" + std::to_string(m_depth);
    for (const auto& c : OpenConnections()) {
        if (c->TransactionDepth() != m_depth)
            continue;
        c->Run(m_depth == 1 ? "COMMIT" : release.c_str());
        c->SetTransactionDepth(m_depth - 1);
    }
    --m_depth;
}

void Workspace::Rollback()
{
    if (m_depth == 0)
        RaiseDaoError(ErrNoTransaction, "You tried to commit or roll back without first beginning a transaction.");
    const std::string back = "ROLLBACK TO trans" + std::to_string(m_depth) + "; RELEASE trans" + std::to_string(m_depth);
    // The engine may already have ended a transaction itself (a full disk, an
    // I/O error), and then refuses the rollback. The level ends all the same,
    // or later transactions would leave newly opened databases outside them.
    std::exception_ptr failure;
    for (const auto& c : OpenConnections()) {
        if (c->TransactionDepth() != m_depth)
            continue;
        try {
            c->Run(m_depth == 1 ? "ROLLBACK" : back.c_str());
        } catch (const RuntimeError&) {
            if (!failure)
                failure = std::current_exception();
        }
        c->SetTransactionDepth(m_depth - 1);
    }
    --m_depth;
    if (failure)
        std::rethrow_exception(failure);
}
