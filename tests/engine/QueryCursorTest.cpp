// Snapshots and dynasets: what RecordCount tells right after opening, copies
// against live rows, FindFirst, and the limits of forward-only sets.
#include "BlankProject.h"

#include <gtest/gtest.h>

namespace {

class QueryCursor : public BlankProject {
protected:
    void SetUp() override
    {
        // The base comes first because the inserts below need its open database.
        BlankProject::SetUp();
        // Page 7 gets panes 1 to 3, named after their index. The tests count on these three rows
        // and on page 8 having none.
        for (int page = 1; page <= 3; ++page)
            db->Execute("INSERT INTO [Panes] ([Page ID], [Page Index], [Name]) VALUES (7, " + std::to_string(page) +
                        ", 'Pane " + std::to_string(page) + "')");
    }
};

}  // namespace

TEST_F(QueryCursor, RecordCountRightAfterOpeningCountsTheRowsReached)
{
    struct Form {
        const char* name;
        int type;
        int options;
    };
    const Form forms[] = {
        {"dynaset", dbOpenDynaset, 0},
        {"snapshot", dbOpenSnapshot, 0},
        {"forward-only snapshot", dbOpenSnapshot, dbForwardOnly},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        // An empty result opens without an error, already at its end; only reading a field fails.
        Recordset none = db->OpenRecordset("SELECT * FROM [Panes] WHERE [Page ID]=8", f.type, f.options);
        EXPECT_EQ(none.RecordCount(), 0);
        EXPECT_TRUE(none.Eof());
        ErrorOf([&] { none.Fields("Name").Value(); }, ErrNoCurrentRecord);

        Recordset three = db->OpenRecordset("SELECT * FROM [Panes] WHERE ([Page ID]=7);", f.type, f.options);
        // Opening reaches the first row and no further, so the count is 1 although three rows
        // match. It grows to 2 with MoveNext and to 3 with MoveLast.
        EXPECT_EQ(three.RecordCount(), 1);
        EXPECT_EQ(three.Fields("Name").AsString(), "Pane 1");
        three.MoveNext();
        EXPECT_EQ(three.RecordCount(), 2);
        three.MoveLast();
        EXPECT_EQ(three.RecordCount(), 3);
        EXPECT_EQ(three.Fields("Page Index").AsInteger(), 3);
        // One step past the last row is allowed and sets Eof. A further step from there is the
        // error.
        three.MoveNext();
        EXPECT_TRUE(three.Eof());
        ErrorOf([&] { three.MoveNext(); }, ErrNoCurrentRecord);
    }
}

TEST_F(QueryCursor, SnapshotsKeepTheirCopyDynasetsReadLive)
{
    Recordset snapshot = db->OpenRecordset("SELECT * FROM [Panes] WHERE [Page ID]=7", dbOpenSnapshot);
    // With no type given, a statement opens as a dynaset, as the live reads and the edits below
    // show.
    Recordset dynaset = db->OpenRecordset("SELECT * FROM [Panes] WHERE [Page ID]=7");
    // Both sets stand on pane 1, the row this changes, so the same field tells the copy from the
    // live row.
    db->Execute("UPDATE [Panes] SET [Name] = 'Renamed' WHERE [Page Index]=1");
    EXPECT_EQ(snapshot.Fields("Name").AsString(), "Pane 1");
    EXPECT_EQ(dynaset.Fields("Name").AsString(), "Renamed");

    // A dynaset over one table writes through to it.
    dynaset.Edit();
    dynaset.Fields("Topic ID") = 42;
    dynaset.Update();
    // The value is read back through a separate set, so it comes from the table and not from the
    // dynaset's own edit.
    Recordset check = db->OpenRecordset("SELECT [Topic ID] FROM [Panes] WHERE [Page Index]=1", dbOpenSnapshot, dbForwardOnly);
    EXPECT_EQ(check.Fields(0).AsLong(), 42);

    dynaset.AddNew();
    dynaset.Fields("Page ID") = 7;
    dynaset.Fields("Name") = "Pane 4";
    dynaset.Update();
    // LastModified is the bookmark of the row just added; going there makes it the current row.
    dynaset.Bookmark(dynaset.LastModified());
    EXPECT_EQ(dynaset.Fields("Name").AsString(), "Pane 4");
    dynaset.MoveLast();
    // The added row has joined the open set: three from SetUp and one more.
    EXPECT_EQ(dynaset.RecordCount(), 4);

    // MoveLast left the dynaset on Pane 4. Deleting that row by a statement does not move the set,
    // so the next read finds its row gone.
    db->Execute("DELETE * FROM [Panes] WHERE [Name] = 'Pane 4'");
    ErrorOf([&] { dynaset.Fields("Name").Value(); }, ErrRecordDeleted);

    ErrorOf([&] { snapshot.AddNew(); }, ErrReadOnly);
    ErrorOf([&] { snapshot.Edit(); }, ErrReadOnly);
}

