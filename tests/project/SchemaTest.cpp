// The blank project generated from schema.sql: its eighteen tables, every
// field with its type, and the indexes the record sets choose.
#include "engine/Dao.h"
#include "engine/JetSql.h"
#include "support/TestDrives.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

namespace {

// Counter and LongText are kept apart from Long and Text although they read back as the same
// variant types: a counter is filled by the engine and not by the test, and a long text is tried
// with a much longer value.
enum class Kind { Counter, Long, Integer, Byte, Boolean, Text, LongText, Date };

// A field as the engine must present it: its name, compared exactly, and the kind that selects the
// sample value and the expected variant type.
struct ExpectedField {
    const char* name;
    Kind kind;
};

// The order of the fields counts, because EveryFieldHoldsAValueOfItsType also reads them by
// position.
struct ExpectedTable {
    const char* name;
    std::vector<ExpectedField> fields;  // empty: no field is used by the system
};

// The list is built at the first call and shared by the tests after that. It must follow
// schema.sql: a table or field added there needs its entry here, or the counts of tables and
// fields no longer agree.
const std::vector<ExpectedTable>& Tables()
{
    using enum Kind;
    static const std::vector<ExpectedTable> tables = {
        {"Browse Groups", {{"Group ID", Long}, {"Group Name", Text}}},
        {"Search Groups", {{"Group ID", Long}, {"Group Name", Text}}},
        {"Keyword Groups", {{"Group ID", Long}, {"Group Name", Text}, {"PXTag", Text}}},
        {"Page Instances",
         {{"Page ID", Counter}, {"Context String", Text}, {"Title", Text}, {"Template ID", Long}, {"Is Home Page", Boolean},
          {"Browse Group ID", Long}, {"Browse Group Position", Long}}},
        {"Search Group Lookup", {{"Group ID", Long}, {"Page ID", Long}}},
        {"Keyword Lookup", {{"Page ID", Long}, {"Group ID", Long}, {"Keyword", Text}}},
        {"Table of Contents", {{"TOC Text", Text}, {"Page ID", Long}, {"Indent", Byte}}},
        {"Template Panes",
         {{"Pane Info ID", Counter}, {"Template ID", Long}, {"Default Name", Text}, {"Bitmap", Text}, {"Type", Byte},
          {"Is Master", Boolean}, {"Project Wide ID", Long}, {"NSRColor", Long}, {"SRColor", Long},
          {"BackGround Bitmap", Text}}},
        {"Templates",
         {{"Template ID", Counter}, {"Name", Text}, {"Panes", Long}, {"Bitmap", Text}, {"Tag", Text},
          {"Has Master Pane", Boolean}}},
        {"Panes",
         {{"Pane ID", Counter}, {"Page ID", Long}, {"Page Index", Integer}, {"Pane Type", Byte}, {"Pane Info ID", Long},
          {"Name", Text}, {"Topic ID", Long}, {"Media Element ID", Long}, {"EWString", Text}, {"Options", Text},
          {"Non-scrolling", Boolean}}},
        {"Topics",
         {{"Topic ID", Counter}, {"Topic Name", Text}, {"Context String", Text}, {"Type", Integer}, {"Searchable", Boolean},
          {"Text", LongText}, {"NSR Position", Long}, {"No Warning", Boolean}, {"No Delete", Boolean}}},
        {"On Entry Commands", {{"Page ID", Long}, {"Command", Text}}},
        {"AutoLink Data", {}},
        {"Baggage Files", {}},
        {"Media Elements",
         {{"ID", Counter}, {"File Name", Text}, {"Path", Text}, {"In Baggage", Boolean}, {"MCI", Boolean}}},
        {"Word Wheels", {}},
        {"Project Info",
         {{"Creation Date", Date}, {"Last Save Time", Date}, {"Last Autolink Time", Date}, {"Build Directory", Text},
          {"Last Build Time", Date}, {"Popup BackColor", Long}}},
        {"Wizard Info",
         {{"Wizard Name", Text}, {"Wizard EXE Name", Text}, {"BMP Name", Text}, {"Date Modified", Date},
          {"Home Page Name", Text}, {"Splash Page Name", Text}, {"Has TOC", Boolean}, {"Has Browse", Boolean},
          {"Has Back", Boolean}, {"Has Bookmark", Boolean}, {"Has History", Boolean}, {"Has Search", Boolean},
          {"Has Navigation", Boolean}, {"Has Keyword", Boolean}, {"Has Notes", Boolean}, {"Has Select", Boolean},
          {"Has Printing", Boolean}, {"Has Buttons", Boolean}, {"Has Menus", Boolean}, {"Has Help", Boolean},
          {"Help File Name", Text}, {"Button Location", Byte}, {"Icon", Text}, {"Import As Pages", Boolean}}},
    };
    return tables;
}

// A value of the kind that a stored value of another kind could not pass for.
Variant SampleOf(Kind kind, int n)
{
    // The number n is the field's position, so two Long or Text fields of a table get different
    // values and a mix-up shows. 100000 does not fit 16 bits, -300 does not fit a byte, and 200
    // would turn negative in a signed byte.
    switch (kind) {
    case Kind::Long: return std::int32_t{100000 + n};
    case Kind::Integer: return static_cast<std::int16_t>(-300 - n);
    case Kind::Byte: return std::uint8_t{200};
    case Kind::Boolean: return true;
    case Kind::Text: return "Text " + std::to_string(n);
    case Kind::LongText: return std::string(200000, 'r');  // a whole RTF document
    // The remainder keeps the seconds valid at any position: field 61 would get second 1.
    case Kind::Date: return DateTime{2001, 2, 3, 4, 5, n % 60};
    case Kind::Counter: break;
    }
    // Reached for a counter, whose value the engine assigns; the test does not ask for a sample
    // there.
    return Null;
}

// Gives the type a stored value must have when read back. Several kinds share one: a counter reads
// as Long, and short and long texts both read as String.
VariantType TypeOf(Kind kind)
{
    switch (kind) {
    case Kind::Counter:
    case Kind::Long: return VariantType::Long;
    case Kind::Integer: return VariantType::Integer;
    case Kind::Byte: return VariantType::Byte;
    case Kind::Boolean: return VariantType::Boolean;
    case Kind::Text:
    case Kind::LongText: return VariantType::String;
    case Kind::Date: return VariantType::Date;
    }
    return VariantType::Null;
}

std::string BlankPath() { return StageRoot() + "/Resources/BLANK.$$$"; }

// Takes the argument list whole, so a test can pass a dot command such as .tables as well as a
// statement. Errors come back as text, including a shell that cannot be started or takes over 30
// seconds, so the caller's comparison fails and shows the reason.
std::string Shell(const QStringList& arguments)
{
    QProcess p;
    p.start("sqlite3", arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return "failed: " + p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

// Gives each test its own copy of the blank project, opened through the engine, so that rows added
// by one test are not seen by another and the staged file stays unchanged.
class BlankProjectFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives.mkdirs('E', "Titles");
        // The copy is made by host path, but the database is opened by its path on E:, which the
        // fake drive maps to the same file.
        std::filesystem::copy_file(BlankPath(), drives.host('E') + "/Titles/Shop.PXA");
        db = DefaultWorkspace().OpenDatabase("E:\\Titles\\Shop.PXA");
    }
    // Declared before db, so it is destroyed after it: the database is closed before the drives it
    // lies on go away.
    TestDrives drives;
    std::unique_ptr<Database> db;
};

}  // namespace

