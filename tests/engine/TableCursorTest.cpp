// Table-type record sets: the live view of a table, its order, Seek, the
// counter of a new row, LastModified and the errors without a current row.
#include "BlankProject.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> Walk(Recordset& rs, const char* field)
{
    std::vector<std::string> names;
    if (rs.RecordCount() == 0)
        return names;
    rs.MoveFirst();
    while (!rs.Eof()) {
        names.push_back(rs.Fields(field).AsString());
        rs.MoveNext();
    }
    return names;
}

using TableCursor = BlankProject;

}  // namespace

TEST_F(TableCursor, SeesRowsChangedByStatementsAndAddedByOtherCursors)
{
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    EXPECT_TRUE(topics.Eof());
    EXPECT_TRUE(topics.Bof());

    const std::int32_t first = AddTopicRow("T1", "T1", "before");
    topics.MoveFirst();  // the row added through another cursor is there
    EXPECT_EQ(topics.Fields("Topic ID").AsLong(), first);

    db->Execute("UPDATE [Topics] SET [Text] = 'after' WHERE [Topic ID] = " + std::to_string(first));
    EXPECT_EQ(topics.Fields("Text").AsString(), "after");  // no move needed

    // A row added while the cursor walks is reached by the walk.
    AddTopicRow("T2", "T2");
    topics.MoveNext();
    EXPECT_FALSE(topics.Eof());
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T2");
    topics.MoveNext();
    EXPECT_TRUE(topics.Eof());

    // A row deleted by a statement is gone for the cursor that stands on it.
    topics.MoveFirst();
    db->Execute("DELETE * FROM [Topics] WHERE [Topic ID] = " + std::to_string(first));
    ErrorOf([&] { topics.Fields("Text").Value(); }, ErrRecordDeleted);
    topics.MoveNext();  // moves on from where the deleted row stood
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T2");
    EXPECT_EQ(topics.RecordCount(), 1);
}

TEST_F(TableCursor, CounterIsReadableBetweenAddNewAndUpdate)
{
    Recordset pages = db->OpenRecordset("Page Instances", dbOpenTable);
    pages.AddNew();
    const std::int32_t id = pages.Fields("Page ID").AsLong();
    EXPECT_EQ(id, 1);
    pages.Fields("Context String") = "_P" + std::to_string(id);
    // A second cursor adding meanwhile gets a counter of its own.
    Recordset other = db->OpenRecordset("Page Instances", dbOpenTable);
    other.AddNew();
    const std::int32_t otherId = other.Fields("Page ID").AsLong();
    EXPECT_NE(otherId, id);
    other.Update();
    pages.Update();

    pages.Bookmark(pages.LastModified());
    EXPECT_EQ(pages.Fields("Page ID").AsLong(), id);
    EXPECT_EQ(pages.Fields("Context String").AsString(), "_P1");
    // Fields a new row leaves unset hold their defaults.
    EXPECT_EQ(pages.Fields("Browse Group ID").AsLong(), 0);
    EXPECT_FALSE(pages.Fields("Is Home Page").AsBool());

    // A counter is never handed out twice, even after its row is deleted.
    db->Execute("DELETE * FROM [Page Instances]");
    pages.AddNew();
    EXPECT_GT(pages.Fields("Page ID").AsLong(), std::max(id, otherId));
    pages.CancelUpdate();
}

TEST_F(TableCursor, LastModifiedMakesTheNewRowCurrent)
{
    const std::int32_t a = AddTopicRow("A", "A");
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    EXPECT_EQ(topics.Fields("Topic ID").AsLong(), a);

    topics.AddNew();
    topics.Fields("Topic Name") = "B";
    const std::int32_t b = topics.Fields("Topic ID").AsLong();
    topics.Update();
    // Saving leaves the row that was current before AddNew current.
    EXPECT_EQ(topics.Fields("Topic ID").AsLong(), a);
    topics.Bookmark(topics.LastModified());
    EXPECT_EQ(topics.Fields("Topic ID").AsLong(), b);
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "B");

    topics.Edit();
    topics.Fields("Text") = "edited";
    topics.Update();
    EXPECT_EQ(topics.LastModified(), topics.Bookmark());
    EXPECT_EQ(topics.Fields("Text").AsString(), "edited");
}

