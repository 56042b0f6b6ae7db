// The change recorder on the blank project: rows changed, deleted and added,
// put back by undo with their row ids and counters, and again by redo.
#include "authoring/RowChanges.h"
#include "TitleFixture.h"
#include "engine/Dao.h"
#include "project/OpenProject.h"

namespace {

class RowChangesTest : public TitleFixture {
protected:
    void SetUp() override
    {
        TitleFixture::SetUp();
        CopyBlankToTitle();
        ASSERT_TRUE(title.Open(kTitleFile).Ok());
        Database& db = *title.Project().Db;
        for (const char* name : {"A", "B", "C"})
            db.Execute("INSERT INTO [Topics] ([Topic Name], [Context String], [Text]) VALUES (?, ?, 'x')",
                       {std::string(name), std::string(name)});
        for (const char* word : {"one", "two", "three"})
            db.Execute("INSERT INTO [Keyword Lookup] ([Page ID], [Group ID], [Keyword]) VALUES (1, 1, ?)", {std::string(word)});
    }
};

TEST_F(RowChangesTest, UndoPutsBackChangedDeletedAndAddedRowsWithTheirIdsAndRedoTheEdit)
{
    Database& db = *title.Project().Db;
    const std::string before = Dump();
    ChangeRecorder recorder(db);
    recorder.Watch("Topics", "[Topic Name] <> ?", {std::string("C")});
    recorder.Watch("Keyword Lookup", "[Keyword] = ?", {std::string("one")});
    db.Execute("UPDATE [Topics] SET [Text] = 'changed' WHERE [Topic Name] = 'A'");
    db.Execute("DELETE * FROM [Topics] WHERE [Topic Name] = 'B'");
    db.Execute("INSERT INTO [Topics] ([Topic Name], [Context String]) VALUES ('D', 'D')");
    db.Execute("DELETE * FROM [Keyword Lookup] WHERE [Keyword] = 'one'");
    db.Execute("INSERT INTO [Keyword Lookup] ([Page ID], [Group ID], [Keyword]) VALUES (2, 1, 'four')");
    const ChangeSet changes = recorder.Finish();
    const std::string edited = Dump();
    ASSERT_NE(before, edited);

    ASSERT_EQ(changes.Tables.size(), 2u);
    EXPECT_EQ(changes.Tables[0].Before.size(), 2u);  // A changed, B deleted; C not watched, unchanged
    EXPECT_EQ(changes.Tables[0].After.size(), 2u);   // A changed, D added
    EXPECT_EQ(changes.Tables[1].Before.size(), 1u);
    EXPECT_EQ(changes.Tables[1].After.size(), 1u);

    ApplyChanges(db, changes, false);
    EXPECT_EQ(Dump(), before);
    ApplyChanges(db, changes, true);
    EXPECT_EQ(Dump(), edited);
    // The counter gives no ID twice, also after undo: a new topic comes after D.
    ApplyChanges(db, changes, false);
    db.Execute("INSERT INTO [Topics] ([Topic Name], [Context String]) VALUES ('E', 'E')");
    EXPECT_EQ(Sql("SELECT \"Topic ID\" FROM Topics WHERE \"Topic Name\" = 'E'"), "5\n");
}

}  // namespace
