#pragma once
// What one edit changed in the project, row by row: the rows of each table as
// they were before the edit and as it left them, each with its SQLite row id
// and every field. Undo writes the rows before back, redo the rows after, so
// the counters (Page ID, Topic ID, ...) and the rows' order come back exactly.
#include "engine/Variant.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class Database;

struct RowImage {
    std::int64_t RowId = 0;
    std::vector<Variant> Values;  // in the order of TableChange::Columns
    bool operator==(const RowImage&) const = default;
};

struct TableChange {
    std::string Table;
    std::vector<std::string> Columns;
    std::vector<RowImage> Before;  // rows the edit changed or deleted, as they were
    std::vector<RowImage> After;   // rows the edit changed or added, as it left them
};

struct ChangeSet {
    std::vector<TableChange> Tables;
    bool Empty() const;
};

// Records an edit's changes. Before the edit, Watch names the tables it
// writes and the rows of each it may change or delete; rows it adds are
// found by themselves (SQLite gives new rows ids above the largest). Finish,
// after the edit, reads the rows again and keeps those that differ.
class ChangeRecorder {
public:
    explicit ChangeRecorder(Database& db) : m_db(db) {}
    // where: a condition on the table's rows ("[Page ID] = ?") with its
    // parameters; empty: no existing row, only added ones. Called again for
    // the same table, the rows add up.
    void Watch(const std::string& table, const std::string& where = "", const std::vector<Variant>& parameters = {});
    ChangeSet Finish();

private:
    struct Watched {
        std::string Table;
        std::vector<std::string> Columns;
        std::int64_t MaxRowId = 0;
        std::set<std::int64_t> RowIds;
        std::vector<RowImage> Before;
    };
    Watched& Entry(const std::string& table);
    Database& m_db;
    std::vector<Watched> m_tables;
};

// Writes the rows before (undo) or after (redo) of every table back: the
// rows of both images go, then the chosen image's rows are inserted with
// their row ids. Runs inside the caller's transaction; engine errors raise.
void ApplyChanges(Database& db, const ChangeSet& changes, bool after);