TEST_F(TableCursor, RowsComeInTheOrderOfTheCurrentIndex)
{
    AddTopicRow("Charlie", "c");
    AddTopicRow("alpha", "a");
    AddTopicRow("Bravo", "b");
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    EXPECT_EQ(topics.Index(), "");
    EXPECT_EQ(Walk(topics, "Topic Name"), (std::vector<std::string>{"Charlie", "alpha", "Bravo"}));

    topics.Index("Topic Name");  // text orders without regard to case
    EXPECT_EQ(Walk(topics, "Topic Name"), (std::vector<std::string>{"alpha", "Bravo", "Charlie"}));
    topics.MoveLast();
    topics.MovePrevious();
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "Bravo");

    // Choosing another index keeps the current row; moves follow the new order.
    topics.Index("PrimaryKey");
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "Bravo");
    topics.MovePrevious();
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "alpha");
    topics.MovePrevious();
    topics.MovePrevious();
    EXPECT_TRUE(topics.Bof());
    ErrorOf([&] { topics.MovePrevious(); }, ErrNoCurrentRecord);
}

TEST_F(TableCursor, NullKeysSortFirstAndWalkInOrder)
{
    AddTopicRow("m", "m");
    db->Execute("INSERT INTO [Topics] ([Topic Name]) VALUES (NULL)");
    db->Execute("INSERT INTO [Topics] ([Topic Name]) VALUES (NULL)");
    AddTopicRow("b", "b");
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    topics.Index("Topic Name");
    std::vector<std::int32_t> ids;
    topics.MoveFirst();
    while (!topics.Eof()) {
        ids.push_back(topics.Fields("Topic ID").AsLong());
        topics.MoveNext();
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{2, 3, 4, 1}));
}

TEST_F(TableCursor, SeekFindsByKeyAndTellsNoMatch)
{
    AddTopicRow("Alpha", "a");
    const std::int32_t bravo = AddTopicRow("Bravo", "b");
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    ErrorOf([&] { topics.Seek("=", bravo); }, ErrNoCurrentIndex);
    ErrorOf([&] { topics.Index("No Such Index"); }, ErrNotAnIndex);

    topics.Index("PrimaryKey");
    topics.Seek("=", bravo);
    ASSERT_FALSE(topics.NoMatch());
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "Bravo");

    topics.Seek("=", 999);
    EXPECT_TRUE(topics.NoMatch());
    ErrorOf([&] { topics.Fields("Topic Name").Value(); }, ErrNoCurrentRecord);

    topics.Index("Topic Name");
    topics.Seek("=", "BRAVO");
    ASSERT_FALSE(topics.NoMatch());
    EXPECT_EQ(topics.Fields("Topic ID").AsLong(), bravo);
    topics.Seek(">", "alpha");
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "Bravo");
    topics.Seek("<", "b");
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "Alpha");
    topics.Seek("=", Null);
    EXPECT_TRUE(topics.NoMatch());
}