TEST_F(QueryCursor, FindFirstTakesACriteriaString)
{
    AddTopicRow("INSTRUCTIONS", "Instructions", "How to order");
    AddTopicRow("T1", "T1", "One");
    Recordset topics = db->OpenRecordset("Topics", dbOpenSnapshot);
    topics.FindFirst("[Context String] = 'Instructions'");
    ASSERT_FALSE(topics.NoMatch());
    EXPECT_EQ(topics.Fields("Text").AsString(), "How to order");

    topics.FindFirst("[Context String] = 'instructions' AND [Type] = 1");  // text compares without regard to case
    EXPECT_FALSE(topics.NoMatch());
    // The search goes on behind the current row. The first topic has Type 1 as well, so landing on
    // T1 shows that it was not found again. The value is bound to the ? in the criteria.
    topics.FindNext("[Type] = ?", {std::int16_t{1}});
    ASSERT_FALSE(topics.NoMatch());
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T1");

    topics.FindFirst("[Context String] = 'Nowhere'");
    EXPECT_TRUE(topics.NoMatch());
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T1");  // the current row stays

    Recordset table = db->OpenRecordset("Topics", dbOpenTable);
    // Table sets take criteria too, and these may call functions such as UCase.
    table.FindFirst("UCase([Topic Name]) = 'T1'");
    ASSERT_FALSE(table.NoMatch());
    EXPECT_EQ(table.Fields("Text").AsString(), "One");
}

TEST_F(QueryCursor, UCaseComparesWithoutRegardToCase)
{
    AddTopicRow("INSTRUCTIONS", "Instructions");
    Recordset upper = db->OpenRecordset("SELECT UCase([Context String]) AS U, LCase([Topic Name]) AS L FROM [Topics]", dbOpenSnapshot);
    EXPECT_EQ(upper.Fields("U").AsString(), "INSTRUCTIONS");
    EXPECT_EQ(upper.Fields("L").AsString(), "instructions");

    for (const char* given : {"INSTRUCTIONS", "Instructions", "instructions"}) {
        Recordset found = db->OpenRecordset("SELECT * FROM [Topics] WHERE UCase([Context String]) = UCase(?)",
                                            dbOpenSnapshot, dbForwardOnly, {given});
        // A count right after opening covers only the first row reached, so 1 here means that a
        // match was found.
        EXPECT_EQ(found.RecordCount(), 1) << given;
    }
    // One letter short of the stored text: the comparison takes the whole value, so nothing is
    // found.
    Recordset other = db->OpenRecordset("SELECT * FROM [Topics] WHERE UCase([Context String]) = UCase(?)", dbOpenSnapshot,
                                        dbForwardOnly, {"Instruction"});
    EXPECT_EQ(other.RecordCount(), 0);
}

TEST_F(QueryCursor, ForwardOnlySnapshotsOnlyMoveForward)
{
    Recordset rs = db->OpenRecordset("SELECT * FROM [Panes]", dbOpenSnapshot, dbForwardOnly);
    // Moving to the second row first gives MovePrevious and MoveFirst a row to go back to, so the
    // errors come from the kind of set and not from its position.
    rs.MoveNext();
    ErrorOf([&] { rs.MovePrevious(); }, ErrOperationNotSupported);
    ErrorOf([&] { rs.MoveFirst(); }, ErrOperationNotSupported);
    ErrorOf([&] { rs.Bookmark(); }, ErrOperationNotSupported);
    ErrorOf([&] { rs.FindFirst("[Page Index] = 1"); }, ErrOperationNotSupported);
    ErrorOf([&] { rs.Index("PrimaryKey"); }, ErrOperationNotSupported);
    // The refused calls leave the cursor where it was, on pane 2.
    EXPECT_EQ(rs.Fields("Page Index").AsInteger(), 2);
}

TEST_F(QueryCursor, StatementsReadingSeveralTablesOpenAsReadOnlyDynasets)
{
    Recordset rs = db->OpenRecordset(
        "SELECT [Page ID], Count(*) AS N FROM [Panes] GROUP BY [Page ID]");
    // The three panes of page 7 form one group. Such a row stands for several table rows, so there
    // is no single one to edit.
    EXPECT_EQ(rs.Fields("N").AsLong(), 3);
    ErrorOf([&] { rs.Edit(); }, ErrReadOnly);

    Recordset nested = db->OpenRecordset(
        "SELECT * FROM [Panes] WHERE ([Page ID] IN (SELECT [Page ID] FROM [Panes] WHERE [Page Index]=2))", dbOpenSnapshot,
        dbForwardOnly);
    // The inner query finds page 7 through pane 2 alone, and the outer one then returns all three
    // panes of that page. MoveLast goes forward, so a forward-only set allows it.
    nested.MoveLast();
    EXPECT_EQ(nested.RecordCount(), 3);
}
