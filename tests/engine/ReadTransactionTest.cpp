// The read transaction that covers a table cursor's walk: held while the
// cursor walks, let go at the walk's end, before writes and when the event
// loop runs, so that other programs read and write the file between
// operations; and rows read inside it stay a live view.
#include "BlankProject.h"
#include "platform/TextCase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Another program on the file: the sqlite3 shell, which waits for no lock.
// Gives its output, or a text starting "failed:".
std::string OtherProgram(const std::string& hostFile, const std::string& sql)
{
    QProcess p;
    p.start("sqlite3", {"-bail", "-batch", "-cmd", ".timeout 0", QString::fromStdString(hostFile),
                        QString::fromStdString(sql)});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return "failed: " + p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

class ReadTransaction : public BlankProject {
protected:
    void SetUp() override
    {
        BlankProject::SetUp();
        for (int n = 1; n <= 30; ++n)
            AddTopicRow("T" + std::to_string(n), "C" + std::to_string(n));
    }
    std::string File() const { return drives.host('E') + "/Titles/Shop.PXA"; }
    std::string Insert(int n) const
    {
        return "INSERT INTO Topics (\"Topic Name\", \"Context String\") VALUES ('X" + std::to_string(n) + "', 'Y" +
               std::to_string(n) + "')";
    }
};

}  // namespace

TEST_F(ReadTransaction, OtherProgramsWriteBetweenWalksAndReadDuringOne)
{
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    int walked = 0;
    for (topics.MoveFirst(); !topics.Eof(); topics.MoveNext())
        walked += topics.Fields("Topic Name").AsString().empty() ? 0 : 1;
    EXPECT_EQ(walked, 30);
    EXPECT_EQ(OtherProgram(File(), Insert(1)), "");

    // In the middle of a walk the file is held for reading: others read it,
    // and the walk sees the rows as they are.
    topics.MoveFirst();
    topics.MoveNext();
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T2");
    EXPECT_EQ(OtherProgram(File(), "SELECT count(*) FROM Topics"), "31\n");
    EXPECT_NE(OtherProgram(File(), Insert(2)).find("locked"), std::string::npos);

    // A seek ends the walk; so does moving past the end.
    topics.Index("Topic Name");
    topics.Seek("=", "T5");
    ASSERT_FALSE(topics.NoMatch());
    EXPECT_EQ(OtherProgram(File(), Insert(3)), "");
    topics.MoveNext();
    while (!topics.Eof())
        topics.MoveNext();
    EXPECT_EQ(OtherProgram(File(), Insert(4)), "");
    EXPECT_EQ(CountRecords(topics), 33);
}

TEST_F(ReadTransaction, AWalkLeftHalfwayIsLetGoWhenTheEventLoopRuns)
{
    int argc = 1;
    char name[] = "dao_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    topics.MoveFirst();
    topics.MoveNext();
    EXPECT_EQ(topics.Fields("Context String").AsString(), "C2");
    EXPECT_NE(OtherProgram(File(), Insert(1)).find("locked"), std::string::npos);

    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(OtherProgram(File(), Insert(2)), "");

    // The walk goes on, and sees what the other program wrote.
    std::vector<std::string> rest;
    for (topics.MoveNext(); !topics.Eof(); topics.MoveNext())
        rest.push_back(topics.Fields("Topic Name").AsString());
    ASSERT_EQ(rest.size(), 29u);
    EXPECT_EQ(rest.back(), "X2");
}

TEST_F(ReadTransaction, RowsReadInAWalkStayLive)
{
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    Recordset other = db->OpenRecordset("Topics", dbOpenTable);
    topics.MoveFirst();
    topics.MoveNext();
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T2");
    EXPECT_EQ(topics.Fields("Type").AsInteger(), 1);

    db->Execute("UPDATE [Topics] SET [Topic Name] = 'Renamed' WHERE [Context String] = 'C2'");
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "Renamed");

    other.Bookmark(topics.Bookmark());
    other.Edit();
    other.Fields("Type") = std::int16_t{7};
    other.Update();
    EXPECT_EQ(topics.Fields("Type").AsInteger(), 7);

    // A workspace transaction begun halfway through a walk takes over from it.
    DefaultWorkspace().BeginTrans();
    other.AddNew();
    other.Fields("Topic Name") = "Inside";
    other.Update();
    DefaultWorkspace().Rollback();
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "Renamed");
    topics.MoveNext();
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T3");

    db->Execute("DELETE * FROM [Topics] WHERE [Context String] = 'C3'");
    ErrorOf([&] { topics.Fields("Topic Name").AsString(); }, ErrRecordDeleted);
    topics.MoveNext();
    EXPECT_EQ(topics.Fields("Topic Name").AsString(), "T4");
    int left = 0;
    for (; !topics.Eof(); topics.MoveNext())
        ++left;
    EXPECT_EQ(left, 27);
    EXPECT_EQ(OtherProgram(File(), "SELECT count(*) FROM Topics WHERE \"Topic Name\" = 'Inside'"), "0\n");
}

// A walk in index order steps one statement; rows added or renamed halfway
// take their places in the order, as a live view has them.
TEST_F(ReadTransaction, AWalkInIndexOrderFollowsChangesMadeHalfway)
{
    Recordset topics = db->OpenRecordset("Topics", dbOpenTable);
    topics.Index("Topic Name");
    topics.MoveFirst();
    std::vector<std::string> seen;
    while (!topics.Eof()) {
        const std::string name = topics.Fields("Topic Name").AsString();
        seen.push_back(name);
        if (name == "T2") {
            // After the current key: met later. Before it: not met again.
            db->Execute("INSERT INTO [Topics] ([Topic Name], [Context String]) VALUES ('T25a', 'N1'), ('A0', 'N2')");
            db->Execute("UPDATE [Topics] SET [Topic Name] = 'T29z' WHERE [Topic Name] = 'T20'");
        }
        topics.MoveNext();
    }
    const auto at = [&](const std::string& name) { return std::find(seen.begin(), seen.end(), name) - seen.begin(); };
    EXPECT_EQ(seen.size(), 31u);
    EXPECT_EQ(at("A0"), static_cast<long>(seen.size()));  // not met
    EXPECT_EQ(at("T20"), static_cast<long>(seen.size()));
    EXPECT_LT(at("T25"), at("T25a"));
    EXPECT_LT(at("T25a"), at("T26"));
    EXPECT_LT(at("T29"), at("T29z"));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(), [](const std::string& a, const std::string& b) {
        return EqualsNoCase(a, b) ? false : UpperCase(a) < UpperCase(b);
    }));
}