// Five keys, added out of their order: each comparison finds the nearest key
// on its own side, so a seek that went the wrong way, or took the farthest
// key, finds another row.
TEST_F(TableCursor, SeekComparisonsFindTheNearestKey)
{
    for (const char* name : {"Delta", "Alpha", "Echo", "Bravo", "Charlie"})
        AddTopicRow(name, name);
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    topics.Index("Topic Name");
    const struct {
        const char* comparison;
        const char* key;
        const char* found;  // nullptr: no match
    } cases[] = {
        {"=", "charlie", "Charlie"}, {"=", "c", nullptr},
        {">=", "Charlie", "Charlie"}, {">=", "c", "Charlie"}, {">=", "f", nullptr},
        {">", "Charlie", "Delta"}, {">", "b", "Bravo"}, {">", "Bravo", "Charlie"}, {">", "Echo", nullptr},
        {"<=", "Charlie", "Charlie"}, {"<=", "d", "Charlie"}, {"<=", "a", nullptr},
        {"<", "Charlie", "Bravo"}, {"<", "Delta", "Charlie"}, {"<", "e", "Delta"}, {"<", "Alpha", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.comparison) + " " + c.key);
        topics.Seek(c.comparison, c.key);
        EXPECT_EQ(topics.NoMatch(), c.found == nullptr);
        if (c.found)
            EXPECT_EQ(topics.Fields("Topic Name").AsString(), c.found);
    }

    // A two-column index compares the keys as a pair, and fewer keys than
    // columns compare the leading ones.
    DefaultWorkspace().BeginTrans();
    Recordset words = db->OpenRecordset("Keyword Lookup", dbOpenTable);
    for (const auto& [page, group] : std::vector<std::pair<int, int>>{{2, 2}, {1, 1}, {3, 1}, {2, 1}, {1, 2}, {3, 2}}) {
        words.AddNew();
        words.Fields("Page ID") = page;
        words.Fields("Group ID") = group;
        words.Fields("Keyword") = std::to_string(page) + "/" + std::to_string(group);
        words.Update();
    }
    words.Index("Page ID");
    const struct {
        const char* comparison;
        std::vector<Variant> keys;
        const char* found;
    } pairs[] = {
        {">", {2, 1}, "2/2"}, {">", {2, 2}, "3/1"}, {">=", {2, 2}, "2/2"}, {"<", {2, 1}, "1/2"},
        {"<", {2, 2}, "2/1"}, {"<=", {1, 2}, "1/2"}, {">", {3, 2}, nullptr}, {"<", {1, 1}, nullptr},
        {">", {1}, "2/1"}, {"<", {3}, "2/2"},
    };
    for (const auto& c : pairs) {
        SCOPED_TRACE(std::string(c.comparison) + " " + std::to_string(c.keys.size()) + " keys, " +
                     (c.found ? c.found : "none"));
        words.Seek(c.comparison, c.keys);
        EXPECT_EQ(words.NoMatch(), c.found == nullptr);
        if (c.found)
            EXPECT_EQ(words.Fields("Keyword").AsString(), c.found);
    }
    DefaultWorkspace().Rollback();
}

TEST_F(TableCursor, NoCurrentRecordRaises3021)
{
    Recordset info = db->OpenRecordset("Wizard Info", dbOpenTable);
    ErrorOf([&] { info.Fields("Wizard Name").Value(); }, ErrNoCurrentRecord);
    ErrorOf([&] { info.Bookmark(); }, ErrNoCurrentRecord);
    ErrorOf([&] { info.MoveFirst(); }, ErrNoCurrentRecord);
    ErrorOf([&] { info.MoveLast(); }, ErrNoCurrentRecord);
    ErrorOf([&] { info.MoveNext(); }, ErrNoCurrentRecord);
    ErrorOf([&] { info.Edit(); }, ErrNoCurrentRecord);
    ErrorOf([&] { info.LastModified(); }, ErrNoCurrentRecord);

    info.AddNew();
    info.Fields("Wizard Name") = "Catalog";
    info.Update();
    info.MoveFirst();
    info.MoveNext();
    EXPECT_TRUE(info.Eof());
    ErrorOf([&] { info.Fields("Wizard Name").Value(); }, ErrNoCurrentRecord);
    const std::string text = ErrorOf([&] { info.Bookmark(); }, ErrNoCurrentRecord);
    EXPECT_EQ(text, "No current record.");
}