// Looks for each name in the shell's list and then counts the tables. The search alone is not
// enough, since "Panes" is also found inside "Template Panes".
TEST(BlankProjectShell, ListsTheEighteenTables)
{
    const QString path = QString::fromStdString(BlankPath());
    const std::string tables = Shell({path, ".tables"});
    for (const ExpectedTable& t : Tables())
        EXPECT_NE(tables.find(t.name), std::string::npos) << t.name << " missing from:\n" << tables;
    // SQLite's own tables, such as the one that keeps the counters, are left out of the count.
    EXPECT_EQ(Shell({path, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"}), "18\n");
    EXPECT_EQ(Tables().size(), 18u);
}

TEST_F(BlankProjectFile, EveryTableOpensEmpty)
{
    for (const ExpectedTable& t : Tables()) {
        SCOPED_TRACE(t.name);
        // Tables are opened both directly and as a snapshot, since the two kinds of record set
        // find their records in different ways.
        Recordset rs = db->OpenRecordset(t.name, dbOpenTable);
        EXPECT_TRUE(rs.Eof());
        EXPECT_EQ(CountRecords(rs), 0);
        Recordset snapshot = db->OpenRecordset(t.name, dbOpenSnapshot);
        EXPECT_EQ(snapshot.RecordCount(), 0);
    }
}

// Adds one row to each table with known fields, goes back to it and compares each value in both
// type and content. A column declared with the wrong type shows up as a value that has changed on
// its way through the file.
TEST_F(BlankProjectFile, EveryFieldHoldsAValueOfItsType)
{
    for (const ExpectedTable& t : Tables()) {
        if (t.fields.empty())
            continue;
        SCOPED_TRACE(t.name);
        Recordset rs = db->OpenRecordset(t.name, dbOpenTable);
        // Catches a field that is in the file but not in the list, which the loops below would not
        // notice.
        EXPECT_EQ(rs.FieldCount(), static_cast<int>(t.fields.size()));
        rs.AddNew();
        for (size_t i = 0; i < t.fields.size(); ++i) {
            // A counter has its value as soon as AddNew is called, before Update, and it is 1
            // because the table is empty.
            if (t.fields[i].kind == Kind::Counter)
                EXPECT_EQ(rs.Fields(t.fields[i].name).AsLong(), 1) << t.fields[i].name;
            else
                rs.Fields(t.fields[i].name) = SampleOf(t.fields[i].kind, static_cast<int>(i));
        }
        rs.Update();
        // After Update the new record is not the current one in DAO, so the test moves to it by
        // its bookmark before reading.
        rs.Bookmark(rs.LastModified());
        for (size_t i = 0; i < t.fields.size(); ++i) {
            const ExpectedField& f = t.fields[i];
            const Variant v = rs.Fields(f.name);
            // Read by position, while the value above is read by name: this fails if the columns
            // stand in another order than the list.
            EXPECT_EQ(rs.Fields(static_cast<int>(i)).Name(), f.name);
            // The type is checked apart from the value, so that a right number of the wrong type
            // is reported as such.
            EXPECT_EQ(v.Type(), TypeOf(f.kind)) << f.name << " = " << DescribeVariant(v);
            if (f.kind == Kind::Counter)
                EXPECT_EQ(v.AsLong(), 1) << f.name;
            else
                EXPECT_EQ(v, SampleOf(f.kind, static_cast<int>(i))) << f.name << " = " << DescribeVariant(v);
        }
    }
}

// Chooses the indexes by the names the record sets use, then looks in the file's own catalogue for
// the indexes that serve lookups by other fields.
TEST_F(BlankProjectFile, KeyedTablesHaveTheirIndexes)
{
    const char* keyed[] = {"Templates", "Template Panes", "Page Instances", "Panes", "Topics", "Media Elements",
                           "Keyword Groups", "Browse Groups", "Search Groups"};
    for (const char* table : keyed) {
        Recordset rs = db->OpenRecordset(table, dbOpenTable);
        rs.Index("PrimaryKey");
        EXPECT_EQ(rs.Index(), "PrimaryKey") << table;
    }
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    topics.Index("Topic Name");
    EXPECT_EQ(topics.Index(), "Topic Name");

    // The catalogue is read through the engine too, so this also runs a query with bracketed names
    // on one of SQLite's own tables.
    Recordset indexes = db->OpenRecordset("SELECT [name] FROM [sqlite_master] WHERE [type] = 'index'", dbOpenSnapshot);
    std::set<std::string> names;
    while (!indexes.Eof()) {
        names.insert(indexes.Fields(0).AsString());
        indexes.MoveNext();
    }
    // In the file an index carries its table's name in front, as index names must be unique in the
    // whole SQLite database; "PrimaryKey" alone could exist only once.
    for (const char* lookup : {"Panes.Topic ID", "Panes.Page ID", "Keyword Lookup.Page ID", "Search Group Lookup.Page ID",
                               "On Entry Commands.Page ID", "Topics.Topic Name", "Topics.PrimaryKey"})
        EXPECT_EQ(names.count(lookup), 1u) << lookup;
}

TEST_F(BlankProjectFile, TopicNamesAreUniqueWithoutRegardToCase)
{
    // The two rows differ in their context strings, so the second can only be refused for its
    // name, which differs from the first in case alone.
    db->Execute("INSERT INTO [Topics] ([Topic Name], [Context String]) VALUES ('INSTRUCTIONS', 'Instructions')");
    try {
        db->Execute("INSERT INTO [Topics] ([Topic Name], [Context String]) VALUES ('Instructions', 'Other')");
        // Reached only if the second insert went through; otherwise the error goes straight to the
        // handler, which also checks that it is the duplicate key error.
        ADD_FAILURE() << "a second topic took the name";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), ErrDuplicateKey) << e.what();
    }
    // The stored context string is "Instructions", so finding it by capitals shows that this
    // column is compared without regard to case as well.
    Recordset same = db->OpenRecordset("SELECT * FROM [Topics] WHERE [Context String] = 'INSTRUCTIONS'", dbOpenSnapshot);
    EXPECT_EQ(same.RecordCount(), 1);
}

// The context string lookups compare UCase([Context String]) with UCase(?):
// as the engine writes them for SQLite they must find their rows through the
// expression indexes, or every new topic reads both tables whole.
TEST(BlankProjectShell, ContextStringLookupsUseTheirIndexes)
{
    const QString path = QString::fromStdString(BlankPath());
    for (const char* table : {"Topics", "Page Instances"}) {
        const std::string jet = std::string("SELECT * FROM [") + table + "] WHERE UCase([Context String]) = UCase(?)";
        // Takes the statement as the engine would send it, because SQLite uses an expression index
        // only if the query has the same expression as the index.
        const std::string sqlite = TranslateJetSql(jet).text;
        // EXPLAIN QUERY PLAN reports how SQLite would search without running the query, so the
        // parameter needs no value and the empty tables do not matter.
        const std::string plan = Shell({path, QString::fromStdString("EXPLAIN QUERY PLAN " + sqlite)});
        EXPECT_NE(plan.find(std::string("USING INDEX ") + table + ".upper Context String"), std::string::npos)
            << sqlite << "\n" << plan;
    }
}

// The title build asks of every keyword group whether any keyword is in it, by
// the group's ID alone: without an index of its own each question reads the
// whole lookup table, which grows with the square of the catalog.
TEST(BlankProjectShell, KeywordGroupLookupUsesItsIndex)
{
    const QString path = QString::fromStdString(BlankPath());
    const std::string sqlite = TranslateJetSql("SELECT * FROM [Keyword Lookup] WHERE [Group ID] = ?").text;
    const std::string plan = Shell({path, QString::fromStdString("EXPLAIN QUERY PLAN " + sqlite)});
    // A plan that reads the whole table says SCAN and names no such index; the statement and its
    // plan are printed to show which it was.
    EXPECT_NE(plan.find("USING INDEX Keyword Lookup.Group ID"), std::string::npos) << sqlite << "\n" << plan;
}

// The Title Manager reads a page's browse group, its pages in position order
// and the place of the page among them, at every page it shows: by the
// group's ID, not by reading every page of the title.
TEST(BlankProjectShell, BrowseGroupPagesUseTheirIndex)
{
    const QString path = QString::fromStdString(BlankPath());
    // The first statement needs the group's pages sorted by position, the second only counts those
    // before a position. Both start from the group's ID.
    for (const char* jet : {"SELECT [Page ID] FROM [Page Instances] WHERE [Browse Group ID] = ? AND [Page ID] <> ? "
                            "ORDER BY [Browse Group Position], [Page ID]",
                            "SELECT Count(*) FROM [Page Instances] WHERE [Browse Group ID] = ? AND [Browse Group Position] < ?"}) {
        const std::string sqlite = TranslateJetSql(jet).text;
        const std::string plan = Shell({path, QString::fromStdString("EXPLAIN QUERY PLAN " + sqlite)});
        // Searched without "USING" in front, because SQLite writes "USING COVERING INDEX" when the
        // index alone can answer the query.
        EXPECT_NE(plan.find("INDEX Page Instances.Browse Group ID"), std::string::npos) << sqlite << "\n" << plan;
    }
}
