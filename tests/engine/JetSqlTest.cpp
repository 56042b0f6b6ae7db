// The translation of the callers' statements into SQLite's dialect.
#include "engine/JetSql.h"

#include <gtest/gtest.h>

namespace {

// Compares the statement's shape only; the values taken out of it are in the slots, which this
// helper drops.
std::string Text(const char* jet) { return TranslateJetSql(jet).text; }

}  // namespace

TEST(JetSql, StatementsOfTheCallersTranslate)
{
    struct Case {
        const char* jet;
        const char* sqlite;
    };
    // Numbers and strings turn into ? marks, but True is written out as -1. In a typed -1 the
    // minus stays in the text and only the 1 becomes a slot, giving -?. A number in ORDER BY picks
    // a column, which a bound value could not do, so ORDER BY 2 keeps its digit. That exception
    // ends with the subquery's parenthesis: the 4 after it is a slot again. Quotes inside a
    // bracketed name are doubled.
    const Case cases[] = {
        {"UPDATE [Panes] SET [Topic ID] = 12 WHERE ([Page ID]=3) AND ([Page Index]=1);",
         "UPDATE \"Panes\" SET \"Topic ID\" = ? WHERE (\"Page ID\"=?) AND (\"Page Index\"=?);"},
        {"DELETE * FROM [Wizard Info]", "DELETE FROM \"Wizard Info\""},
        {"DELETE [Topics].* FROM [Topics]", "DELETE FROM \"Topics\""},
        {"DELETE * FROM [Topics] WHERE [Context String]=\"Instructions\"", "DELETE FROM \"Topics\" WHERE \"Context String\"=?"},
        {"UPDATE [Template Panes] SET [BackGround Bitmap] = ''", "UPDATE \"Template Panes\" SET \"BackGround Bitmap\" = ?"},
        {"SELECT * FROM [Page Instances] WHERE [Is Home Page]=True", "SELECT * FROM \"Page Instances\" WHERE \"Is Home Page\"=-1"},
        {"SELECT * FROM [Page Instances] WHERE [Is Home Page]=-1", "SELECT * FROM \"Page Instances\" WHERE \"Is Home Page\"=-?"},
        {"SELECT * FROM [Topics] WHERE UCase([Context String]) = UCase(?)",
         "SELECT * FROM \"Topics\" WHERE upper(\"Context String\") = upper(?)"},
        {"SELECT [a] & [b] FROM [t] ORDER BY 2, [a]", "SELECT \"a\" || \"b\" FROM \"t\" ORDER BY 2, \"a\""},
        {"SELECT * FROM [t] WHERE [n] IN (SELECT [n] FROM [u] ORDER BY 1) AND [m] = 4",
         "SELECT * FROM \"t\" WHERE \"n\" IN (SELECT \"n\" FROM \"u\" ORDER BY 1) AND \"m\" = ?"},
        {"SELECT [T1], T2 FROM [Odd \"Name\"]", "SELECT \"T1\", T2 FROM \"Odd \"\"Name\"\"\""},
        // Marks that SQLite reads as parameters of its own stay apart from the name.
        {"SELECT * FROM [t] WHERE [a] = :a OR [b]=@b OR $c OR #d", "SELECT * FROM \"t\" WHERE \"a\" = : a OR \"b\"=@ b OR $ c OR # d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.jet), c.sqlite) << c.jet;
}

TEST(JetSql, LiteralsBecomeSlotsInOrder)
{
    const TranslatedSql t = TranslateJetSql("SELECT * FROM [t] WHERE [a] = 'it''s' AND [b] = \"say \"\"hi\"\"\" AND [c] = 2.5 AND [d] = ?");
    ASSERT_EQ(t.slots.size(), 4u);
    // The slot holds the bare value: the outer quotes are gone and a doubled quote inside counts
    // as one, in either quoting style.
    EXPECT_EQ(t.slots[0].literal, SqlValue{std::string("it's")});
    EXPECT_EQ(t.slots[1].literal, SqlValue{std::string("say \"hi\"")});
    EXPECT_EQ(t.slots[2].literal, SqlValue{2.5});
    EXPECT_EQ(t.slots[3].kind, SqlSlot::Kind::Parameter);
    // The index counts the caller's own ? marks, not the slots. This is the fourth slot but the
    // first parameter, so it is 0.
    EXPECT_EQ(t.slots[3].index, 0);
    // Statements that differ only in their values share one shape.
    EXPECT_EQ(Text("UPDATE [Panes] SET [Topic ID] = 1 WHERE [Page ID]=2"),
              Text("UPDATE [Panes] SET [Topic ID] = 9999 WHERE [Page ID]=77"));
}

TEST(JetSql, CriteriaNameTheFieldsOfTheSet)
{
    const TranslatedSql t = TranslateJetSql("[Context String] = 'Instructions' AND Type = 1 AND [Other] IS NOT NULL",
                                            [](const std::string& name) {
                                                // The callback maps a name to its field's position,
                                                // and -1 means the set has no such field. Both
                                                // [Context String] and the bare word Type are looked
                                                // up.
                                                if (name == "Context String")
                                                    return 2;
                                                if (name == "Type")
                                                    return 3;
                                                return -1;
                                            });
    // A field's value is bound like a literal and brings no column collation, so NOCASE is spelled
    // out. The unknown name stays a quoted identifier and takes no slot.
    EXPECT_EQ(t.text, "(? COLLATE NOCASE) = ? AND (? COLLATE NOCASE) = ? AND \"Other\" IS NOT NULL");
    ASSERT_EQ(t.slots.size(), 4u);
    EXPECT_EQ(t.slots[0].kind, SqlSlot::Kind::Field);
    EXPECT_EQ(t.slots[0].index, 2);
    // Fields and literals share one sequence: field 2, 'Instructions', field 3, then 1. The second
    // field is therefore slot 2.
    EXPECT_EQ(t.slots[2].index, 3);
}

TEST(JetSql, SourcesAreStatementsOrTableNames)
{
    EXPECT_TRUE(IsSqlStatement("  select * from x"));
    EXPECT_TRUE(IsSqlStatement("DELETE * FROM [x]"));
    EXPECT_FALSE(IsSqlStatement("Wizard Info"));
    // The keyword must stand as a whole word: a table name that merely begins with "Select" is
    // still a name.
    EXPECT_FALSE(IsSqlStatement("Selection"));
    EXPECT_EQ(TableNameOf("[Page Instances]"), "Page Instances");
    EXPECT_EQ(TableNameOf("Topics"), "Topics");
}
