// CountRecords: the full count, and where it leaves the record set.
#include "BlankProject.h"

#include <gtest/gtest.h>

namespace {

// Checks both results of CountRecords: the number it returns and the record it leaves current.
// Five topics are added to a fresh copy of the blank project before each test, so a full count is
// 5 and a topic's name, T1 to T5, tells the position.
class CountRecordsOf : public BlankProject {
protected:
    void SetUp() override
    {
        // Must come first: it opens db, which AddTopicRow writes through.
        BlankProject::SetUp();
        for (const char* name : {"T1", "T2", "T3", "T4", "T5"})
            AddTopicRow(name, name);
    }
};

}  // namespace

TEST_F(CountRecordsOf, AnEmptyTableIsZeroAndLeavesNoCurrentRecord)
{
    Recordset info = db->OpenRecordset("Wizard Info", dbOpenTable);
    EXPECT_EQ(CountRecords(info), 0);
    EXPECT_TRUE(info.Eof());
    ErrorOf([&] { info.Bookmark(); }, ErrNoCurrentRecord);

    // AddTopicRow stores 1 as the Type, so this filter matches none of the five rows.
    Recordset none = db->OpenRecordset("SELECT * FROM [Topics] WHERE [Type] = 9");
    EXPECT_EQ(CountRecords(none), 0);
    EXPECT_TRUE(none.Eof());
}

TEST_F(CountRecordsOf, ASetOnItsThirdRecordCountsInFullAndStaysThere)
{
    Recordset table = db->OpenRecordset("Topics", dbOpenTable);
    Recordset dynaset = db->OpenRecordset("SELECT * FROM [Topics]");
    Recordset snapshot = db->OpenRecordset("Topics", dbOpenSnapshot);
    for (Recordset* rs : {&table, &dynaset, &snapshot}) {
        // From T1, two steps forward reach T3, the position the count must restore.
        rs->MoveFirst();
        rs->MoveNext();
        rs->MoveNext();
        EXPECT_EQ(CountRecords(*rs), 5);
        EXPECT_EQ(rs->Fields("Topic Name").AsString(), "T3");
        EXPECT_EQ(rs->RecordCount(), 5);
    }
}

TEST_F(CountRecordsOf, ASetPastItsLastRowIsLeftOnTheLastRow)
{
    Recordset table = db->OpenRecordset("Topics", dbOpenTable);
    table.MoveLast();
    // Stepping on from T5 reaches Eof, so there is no current record to return to.
    table.MoveNext();
    ASSERT_TRUE(table.Eof());
    EXPECT_EQ(CountRecords(table), 5);
    EXPECT_FALSE(table.Eof());
    EXPECT_EQ(table.Fields("Topic Name").AsString(), "T5");

    // A forward-only set has no bookmark to go back to: it stays on its last row.
    Recordset forward = db->OpenRecordset("SELECT * FROM [Topics]", dbOpenSnapshot, dbForwardOnly);
    EXPECT_EQ(CountRecords(forward), 5);
    EXPECT_EQ(forward.Fields("Topic Name").AsString(), "T5");
}

TEST_F(CountRecordsOf, AClosedSetCountsZero)
{
    // Default-constructed and never opened on a table or query.
    Recordset closed;
    EXPECT_EQ(CountRecords(closed), 0);
}