TEST_F(TableCursor, ValuesAreStoredByFieldType)
{
    Recordset info = db->OpenRecordset("Project Info", dbOpenTable);
    const DateTime created{2024, 3, 1, 9, 30, 15};
    info.AddNew();
    info.Fields("Creation Date") = created;
    info.Fields("Last Save Time") = info.Fields("Creation Date");  // a field stands for its value
    info.Fields("Last Autolink Time") = Null;
    info.Fields("Build Directory") = "E:\\Titles";
    info.Fields("Popup BackColor") = std::int32_t{0xC0FFFF};
    info.Update();
    info.MoveFirst();
    EXPECT_EQ(info.Fields("Creation Date").AsDate(), created);
    EXPECT_EQ(info.Fields("Last Save Time").Value().Type(), VariantType::Date);
    EXPECT_EQ(info.Fields("Last Save Time").AsDate(), created);
    EXPECT_TRUE(info.Fields("Last Autolink Time").IsNull());
    EXPECT_EQ(info.Fields("Popup BackColor").AsLong(), 12648447);

    Recordset wizard = db->OpenRecordset("Wizard Info", dbOpenTable);
    wizard.AddNew();
    wizard.Fields("Has Menus") = true;
    wizard.Fields("Button Location") = std::uint8_t{3};
    ErrorOf([&] { wizard.Fields("Button Location") = 256; }, ErrOverflow);
    wizard.Update();
    wizard.MoveFirst();
    EXPECT_EQ(wizard.Fields("Has Menus").Value().Type(), VariantType::Boolean);
    EXPECT_EQ(wizard.Fields("Button Location").Value().Type(), VariantType::Byte);
    EXPECT_EQ(wizard.Fields("Button Location").AsByte(), 3);

    // Booleans are stored as -1 and 0.
    Recordset raw = db->OpenRecordset("SELECT [Has Menus] + 0 AS M, [Has Help] + 0 AS H FROM [Wizard Info]", dbOpenSnapshot);
    EXPECT_EQ(raw.Fields("M").AsLong(), -1);
    EXPECT_EQ(raw.Fields("H").AsLong(), 0);
}

TEST_F(TableCursor, FieldsAreFoundByNameAndPosition)
{
    AddTopicRow("T1", "T1");
    Recordset topics = db->OpenRecordset("[Topics]", dbOpenTable);
    EXPECT_EQ(topics.Fields(0).Name(), "Topic ID");
    EXPECT_EQ(topics.Fields("topic name").Name(), "Topic Name");
    EXPECT_EQ(topics.FieldCount(), 9);
    const std::string text = ErrorOf([&] { topics.Fields("Colour"); }, ErrItemNotFound);
    EXPECT_NE(text.find("Colour"), std::string::npos);
    ErrorOf([&] { topics.Fields(9); }, ErrItemNotFound);
    ErrorOf([&] { topics.Fields("Text") = "x"; }, ErrUpdateWithoutEdit);
    ErrorOf([&] { topics.Update(); }, ErrUpdateWithoutEdit);
    topics.Edit();
    ErrorOf([&] { topics.Fields("Topic ID") = 5; }, ErrFieldNotUpdatable);
    // Moving drops a pending change.
    topics.Fields("Text") = "dropped";
    topics.MoveFirst();
    EXPECT_EQ(topics.Fields("Text").AsString(), "");
}

TEST_F(TableCursor, DeleteLeavesADeletedCurrentRow)
{
    AddTopicRow("A", "A");
    AddTopicRow("B", "B");
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    topics.Delete();
    ErrorOf([&] { topics.Fields("Topic Name").Value(); }, ErrRecordDeleted);
    topics.MoveNext();
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "B");
    EXPECT_EQ(topics.RecordCount(), 1);
}

TEST_F(TableCursor, TransactionsCoverEveryCursor)
{
    Workspace& ws = DefaultWorkspace();
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    ws.BeginTrans();
    AddTopicRow("Kept?", "k");
    topics.AddNew();
    topics.Fields("Topic Name") = "Also";
    topics.Update();
    EXPECT_EQ(topics.RecordCount(), 2);
    ws.Rollback();
    EXPECT_EQ(topics.RecordCount(), 0);

    ws.BeginTrans();
    AddTopicRow("Outer", "o");
    ws.BeginTrans();
    AddTopicRow("Inner", "i");
    ws.Rollback();
    ws.CommitTrans();
    EXPECT_EQ(ws.TransactionDepth(), 0);
    topics.MoveFirst();
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "Outer");
    EXPECT_EQ(topics.RecordCount(), 1);
    ErrorOf([&] { ws.CommitTrans(); }, ErrNoTransaction);
    ErrorOf([&] { ws.Rollback(); }, ErrNoTransaction);
}

