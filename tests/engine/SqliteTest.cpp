// The SQLite layer of the title compiler and the player: failures raised with
// what was being done, transactions that keep nothing unless committed, and
// statements and databases that can be moved but close once.
#include "engine/Sqlite.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Gives each test a new file with one empty table T in a directory of its own, so rows written by
// one test never reach another. Tests open m_path themselves, with the flags they need.
class SqliteFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("t.db").toStdString();
        // This connection ends with SetUp. It alone passes SQLITE_OPEN_CREATE; the tests open
        // without it, so a wrong path fails instead of making an empty database.
        SqliteDatabase db(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        db.Exec("CREATE TABLE T(Id INTEGER PRIMARY KEY, Name TEXT NOT NULL)");
    }
    std::int64_t Rows(SqliteDatabase& db)
    {
        SqliteStatement count(db, "SELECT count(*) FROM T");
        EXPECT_TRUE(count.Step());
        return count.Int(0);
    }

    QTemporaryDir m_dir;
    std::string m_path;
};

// Runs what and gives the failure it raised.
template <class F>
SqliteError FailureOf(F what)
{
    try {
        what();
    } catch (const SqliteError& e) {
        return e;
    }
    // ADD_FAILURE records the failure and goes on, which a function with a return value needs, as
    // FAIL would return nothing. The SQLITE_OK given back then also fails the callers' checks for
    // an error code.
    ADD_FAILURE() << "no SqliteError raised";
    return SqliteError(SqliteOperation::Open, SQLITE_OK, "");
}

TEST_F(SqliteFile, EachFailureNamesWhatWasBeingDoneWithSqlitesMessage)
{
    SqliteDatabase db(m_path, SQLITE_OPEN_READWRITE);
    db.Prepare("INSERT INTO T(Id, Name) VALUES(1, 'a')").Run();

    const std::string missing = m_dir.filePath("missing.db").toStdString();
    const SqliteError open = FailureOf([&] { SqliteDatabase other(missing, SQLITE_OPEN_READWRITE); });
    EXPECT_EQ(open.Operation(), SqliteOperation::Open);
    EXPECT_EQ(open.Code(), SQLITE_CANTOPEN);
    EXPECT_STREQ(open.what(), "unable to open database file");

    const SqliteError exec = FailureOf([&] { db.Exec("CREATE TABLE T(x)"); });
    EXPECT_EQ(exec.Operation(), SqliteOperation::Exec);
    EXPECT_STREQ(exec.what(), "table T already exists");

    const SqliteError prepare = FailureOf([&] { SqliteStatement q(db, "SELECT Missing FROM T"); });
    EXPECT_EQ(prepare.Operation(), SqliteOperation::Prepare);
    EXPECT_STREQ(prepare.what(), "no such column: Missing");

    SqliteStatement insert(db, "INSERT INTO T(Id, Name) VALUES(?1, ?2)");
    const SqliteError bind = FailureOf([&] { insert.Bind(3, "x"); });
    EXPECT_EQ(bind.Operation(), SqliteOperation::Bind);
    EXPECT_EQ(bind.Code(), SQLITE_RANGE);

    const SqliteError step = FailureOf([&] { insert.Bind(1, std::int64_t{1}).Bind(2, "again").Run(); });
    EXPECT_EQ(step.Operation(), SqliteOperation::Step);
    // The low byte of an extended result code is the primary one: 1555, a primary key conflict, is
    // 6 * 256 + 19, and 19 is SQLITE_CONSTRAINT. The mask lets the check hold for either form.
    EXPECT_EQ(step.Code() & 0xFF, SQLITE_CONSTRAINT);
    EXPECT_STREQ(step.what(), "UNIQUE constraint failed: T.Id");
    // Run reset the statement and cleared its values: it runs again.
    insert.Bind(1, std::int64_t{2}).Bind(2, "b").Run();
    EXPECT_EQ(Rows(db), 2);
}

TEST_F(SqliteFile, CloseRefusesWhileAStatementIsOpenAndTheDatabaseStaysUsable)
{
    SqliteDatabase db(m_path, SQLITE_OPEN_READWRITE);
    {
        SqliteStatement open(db, "SELECT Id FROM T");
        // The statement has not been stepped, yet being prepared is enough for SQLite to refuse
        // the close.
        const SqliteError close = FailureOf([&] { db.Close(); });
        EXPECT_EQ(close.Operation(), SqliteOperation::Close);
        EXPECT_EQ(close.Code(), SQLITE_BUSY);
        ASSERT_NE(db.Handle(), nullptr);
        EXPECT_EQ(Rows(db), 0);
    }
    db.Close();
    EXPECT_EQ(db.Handle(), nullptr);
}

TEST_F(SqliteFile, ATransactionKeepsItsRowsOnlyWhenCommitted)
{
    SqliteDatabase db(m_path, SQLITE_OPEN_READWRITE);
    {
        SqliteTransaction left(db);
        db.Prepare("INSERT INTO T(Id, Name) VALUES(1, 'left')").Run();
        EXPECT_EQ(Rows(db), 1);
    }
    EXPECT_EQ(Rows(db), 0);
    EXPECT_NE(sqlite3_get_autocommit(db.Handle()), 0) << "the transaction is still open";

    // The first insert succeeds and the second repeats its Id. SQLite undoes only the failing
    // statement by itself; the count of 0 needs failed to roll back as the exception leaves its
    // scope.
    try {
        SqliteTransaction failed(db);
        db.Prepare("INSERT INTO T(Id, Name) VALUES(1, 'a')").Run();
        db.Prepare("INSERT INTO T(Id, Name) VALUES(1, 'b')").Run();
        FAIL() << "the second row went in";
    } catch (const SqliteError&) {
    }
    EXPECT_EQ(Rows(db), 0);

    {
        SqliteTransaction kept(db);
        db.Prepare("INSERT INTO T(Id, Name) VALUES(1, 'kept')").Run();
        kept.Commit();
    }
    // A second connection sees only what has been committed, so this count cannot come from a
    // transaction still open on db.
    SqliteDatabase other(m_path, SQLITE_OPEN_READONLY);
    EXPECT_EQ(Rows(other), 1);
}

TEST_F(SqliteFile, MovedStatementsAndDatabasesCloseOnce)
{
    SqliteDatabase first(m_path, SQLITE_OPEN_READWRITE);
    SqliteDatabase db = std::move(first);
    EXPECT_EQ(first.Handle(), nullptr);
    std::vector<SqliteStatement> statements;
    for (int i = 1; i <= 3; ++i)
        statements.push_back(db.Prepare("INSERT INTO T(Id, Name) VALUES(?1, ?2)"));
    SqliteStatement moved = std::move(statements[0]);
    // Slot 0 was emptied by the move above and now takes over slot 1's statement, leaving slot 1
    // empty. The loop therefore runs moved, slot 0 and slot 2, three separate statements.
    statements[0] = std::move(statements[1]);
    int id = 0;
    for (SqliteStatement* s : {&moved, &statements[0], &statements[2]}) {
        ++id;
        s->Bind(1, std::int64_t{id}).Bind(2, "row " + std::to_string(id)).Run();
    }
    EXPECT_EQ(Rows(db), 3);
    // Bind copies the text: the temporary above is gone, the rows hold it.
    SqliteStatement names(db, "SELECT Name FROM T ORDER BY Id");
    ASSERT_TRUE(names.Step());
    EXPECT_EQ(names.Text(0), "row 1");
    // Ends the emptied slot 1 along with the live ones. moved and names end after this, still
    // before db, since locals are destroyed in reverse order.
    statements.clear();
}

}  // namespace
