// Statements: bound parameters, the statement cache, and engine failures.
#include "BlankProject.h"

#include <gtest/gtest.h>

using Statements = BlankProject;

TEST_F(Statements, TextReachesTheDatabaseUntouchedThroughAParameter)
{
    const std::int32_t id = AddTopicRow("T1", "T1");
    // Holds what would end a literal or a name, LIKE wildcards, a parameter marker, a second
    // statement, a comment and non-ASCII bytes: pasted into the SQL, it would break or change the
    // statement.
    const std::string awkward = "It's \"50%\" [off] 100% _x_ ?; DROP TABLE [Topics]; -- \xC3\xA9";
    db->Execute("UPDATE [Topics] SET [Text] = ?, [Context String] = ? WHERE [Topic ID] = " + std::to_string(id),
                {awkward, awkward});
    EXPECT_EQ(db->RecordsAffected(), 1);

    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    EXPECT_EQ(topics.Fields("Text").AsString(), awkward);
    Recordset found = db->OpenRecordset("SELECT * FROM [Topics] WHERE [Context String] = ?", dbOpenSnapshot, 0, {awkward});
    EXPECT_EQ(found.RecordCount(), 1);
    // "%" in a parameter is no wildcard for "=".
    Recordset none = db->OpenRecordset("SELECT * FROM [Topics] WHERE [Context String] = ?", dbOpenSnapshot, 0, {"It's%"});
    EXPECT_EQ(none.RecordCount(), 0);

    // Two markers and one value: the missing value raises an error instead of being taken as Null.
    ErrorOf([&] { db->OpenRecordset("SELECT * FROM [Topics] WHERE [Text] = ? OR [Text] = ?", dbOpenSnapshot, 0, {"x"}); },
            ErrTooFewParameters);
}

TEST_F(Statements, EachStatementShapeIsPreparedOnce)
{
    for (int page = 1; page <= 5; ++page)
        db->Execute("INSERT INTO [Panes] ([Page ID], [Page Index]) VALUES (" + std::to_string(page) + ", 1)");
    const int before = db->StatementsPrepared();
    // The numbers differ from one text to the next but the shape does not: topic 7 updates page 7
    // % 5 + 1 = 3 through the statement prepared for topic 1. Fifty calls therefore add one.
    for (int topic = 1; topic <= 50; ++topic)
        db->Execute("UPDATE [Panes] SET [Topic ID] = " + std::to_string(topic) + " WHERE ([Page ID]=" +
                    std::to_string(topic % 5 + 1) + ") AND ([Page Index]=1);");
    EXPECT_EQ(db->StatementsPrepared(), before + 1);

    const int queries = db->StatementsPrepared();
    for (int page = 1; page <= 5; ++page) {
        Recordset panes = db->OpenRecordset("SELECT * FROM [Panes] WHERE ([Page ID]=" + std::to_string(page) + ");",
                                            dbOpenSnapshot, dbForwardOnly);
        // Checks that the shared statement runs with this call's number: a value kept from the
        // first call would give page 1 each time.
        EXPECT_EQ(panes.Fields("Page ID").AsLong(), page);
    }
    EXPECT_EQ(db->StatementsPrepared(), queries + 1);
}

TEST_F(Statements, JetStatementsOfTheProjectWriterRun)
{
    AddTopicRow("INSTRUCTIONS", "Instructions");
    AddTopicRow("T1", "T1");
    // SQLite itself has no DELETE * and reads double quotes as a name first, so both have to be
    // turned into its own form before the statement runs.
    db->Execute("DELETE * FROM [Topics] WHERE [Context String]=\"INSTRUCTIONS\"");
    EXPECT_EQ(db->RecordsAffected(), 1);
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T1");

    db->Execute("INSERT INTO [Template Panes] ([Template ID], [NSRColor], [BackGround Bitmap]) VALUES (1, 5, 'x.bmp')");
    db->Execute("UPDATE [Template Panes] SET [NSRColor] = 12648447");
    db->Execute("UPDATE [Template Panes] SET [BackGround Bitmap] = ''");
    Recordset panes = db->OpenRecordset("Template Panes", dbOpenTable);
    EXPECT_EQ(panes.Fields("NSRColor").AsLong(), 12648447);
    EXPECT_EQ(panes.Fields("BackGround Bitmap").AsString(), "");

    db->Execute("INSERT INTO [Page Instances] ([Context String], [Is Home Page]) VALUES ('homepage', True)");
    // True above must be stored as -1 for this condition to find the row.
    Recordset home = db->OpenRecordset("SELECT * FROM [Page Instances] WHERE [Is Home Page]=-1", dbOpenSnapshot, dbForwardOnly);
    ASSERT_EQ(home.RecordCount(), 1);
    EXPECT_EQ(home.Fields("Context String").AsString(), "homepage");
}

TEST_F(Statements, EngineFailuresCarryTheEnginesText)
{
    std::string text = ErrorOf([&] { db->Execute("UPDATE [Topics] SET WHERE"); }, ErrEngine);
    EXPECT_NE(text.find("syntax error"), std::string::npos) << text;
    // A missing table has a number of its own, while the unknown column below comes as ErrEngine;
    // in both the text must name what was not found.
    text = ErrorOf([&] { db->Execute("DELETE * FROM [No Such Table]"); }, ErrTableNotFound);
    EXPECT_NE(text.find("No Such Table"), std::string::npos) << text;
    text = ErrorOf([&] { db->OpenRecordset("SELECT [Colour] FROM [Topics]", dbOpenSnapshot); }, ErrEngine);
    EXPECT_NE(text.find("Colour"), std::string::npos) << text;
    ErrorOf([&] { db->Execute("SELECT * FROM [Topics]"); }, ErrSelectNotExecutable);
    // A closing semicolon is accepted, as the UPDATE in the cache test shows; a second statement
    // after it is not.
    ErrorOf([&] { db->Execute("DELETE * FROM [Topics]; DELETE * FROM [Panes]"); }, ErrCharactersAfterEnd);

    db->Execute("INSERT INTO [Topics] ([Topic Name]) VALUES ('Same')");
    // Topic names are unique without regard to case, so SAME collides with Same.
    text = ErrorOf([&] { AddTopicRow("SAME", "other"); }, ErrDuplicateKey);
    EXPECT_NE(text.find("UNIQUE"), std::string::npos) << text;
}