// A transaction held for a scope keeps its rows only when committed: leaving
// the scope, by its end or by an exception, rolls it back; a failed commit
// leaves it open for that rollback.
TEST_F(TableCursor, AScopedTransactionRollsBackUnlessCommitted)
{
    Workspace& ws = DefaultWorkspace();
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    {
        Transaction t(ws);
        AddTopicRow("Undone", "u");
        EXPECT_EQ(ws.TransactionDepth(), 1);
    }
    EXPECT_EQ(ws.TransactionDepth(), 0);
    EXPECT_EQ(topics.RecordCount(), 0);

    try {
        Transaction t(ws);
        AddTopicRow("Thrown away", "t");
        throw RuntimeError(ErrDuplicateKey, "a step failed");
    } catch (const RuntimeError&) {
    }
    EXPECT_EQ(ws.TransactionDepth(), 0);
    EXPECT_EQ(topics.RecordCount(), 0);

    {
        Transaction t(ws);
        AddTopicRow("Kept", "k");
        t.Commit();
        EXPECT_EQ(ws.TransactionDepth(), 0);
    }
    topics.MoveFirst();
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "Kept");
    EXPECT_EQ(topics.RecordCount(), 1);

    // Nested in an outer level: only the inner rows go.
    ws.BeginTrans();
    AddTopicRow("Outer", "o");
    {
        Transaction inner(ws);
        AddTopicRow("Inner", "i");
    }
    EXPECT_EQ(ws.TransactionDepth(), 1);
    ws.CommitTrans();
    EXPECT_EQ(topics.RecordCount(), 2);

    // The engine gave the transaction up itself: the refused rollback of the
    // scope's end is passed over and the level ends.
    {
        Transaction t(ws);
        db->Execute("ROLLBACK");
    }
    EXPECT_EQ(ws.TransactionDepth(), 0);
}

// The engine may end a transaction itself (a full disk, an I/O error); a
// Rollback that then fails must still leave the workspace outside it, so
// that the next transaction covers the databases opened after it.
TEST_F(TableCursor, ARollbackThatFailsStillEndsTheTransaction)
{
    Workspace& ws = DefaultWorkspace();
    ws.BeginTrans();
    db->Execute("ROLLBACK");  // the engine gave the transaction up on its own
    ErrorOf([&] { ws.Rollback(); }, ErrEngine);
    EXPECT_EQ(ws.TransactionDepth(), 0);

    db->Close();
    db = ws.OpenDatabase(kPath);
    ws.BeginTrans();
    AddTopicRow("Undone", "u");
    ws.Rollback();
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    EXPECT_EQ(topics.RecordCount(), 0);
}

// Inside a transaction a row read once is kept: seeking the key of the row the
// cursor stands on again must still see a change that a statement made to
// that row meanwhile, and on an index that is not unique must go to the first
// row with the key, not stay on the current one.
TEST_F(TableCursor, SeekingTheCurrentKeyAgainSeesChangesAndKeyOrder)
{
    const std::int32_t alpha = AddTopicRow("Alpha", "a", "first");
    DefaultWorkspace().BeginTrans();
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    topics.Index("PrimaryKey");
    topics.Seek("=", alpha);
    ASSERT_FALSE(topics.NoMatch());
    EXPECT_EQ(topics.Fields("Text").AsString(), "first");
    db->Execute("UPDATE [Topics] SET [Text] = 'second' WHERE [Topic ID] = " + std::to_string(alpha));
    topics.Seek("=", alpha);
    ASSERT_FALSE(topics.NoMatch());
    EXPECT_EQ(topics.Fields("Text").AsString(), "second");
    db->Execute("UPDATE [Topics] SET [Topic ID] = 77 WHERE [Topic ID] = " + std::to_string(alpha));
    topics.Seek("=", alpha);
    EXPECT_TRUE(topics.NoMatch());
    topics.Seek("=", 77);
    EXPECT_FALSE(topics.NoMatch());

    Recordset words = db->OpenRecordset("Keyword Lookup", dbOpenTable);
    for (const char* keyword : {"one", "two"}) {
        words.AddNew();
        words.Fields("Page ID") = 5;
        words.Fields("Group ID") = 2;
        words.Fields("Keyword") = keyword;
        words.Update();
    }
    words.Index("Page ID");
    words.MoveFirst();
    words.MoveNext();
    ASSERT_EQ(words.Fields("Keyword").AsString(), "two");
    words.Seek("=", std::vector<Variant>{5, 2});
    ASSERT_FALSE(words.NoMatch());
    EXPECT_EQ(words.Fields("Keyword").AsString(), "one");
    DefaultWorkspace().Rollback();
}
