// The title compiler: what a small title compiles into, each finding of the
// log and its suppression, and compiles that cannot write their output.
#include "compiled/CompiledTitle.h"
#include "tools/titlec/TitleCompiler.h"

#include "platform/Process.h"
#include "qbyutil/qbyutil.h"
#include "rtf/TopicText.h"
#include "platform/WinPath.h"
#include "rtf/RtfReader.h"
#include "RtfTestSupport.h"
#include "support/FolderWatch.h"
#include "support/TestDrives.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include <filesystem>
#include <functional>
#include <map>

namespace {

// What a title project file and its sources hold; Write() lays them out in
// E:\Build the way the title build does.
struct TitleSpec {
    // 4686 silences the finding that the topic __12_3 of GoodTitle() raises, so the unbroken title
    // compiles with none. The "no title" case replaces this list to bring that finding out.
    std::string WarnIgnore = "4686";
    std::string Contents = "homepage";
    std::map<std::string, std::vector<TestTopic>> Files;   // file name -> topics; "" entries are missing
    // Decides both what Write() puts on disk and what [FILES] lists, in this order. A name here
    // without an entry in Files is listed but not written, which is how a missing topic file is
    // made; an entry in Files without a name here is neither written nor listed.
    std::vector<std::string> FileOrder;
    // Order matters: the undeclared keyword tag case drops the last entry, A, which Item1 still
    // uses for "shirts".
    std::vector<std::string> KeyIndex = {"keyword=K, \"Keywords\"", "keyword=A, \"Articles\""};
    // Order matters here too: the undeclared browse group case erases the first entry, _2, where
    // Item1 has its place. The underscore marks a browse group; 4 and 9 come out as search groups.
    std::vector<std::string> Groups = {"group=_2, \"Kitchen\"", "group=4, \"Sale\"", "group=9, \"New\""};
    std::vector<std::string> Baggage = {"E:\\Build\\Catalog.$$$", "__TOC__", "E:\\Res\\CATALOG.SHG"};
};

TestTopic Topic(const std::string& context, const std::string& title, std::vector<RtfParagraph> text)
{
    TestTopic t;
    t.ContextString = context;
    t.Title = title;
    t.Paragraphs = std::move(text);
    return t;
}

// The baseline that the tests alter one point at a time. It must stay free of findings apart from
// the ignored one, since many tests count findings exactly. Each page is therefore led to:
// homepage is the contents topic, Item1 has a place in browse sequence _2, and T2 is shown beside
// Item1.
TitleSpec GoodTitle()
{
    TitleSpec spec;
    TestTopic item1 = Topic("Item1", "Item1", {TextParagraph("Tidewater Tea Kettle", true),
                                               TextParagraph("Our enamelled kettle sings."),
                                               JumpParagraph("Back to the ", "catalog", "homepage", ".")});
    // Groups are parted by bars and keywords by semicolons: K gives red and blue, A gives shirts,
    // three keywords in all.
    item1.Keywords = "K:red;blue;|A:shirts;";
    // One list carries two things: the browse group with its position, _2 and 15, and the search
    // groups 4 and 9. The compiler stores them apart, the second part as ";4;9;".
    item1.GroupList = "_2:00015;4;9;";
    item1.EntryMacros = "MasterPane(1);PaneWindow(1,0,0,60,55);PaneTopic(2,T2);PaneTopic(3,__12_3)";
    // The jump names "item1" while the topic is spelled "Item1", so that resolving it has to
    // ignore letter case. T2 also carries Item1's title; the "@Item1" below makes it part of that
    // page instead of a second page of the same title.
    TestTopic t2 = Topic("T2", "Item1", {TextParagraph("Wool blanket, "), JumpParagraph("see the ", "kettle", "item1")});
    t2.EntryMacros = "@Item1";
    t2.GroupList = ";4;";
    // The true flag puts the paragraph in the non-scrolling region, and this placeholder's
    // NonScrolling column comes out as -1. The __12_3 topic below goes without the flag and gets
    // 0.
    TestTopic home = Topic("homepage", "Home Page", {TextParagraph("{ewl PXIMG,PXIMAGE, !CATALOG.SHG}", true)});
    home.EmbeddedWindow = "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}";
    home.EntryMacros = "MasterPane(1);PaneColors(1,&HC0FFFF,&HFFFFFF)";
    TestTopic media = Topic("__12_3", "", {TextParagraph("{ewl PXIMG,PXIMAGE, !ITEM1.BMP}")});
    media.EmbeddedWindow = "{ewl PXIMG,PXIMAGE, !ITEM1.BMP}";
    spec.Files["T1.RTF"] = {item1};
    spec.Files["T2.RTF"] = {t2};
    spec.Files["__Pages.RTF"] = {home, media};
    spec.FileOrder = {"T1.RTF", "T2.RTF", "__Pages.RTF"};
    return spec;
}

// Every line gets its CR LF, the last one included, so the text always ends with a line end unless
// the list is empty.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// Each test gets a fresh fixture and so its own drive E. The usual course is to change a
// GoodTitle(), lay it out with Write(), call CompileTitle(project), then look at the result, Log()
// and the database through Title.
class CompilerTest : public ::testing::Test {
protected:
    // E:\Res stands for the installation's resources, whose files a title
    // project file may name beside its own.
    void SetUp() override { SetInstallationResourcesFolder("E:\\Res"); }
    // The folder is set through a free function, not on the fixture, so it would otherwise carry
    // over into whatever test runs next in the same process.
    void TearDown() override { SetInstallationResourcesFolder(""); }

    TestDrives drives{"E"};
    const std::string project = "E:\\Build\\SHOP.PXP";

    // Overwrites but never deletes: files of an earlier call stay in the build folder. That does
    // no harm in the loops below, because the compiler takes only what the project file lists, but
    // a test that plants links has to clear the folder first.
    void Write(const TitleSpec& spec)
    {
        drives.mkdirs('E', "Build");
        for (const std::string& name : spec.FileOrder) {
            const auto it = spec.Files.find(name);
            if (it != spec.Files.end())
                drives.write('E', "Build/" + name, WriteTestTopicFile(it->second));
        }
        drives.write('E', "Build/Catalog.$$$", "");
        // These 17 bytes (15 characters and CR LF) are the length that CompilesASmallTitle expects
        // of __TOC__.
        drives.write('E', "Build/__TOC__", "Home,homepage,0\r\n");
        // The explicit length of 8 keeps the bytes after the embedded zero; built from the literal
        // alone, the string would stop at "pict". It lets a test show that baggage is stored as
        // raw bytes.
        drives.write('E', "Res/CATALOG.SHG", std::string("pict\0ure", 8));
        // The section order and the lines with spaces around "=" below imitate a project file of
        // the title build. Options such as BATCH, WARNING and MAKE must be accepted without a
        // finding, or every test that counts findings would be off by them.
        std::vector<std::string> lines = {"", "[WARNIGNORE]", spec.WarnIgnore, "", "[OPTIONS]", "ROOT=.",
                                          "BATCH=TRUE", "Title=SHOP", "WARNING=3", "MAKE=FULL",
                                          "CONTENTS=" + spec.Contents, "", "[FILES]"};
        lines.insert(lines.end(), spec.FileOrder.begin(), spec.FileOrder.end());
        lines.insert(lines.end(), {"", "[KEYINDEX]"});
        lines.insert(lines.end(), spec.KeyIndex.begin(), spec.KeyIndex.end());
        lines.insert(lines.end(), {"", "[FTINDEX]", "dtype0=PXBRKR!FBreakWords;Change DLL Routine",
                                   "dtype1 = PXBRKR!FBreakNumber", "", "[GROUPS]"});
        lines.insert(lines.end(), spec.Groups.begin(), spec.Groups.end());
        lines.insert(lines.end(), {"", "[DLLMAPS]", "PXIMG = PXMG14W, PXMG14W, PXMG14N, PXMG14N", "", "[BAGGAGE]"});
        lines.insert(lines.end(), spec.Baggage.begin(), spec.Baggage.end());
        drives.write('E', "Build/SHOP.PXP", Lines(lines));
    }

    std::string Log() const { return drives.read('E', "Build/SHOP.LOG"); }

    // The files of the build directory that are neither sources nor outputs.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        // The match is on ".tmp" anywhere in the name, so a temporary file is found whatever
        // process number or counter its name carries.
        for (const QString& n : QDir(QString::fromStdString(drives.host('E') + "/Build")).entryList(QDir::Files))
            if (n.contains(".tmp"))
                names.push_back(n.toStdString());
        return names;
    }
};

// A read-only view of a compiled title.
class Title {
public:
    // Opening read-only means that a missing title is a test failure and is not created as an
    // empty database. The failure does not stop the test; later queries then fail in Rows() and
    // add their own messages.
    explicit Title(const std::string& host)
    {
        if (sqlite3_open_v2(host.c_str(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << host;
    }
    // SQLite wants the handle closed even when opening it failed, and closing a null handle does
    // nothing, so no check is needed.
    ~Title() { sqlite3_close(m_db); }

    // The rows of a query, their columns joined by "|".
    std::vector<std::string> Rows(const std::string& sql, const std::string& parameter = {}) const
    {
        std::vector<std::string> rows;
        sqlite3_stmt* st = nullptr;
        // A query that does not compile, for example because a table is missing, is reported with
        // its text and yields no rows, so the caller's comparison fails as well instead of
        // crashing.
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << " in " << sql;
            return rows;
        }
        // A value is bound only when one is given, so queries without ?1 can leave it out.
        // SQLITE_TRANSIENT makes SQLite keep its own copy of the text.
        if (!parameter.empty())
            sqlite3_bind_text(st, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (c)
                    row += "|";
                const unsigned char* text = sqlite3_column_text(st, c);
                // A database NULL becomes the word NULL, which keeps it apart from an empty text:
                // a topic without a browse group shows "NULL|NULL|;4;", not "||;4;". The length
                // comes from the byte count, so a zero byte does not cut the value short.
                row += sqlite3_column_type(st, c) == SQLITE_NULL ? "NULL"
                                                                 : std::string(reinterpret_cast<const char*>(text),
                                                                               sqlite3_column_bytes(st, c));
            }
            rows.push_back(row);
        }
        sqlite3_finalize(st);
        return rows;
    }
    // Anything but exactly one row gives a text such as "<0 rows>", so a comparison against the
    // expected value fails and says how many rows there were.
    std::string One(const std::string& sql, const std::string& parameter = {}) const
    {
        const std::vector<std::string> rows = Rows(sql, parameter);
        return rows.size() == 1 ? rows[0] : "<" + std::to_string(rows.size()) + " rows>";
    }

private:
    sqlite3* m_db = nullptr;
};

using Strings = std::vector<std::string>;

// Follows GoodTitle() into every table of the compiled title. The literal numbers below come from
// GoodTitle() and Write(); changing either means working them out again here.
TEST_F(CompilerTest, CompilesASmallTitle)
{
    Write(GoodTitle());
    const CompileResult r = CompileTitle(project);
    ASSERT_EQ(r.ExitCode, 0) << r.Error << "\n" << Log();
    EXPECT_TRUE(r.Findings.empty()) << Log();
    EXPECT_EQ(r.TitlePath, "E:\\Build\\SHOP.P14");
    // The whole log is compared. The 4 topics are Item1, T2, homepage and __12_3; the 3 keywords
    // are red, blue and shirts. The finding ignored through 4686 is neither written nor counted.
    EXPECT_EQ(Log(), "Compiling E:\\Build\\SHOP.PXP\r\n4 topics, 3 keywords, 3 baggage files, 0 findings\r\n");
    EXPECT_TRUE(Leftovers().empty());

    Title t(drives.host('E') + "/Build/SHOP.P14");
    EXPECT_EQ(t.One("SELECT Version FROM Format"), std::to_string(kCompiledTitleVersion));
    EXPECT_EQ(t.One("SELECT Name, Contents FROM Title"), "SHOP|homepage");
    // Ids run from 1 in the order of [FILES], then in the order of topics within a file. The
    // tables below refer to topics by these numbers. The two topics with an embedded window are
    // the placeholders.
    EXPECT_EQ(t.Rows("SELECT Id, ContextString, Title, IsPlaceholder, NonScrolling, SourceFile FROM Topics ORDER BY Id"),
              (Strings{"1|Item1|Item1|0|0|T1.RTF", "2|T2|Item1|0|0|T2.RTF", "3|homepage|Home Page|1|-1|__Pages.RTF",
                       "4|__12_3||1|0|__Pages.RTF"}));
    // The bar within "K:red;blue;|A:shirts;" belongs to the stored keywords; the other bars are
    // those that Rows() puts between columns. The position 00015 is stored as the number 15.
    EXPECT_EQ(t.One("SELECT Keywords, BrowseGroup, BrowsePosition, SearchGroups, EntryMacros FROM Topics WHERE Id=1"),
              "K:red;blue;|A:shirts;|_2|15|;4;9;|"
              "MasterPane(1);PaneWindow(1,0,0,60,55);PaneTopic(2,T2);PaneTopic(3,__12_3)");
    EXPECT_EQ(t.One("SELECT BrowseGroup, BrowsePosition, SearchGroups, EntryMacros FROM Topics WHERE Id=2"),
              "NULL|NULL|;4;|@Item1");
    // The topic is stored as "homepage"; finding it as 'HOMEPAGE' shows that the column itself
    // compares without regard to letter case.
    EXPECT_EQ(t.One("SELECT EmbeddedWindow FROM Topics WHERE ContextString='HOMEPAGE'"),
              "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}");

    // The two regions are RTF documents of their paragraphs.
    const Strings regions = t.Rows("SELECT NsrRtf FROM Topics WHERE Id IN (1, 2) ORDER BY Id");
    // Must be an ASSERT: the lines below index both rows.
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(DocumentText(ReadRtf(regions[0])), "Tidewater Tea Kettle");
    // T2 has no non-scrolling paragraph. Its region is an empty text and not a NULL, which Rows()
    // would show as "NULL".
    EXPECT_EQ(regions[1], "");
    EXPECT_EQ(DocumentText(ReadRtf(t.One("SELECT SrRtf FROM Topics WHERE Id=1"))),
              "Our enamelled kettle sings.\nBack to the catalog.");

    // Jumps go to the target's own spelling of its context string.
    EXPECT_EQ(t.Rows("SELECT TopicId, Seq, HotText, Target FROM Jumps ORDER BY TopicId, Seq"),
              (Strings{"1|1|catalog|homepage", "2|1|kettle|Item1"}));
    EXPECT_EQ(t.Rows("SELECT Name, Caption, IsBrowse FROM Groups ORDER BY Name"),
              (Strings{"4|Sale|0", "9|New|0", "_2|Kitchen|1"}));
    // Only search groups appear here. Item1's browse group _2 is kept apart in BrowseSequence,
    // checked next, with its position.
    EXPECT_EQ(t.Rows("SELECT TopicId, GroupName FROM TopicGroups ORDER BY TopicId, GroupName"),
              (Strings{"1|4", "1|9", "2|4"}));
    EXPECT_EQ(t.Rows("SELECT GroupName, Position, TopicId FROM BrowseSequence"), (Strings{"_2|15|1"}));
    EXPECT_EQ(t.Rows("SELECT Tag, Name FROM KeywordGroups ORDER BY Tag"), (Strings{"A|Articles", "K|Keywords"}));
    EXPECT_EQ(t.Rows("SELECT GroupTag, Keyword, TopicId FROM Keywords ORDER BY GroupTag, Keyword"),
              (Strings{"A|shirts|1", "K|blue|1", "K|red|1"}));
    // Names are stored without their folder. __TOC__ coming before Catalog.$$$ depends on a sort
    // that ignores case: an underscore sorts after "C" but before "c". The lengths are those of
    // the three files that Write() makes.
    EXPECT_EQ(t.Rows("SELECT Name, length(Data), typeof(Data) FROM Baggage ORDER BY Name"),
              (Strings{"__TOC__|17|blob", "Catalog.$$$|0|blob", "CATALOG.SHG|8|blob"}));
    // The bytes of "pict", a zero and "ure": the data is not cut at the zero byte.
    EXPECT_EQ(t.One("SELECT hex(Data) FROM Baggage WHERE Name='catalog.shg'"), "7069637400757265");

    // The searchable topics are in the full-text index; placeholders only by
    // title, and a topic without a title not at all (its finding says so).
    EXPECT_EQ(t.Rows("SELECT rowid FROM TopicText ORDER BY rowid"), (Strings{"1", "2", "3"}));
    // The rowid of the index is the topic's Id. T2 is found although only its jump says "kettle",
    // so the visible text of a jump is indexed like any other.
    EXPECT_EQ(t.Rows("SELECT rowid FROM TopicText WHERE TopicText MATCH ?1 ORDER BY rowid", "kettle"),
              (Strings{"1", "2"}));
    EXPECT_EQ(t.Rows("SELECT rowid FROM TopicText WHERE TopicText MATCH ?1", "blanket"), (Strings{"2"}));
    EXPECT_EQ(t.Rows("SELECT rowid FROM TopicText WHERE TopicText MATCH ?1", "home"), (Strings{"3"}));
    // PXIMG stands in the paragraph of both placeholders, so a hit here would mean that their text
    // had been indexed and not just their titles.
    EXPECT_TRUE(t.Rows("SELECT rowid FROM TopicText WHERE TopicText MATCH ?1", "PXIMG").empty());
    EXPECT_TRUE(t.Rows("SELECT rowid FROM TopicText WHERE TopicText MATCH ?1", "homepage").empty())
        << "hidden jump targets are not text";
}

// Each case breaks GoodTitle() in one way that must raise exactly one finding. It is compiled
// twice, once plainly and once with the finding's number ignored. A new case must avoid side
// findings, for instance by giving an added page something that leads to it.
TEST_F(CompilerTest, EachFindingAndItsSuppression)
{
    struct Case {
        const char* Name;
        int Number;
        std::string File;
        std::string Topic;
        std::function<void(TitleSpec&)> Break;
    };
    // The file must be one that GoodTitle() fills: for another name the map would add an empty
    // list, and taking its first topic would be undefined.
    auto topicOf = [](TitleSpec& s, const std::string& file) -> TestTopic& { return s.Files[file][0]; };
    const Case cases[] = {
        {"bad project line", FindingLineNotUnderstood, "SHOP.PXP", "",
         [](TitleSpec& s) { s.Groups.push_back("grupo 7 \"Seven\""); }},
        {"missing topic file", FindingTopicFileMissing, "GONE.RTF", "", [](TitleSpec& s) { s.FileOrder.push_back("GONE.RTF"); }},
        {"topic file that is no RTF", FindingTopicFileUnreadable, "NOTES.RTF", "",
         [](TitleSpec& s) { s.FileOrder.push_back("NOTES.RTF"); }},
        {"missing baggage", FindingBaggageMissing, "E:\\Res\\ITEM9.BMP", "",
         [](TitleSpec& s) { s.Baggage.push_back("E:\\Res\\ITEM9.BMP"); }},
        {"unreadable baggage", FindingBaggageUnreadable, "E:\\Res", "", [](TitleSpec& s) { s.Baggage.push_back("E:\\Res"); }},
        {"baggage name twice", FindingBaggageDuplicate, "E:\\Build\\catalog.shg", "",
         [](TitleSpec& s) { s.Baggage.push_back("E:\\Build\\catalog.shg"); }},
        {"no context string", FindingNoContextString, "T3.RTF", "topic 1 of the file",
         [](TitleSpec& s) {
             // Without a context string the topic cannot be named by it, so the finding names it
             // by its place in the file, counted from 1.
             s.Files["T3.RTF"] = {Topic("", "Lost", {TextParagraph("text")})};
             s.FileOrder.push_back("T3.RTF");
         }},
        {"duplicate context string", FindingDuplicateContext, "T3.RTF", "ITEM1",
         [](TitleSpec& s) {
             // Differs from the existing Item1 in case only, which is enough to be a duplicate.
             // The finding falls on the later topic, here the one in T3.RTF, and names it in its
             // own spelling.
             s.Files["T3.RTF"] = {Topic("ITEM1", "Again", {TextParagraph("text")})};
             s.FileOrder.push_back("T3.RTF");
         }},
        {"unknown contents", FindingUnknownContents, "SHOP.PXP", "", [](TitleSpec& s) { s.Contents = "nowhere"; }},
        {"unknown page macro", FindingUnknownPageMacro, "T2.RTF", "T2",
         [&](TitleSpec& s) { topicOf(s, "T2.RTF").EntryMacros = "@Item9"; }},
        {"unknown PaneTopic", FindingUnknownPaneTopic, "T1.RTF", "Item1",
         [&](TitleSpec& s) { topicOf(s, "T1.RTF").EntryMacros = "MasterPane(1);PaneTopic(2, `T9')"; }},
        {"unknown jump", FindingUnknownJump, "T2.RTF", "T2",
         [&](TitleSpec& s) { topicOf(s, "T2.RTF").Paragraphs.push_back(JumpParagraph("", "lost", "T9")); }},
        {"undeclared keyword tag", FindingUndeclaredKeywordTag, "T1.RTF", "Item1",
         [](TitleSpec& s) { s.KeyIndex.pop_back(); }},
        {"undeclared search group", FindingUndeclaredGroup, "T2.RTF", "T2",
         [&](TitleSpec& s) { topicOf(s, "T2.RTF").GroupList = ";7;"; }},
        {"undeclared browse group", FindingUndeclaredGroup, "T1.RTF", "Item1",
         [](TitleSpec& s) { s.Groups.erase(s.Groups.begin()); }},
        {"no title", FindingNoTitle, "__Pages.RTF", "__12_3", [](TitleSpec& s) { s.WarnIgnore = ""; }},
        {"no home page", FindingNoHomePage, "SHOP.PXP", "", [](TitleSpec& s) { s.Contents = ""; }},
        {"page nothing leads to", FindingUnreachablePage, "T3.RTF", "Lone",
         [](TitleSpec& s) {
             s.Files["T3.RTF"] = {Topic("Lone", "Lone", {TextParagraph("a page of its own")})};
             s.FileOrder.push_back("T3.RTF");
         }},
        {"topic without text", FindingEmptyTopic, "T2.RTF", "T2",
         [&](TitleSpec& s) { topicOf(s, "T2.RTF").Paragraphs = {TextParagraph("  "), TextParagraph("")}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool ignored : {false, true}) {
            TitleSpec spec = GoodTitle();
            c.Break(spec);
            // Appends to the list already there, giving for instance "4686, 4661". In the "no
            // title" case the list was cleared, and the number stands alone without the comma.
            if (ignored)
                spec.WarnIgnore += (spec.WarnIgnore.empty() ? "" : ", ") + std::to_string(c.Number);
            Write(spec);
            // Written in every case but listed in only one, so the other cases also show that
            // files nobody lists are not reported. It comes after Write(), which creates the
            // folder.
            drives.write('E', "Build/NOTES.RTF", "plain notes");
            // Has the same name as E:\Res\CATALOG.SHG but for letter case. Baggage is stored by
            // name without folder, so listing both makes the second a duplicate.
            drives.write('E', "Build/catalog.shg", "other");
            const CompileResult r = CompileTitle(project);
            ASSERT_EQ(r.ExitCode, 0) << r.Error;
            const std::string log = Log();
            // An ignored finding leaves no trace in the result, the log lines or the count. The
            // exit code is 0 either way: findings do not fail a compile.
            if (ignored) {
                EXPECT_TRUE(r.Findings.empty()) << log;
                EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
                EXPECT_NE(log.find(", 0 findings\r\n"), std::string::npos) << log;
                continue;
            }
            ASSERT_EQ(r.Findings.size(), 1u) << log;
            EXPECT_EQ(r.Findings[0].Number, c.Number);
            EXPECT_EQ(r.Findings[0].File, c.File);
            EXPECT_EQ(r.Findings[0].Topic, c.Topic);
            // The form of a log line with a topic is "Warning 4661: T3.RTF, topic Lone: ", and
            // without one "Warning 4621: E:\Res\ITEM9.BMP: ". The text that follows is not
            // compared here.
            const std::string line = "Warning " + std::to_string(c.Number) + ": " + c.File
                + (c.Topic.empty() ? "" : ", topic " + c.Topic) + ": ";
            EXPECT_NE(log.find("\r\n" + line), std::string::npos) << log;
            EXPECT_NE(log.find(", 1 findings\r\n"), std::string::npos) << log;
        }
    }
}

// What leads a reader to a page: the home page, a contents entry, a place
// in a declared browse sequence, a keyword of a declared group, or a jump
// from another page (to the page or to a topic shown beside it).
TEST_F(CompilerTest, PagesNothingLeadsTo)
{
    struct Case {
        const char* Name;
        // Adds what should, or should not, lead to the page: it may change the page, the topic
        // beside it, the rest of the title, or the text of __TOC__.
        std::function<void(TestTopic& lone, TestTopic& beside, TitleSpec& s, std::string& toc)> Lead;
        bool Reached;
    };
    const Case cases[] = {
        {"nothing", [](TestTopic&, TestTopic&, TitleSpec&, std::string&) {}, false},
        {"contents entry", [](TestTopic&, TestTopic&, TitleSpec&, std::string& toc) { toc += "Alone, apart,Lone,1\r\n"; }, true},
        {"browse sequence", [](TestTopic& lone, TestTopic&, TitleSpec&, std::string&) { lone.GroupList = "_2:00020"; }, true},
        {"undeclared browse group", [](TestTopic& lone, TestTopic&, TitleSpec& s, std::string&) {
             // The group is not declared, which has a finding of its own; 4652 silences that one
             // so that only the verdict on the page remains to be compared. The keyword case below
             // does the same with 4651.
             lone.GroupList = "_7:00020";
             s.WarnIgnore += " 4652";
         }, false},
        {"browse group without position", [](TestTopic& lone, TestTopic&, TitleSpec&, std::string&) { lone.GroupList = "_2"; }, false},
        {"keyword", [](TestTopic& lone, TestTopic&, TitleSpec&, std::string&) { lone.Keywords = "K:lonely;"; }, true},
        {"keyword of an undeclared group", [](TestTopic& lone, TestTopic&, TitleSpec& s, std::string&) {
             lone.Keywords = "Z:lonely;";
             s.WarnIgnore += " 4651";
         }, false},
        {"search group only", [](TestTopic& lone, TestTopic&, TitleSpec&, std::string&) { lone.GroupList = ";4;"; }, false},
        {"jump from another page", [](TestTopic&, TestTopic&, TitleSpec& s, std::string&) {
             // "LONE" in capitals: matching a jump to its page ignores letter case here as well.
             s.Files["T1.RTF"][0].Paragraphs.push_back(JumpParagraph("see ", "alone", "LONE"));
         }, true},
        {"jump to the topic beside it", [](TestTopic&, TestTopic&, TitleSpec& s, std::string&) {
             s.Files["T1.RTF"][0].Paragraphs.push_back(JumpParagraph("see ", "alone", "LoneNote"));
         }, true},
        {"jump from the topic beside it", [](TestTopic&, TestTopic& beside, TitleSpec&, std::string&) {
             // The topic beside a page belongs to that page, so its jump back counts no more than
             // a jump of the page to itself: a reader would already have to be there.
             beside.Paragraphs.push_back(JumpParagraph("back to ", "the page", "Lone"));
         }, false},
        {"jump from itself", [](TestTopic& lone, TestTopic&, TitleSpec&, std::string&) {
             lone.Paragraphs.push_back(JumpParagraph("top of ", "this page", "Lone"));
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TitleSpec spec = GoodTitle();
        TestTopic lone = Topic("Lone", "Lone", {TextParagraph("a page of its own")});
        TestTopic beside = Topic("LoneNote", "Lone", {TextParagraph("beside it")});
        // With the title of the page and the macro "@Lone", this topic counts as part of Lone. It
        // is no second page of the same title and needs nothing leading to it.
        beside.EntryMacros = "@Lone";
        // The caption holds a comma of its own, as does "Alone, apart" above, so the target can
        // only be found by counting fields from the end: it is the last but one.
        std::string toc = "Home, the start,homepage,0\r\n";
        // Must run before the two topics are copied into the spec below; changes made to them
        // afterwards would not reach the file.
        c.Lead(lone, beside, spec, toc);
        spec.Files["T3.RTF"] = {lone, beside};
        spec.FileOrder.push_back("T3.RTF");
        Write(spec);
        // Replaces the __TOC__ that Write() has just laid down, so it has to come after it.
        drives.write('E', "Build/__TOC__", toc);
        const CompileResult r = CompileTitle(project);
        ASSERT_EQ(r.ExitCode, 0) << r.Error;
        Strings findings;
        for (const CompilerFinding& f : r.Findings)
            findings.push_back(std::to_string(f.Number) + " " + f.File + " " + f.Topic);
        EXPECT_EQ(findings, c.Reached ? Strings{} : Strings{"4661 T3.RTF Lone"}) << Log();
    }
}

TEST_F(CompilerTest, PageTitlesUsedTwice)
{
    TitleSpec spec = GoodTitle();
    // T2 shows beside Item1 under its title: no second page.
    TestTopic again = Topic("Again", "ITEM1", {TextParagraph("a second kettle")});
    // A place in the browse sequence leads to this page; without it the finding for a page nothing
    // leads to would join the ones compared below.
    again.GroupList = "_2:00020";
    spec.Files["T3.RTF"] = {again};
    spec.FileOrder.push_back("T3.RTF");
    Write(spec);
    const CompileResult r = CompileTitle(project);
    ASSERT_EQ(r.ExitCode, 0) << r.Error;
    Strings findings;
    for (const CompilerFinding& f : r.Findings)
        findings.push_back(std::to_string(f.Number) + " " + f.File + " " + f.Topic + ": " + f.Text);
    // Both pages are reported, in topic order, each with its own spelling of the title: "Item1"
    // and "ITEM1" count as the same.
    EXPECT_EQ(findings, (Strings{"4663 T1.RTF Item1: another page has the title \"Item1\" too",
                                 "4663 T3.RTF Again: another page has the title \"ITEM1\" too"}))
        << Log();
    EXPECT_NE(Log().find("\r\nWarning 4663: T3.RTF, topic Again: another page has the title \"ITEM1\" too\r\n"),
              std::string::npos);
}

// Ignoring a finding silences the message only. What it was about is still left out of the title,
// and the rest of the topic is kept.
TEST_F(CompilerTest, WhatFindingsLeaveOut)
{
    TitleSpec spec = GoodTitle();
    // The numbers are parted by blanks alone. Besides 4686 they cover the lost jump, the keyword
    // and search group without declaration, and the second Item1 made below.
    spec.WarnIgnore = "4686 4644 4651 4652 4632";
    spec.Files["T2.RTF"][0].Paragraphs.push_back(JumpParagraph("", "lost", "T9"));
    spec.Files["T2.RTF"][0].Paragraphs.push_back(JumpParagraph("", "again", "t2"));
    spec.Files["T2.RTF"][0].GroupList = ";4;7;";
    spec.Files["T1.RTF"][0].Keywords = "K:red;|Z:zebra;|A:shirts;";
    spec.Files["T3.RTF"] = {Topic("item1", "Second", {TextParagraph("second kettle")})};
    spec.FileOrder.push_back("T3.RTF");
    spec.Contents = "HOMEPAGE";
    Write(spec);
    ASSERT_EQ(CompileTitle(project).ExitCode, 0);
    Title t(drives.host('E') + "/Build/SHOP.P14");
    EXPECT_EQ(t.One("SELECT Contents FROM Title"), "homepage");
    // T2's jumps are numbered as they stand in the topic: 1 to Item1, 2 to the unknown T9, 3 to
    // itself. Dropping the second leaves a gap and does not renumber the third, whose target "t2"
    // takes the topic's own spelling.
    EXPECT_EQ(t.Rows("SELECT Seq, Target FROM Jumps WHERE TopicId=2 ORDER BY Seq"), (Strings{"1|Item1", "3|T2"}));
    EXPECT_EQ(t.Rows("SELECT GroupName FROM TopicGroups WHERE TopicId=2"), (Strings{"4"}));
    // The topic's list keeps group 7 as written, though TopicGroups, checked above, has no row for
    // it.
    EXPECT_EQ(t.One("SELECT SearchGroups FROM Topics WHERE Id=2"), ";4;7;");
    EXPECT_EQ(t.Rows("SELECT GroupTag || Keyword FROM Keywords ORDER BY 1"), (Strings{"Ashirts", "Kred"}));
    EXPECT_EQ(t.One("SELECT count(*) FROM Topics WHERE ContextString='ITEM1'"), "1");
    EXPECT_EQ(t.One("SELECT Title FROM Topics WHERE ContextString='ITEM1'"), "Item1") << "the first one stays";
}

// Whatever stops a compile, the title of the last good one must survive byte for byte. The steps
// share one build folder and build on each other: the faults come first, and the last compile
// shows that the same sources do succeed.
TEST_F(CompilerTest, FailedCompilesLeaveThePreviousTitle)
{
    Write(GoodTitle());
    ASSERT_EQ(CompileTitle(project).ExitCode, 0);
    const std::string previous = drives.read('E', "Build/SHOP.P14");
    const std::string previousLog = Log();
    TitleSpec changed = GoodTitle();
    // Makes the new title differ from the old one. Otherwise a compile that wrongly replaced it
    // could yield the same bytes and pass the comparisons.
    changed.Files["T2.RTF"][0].Title = "Changed";
    Write(changed);

    // A directory that refuses every new file, as a read-only one does; the
    // refusal is injected, since the tests may run as root.
    CompilerFaults readOnlyDirectory;
    readOnlyDirectory.RefuseCreate = [](const std::string&) { return true; };
    CompileResult r = CompileTitle(project, readOnlyDirectory);
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(r.Error.find("Error 70: Permission denied: cannot write E:\\Build\\SHOP.P14"), std::string::npos)
        << r.Error;
    // With the log refused as well, the returned error is the one place that can tell of both
    // failures; the earlier log stays as it was.
    EXPECT_NE(r.Error.find("the log could not be written either"), std::string::npos) << r.Error;
    EXPECT_EQ(drives.read('E', "Build/SHOP.P14"), previous);
    EXPECT_EQ(Log(), previousLog);
    EXPECT_TRUE(Leftovers().empty());

    // Only the title refused: the log tells why.
    CompilerFaults titleRefused;
    // Compares a part of the path, so it also refuses a temporary file whose name contains
    // SHOP.P14, while SHOP.LOG goes through.
    titleRefused.RefuseCreate = [](const std::string& host) { return host.find("SHOP.P14") != std::string::npos; };
    r = CompileTitle(project, titleRefused);
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_EQ(drives.read('E', "Build/SHOP.P14"), previous);
    EXPECT_TRUE(Log().ends_with("\r\nError 70: Permission denied: cannot write E:\\Build\\SHOP.P14 (Permission "
                                "denied). No compiled title was written.\r\n"))
        << Log();

    // A previous title that is read-only is not replaced, whoever runs the compiler.
    const std::string hostTitle = drives.host('E') + "/Build/SHOP.P14";
    // For root the mode bits do not stop a write, and replacing a file by renaming needs no write
    // permission on it, so this refusal has to come from the compiler looking at the mode.
    ASSERT_EQ(::chmod(hostTitle.c_str(), 0444), 0);
    r = CompileTitle(project);
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_NE(Log().find("Error 75: Path/File access error: cannot replace E:\\Build\\SHOP.P14 (it is read-only). No "
                         "compiled title was written."),
              std::string::npos)
        << Log();
    EXPECT_EQ(drives.read('E', "Build/SHOP.P14"), previous);
    EXPECT_TRUE(Leftovers().empty());
    // Put back so that the last compile of this test can replace the title.
    ASSERT_EQ(::chmod(hostTitle.c_str(), 0644), 0);

    // A real read-only directory refuses only users other than root.
    if (::geteuid() != 0) {
        const std::string dir = drives.host('E') + "/Build";
        ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
        // The folder's mode is restored straight after this compile, before anything is checked,
        // so that a failed check cannot leave a folder that the clean-up is unable to empty.
        r = CompileTitle(project);
        ::chmod(dir.c_str(), 0755);
        EXPECT_NE(r.ExitCode, 0);
        EXPECT_EQ(drives.read('E', "Build/SHOP.P14"), previous);
    }

    // No project file: nothing written but the log.
    r = CompileTitle("E:\\Build\\NONE.PXP");
    EXPECT_NE(r.ExitCode, 0);
    EXPECT_FALSE(drives.exists('E', "Build/NONE.P14"));
    EXPECT_NE(drives.read('E', "Build/NONE.LOG").find("Error 53: File not found"), std::string::npos);

    // The same compile without the fault replaces the title.
    r = CompileTitle(project);
    // Shows that the refusals above came from the faults and not from the changed sources.
    ASSERT_EQ(r.ExitCode, 0) << r.Error;
    Title t(hostTitle);
    EXPECT_EQ(t.One("SELECT Title FROM Topics WHERE Id=2"), "Changed");
}

// The compiled title has the tables, indexes and full-text index of the
// schema as the header writes them, whatever order they were made in.
TEST_F(CompilerTest, TheSchemaOfTheHeader)
{
    Write(GoodTitle());
    ASSERT_EQ(CompileTitle(project).ExitCode, 0);
    // Compares the stored CREATE statements word for word, so a difference in column order or
    // spelling shows too. Sorting by type and name takes out the order in which the objects were
    // made.
    const std::string objects = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
    const std::string schemaFile = drives.host('E') + "/schema.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(schemaFile.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, kCompiledTitleSchema, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // Closed before Title opens the same file, so that the schema is read back from disk.
        sqlite3_close(db);
    }
    const Strings expected = Title(schemaFile).Rows(objects);
    // Guards the comparison below: if the schema failed to run, two nearly empty lists might
    // otherwise agree.
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(Title(drives.host('E') + "/Build/SHOP.P14").Rows(objects), expected);
}

// Sources are found ignoring letter case, in the file and in its folders;
// one in a folder that is not there, or below a file, is missing.
TEST_F(CompilerTest, SourcesUnderAnotherLetterCase)
{
    TitleSpec spec = GoodTitle();
    // The second entry is found in spite of its lower case. The last three are missing for
    // different reasons: no such folder, a path that goes on below the file T2.RTF, and no such
    // file in a folder that exists.
    spec.Baggage = {"E:\\Build\\Catalog.$$$", "e:\\res\\catalog.shg", "E:\\Gone\\PIC.BMP", "E:\\Build\\T2.RTF\\X.BMP",
                    "E:\\RES\\ITEM9.BMP"};
    Write(spec);
    std::string pxp = drives.read('E', "Build/SHOP.PXP");
    // The change is made in the project file and not in the spec, where it would rename the
    // written file too. The length of 10 is the name's 6 characters and the two line ends around
    // it; the next line replaces 11 and 4 in the same way.
    pxp.replace(pxp.find("\r\nT1.RTF\r\n"), 10, "\r\nt1.rtf\r\n");
    pxp.replace(pxp.find("\r\n__Pages.RTF\r\n"), 15, "\r\n..\\build\\__PAGES.rtf\r\n");
    drives.write('E', "Build/SHOP.PXP", pxp);

    const CompileResult r = CompileTitle(project);
    ASSERT_EQ(r.ExitCode, 0) << r.Error;
    Strings findings;
    for (const CompilerFinding& f : r.Findings)
        findings.push_back(std::to_string(f.Number) + " " + f.File);
    // Findings come in the order of the [BAGGAGE] lines and name each file as listed there.
    EXPECT_EQ(findings, (Strings{"4621 E:\\Gone\\PIC.BMP", "4621 E:\\Build\\T2.RTF\\X.BMP", "4621 E:\\RES\\ITEM9.BMP"}))
        << Log();
    Title t(drives.host('E') + "/Build/SHOP.P14");
    // SourceFile keeps the project file's spelling, including "..\build", and not the name on
    // disk. That path leaves the build folder and comes back into it, so it still counts as inside
    // ROOT.
    EXPECT_EQ(t.Rows("SELECT ContextString, SourceFile FROM Topics ORDER BY Id"),
              (Strings{"Item1|t1.rtf", "T2|T2.RTF", "homepage|..\\build\\__PAGES.rtf", "__12_3|..\\build\\__PAGES.rtf"}));
    EXPECT_EQ(t.Rows("SELECT Name, hex(Data) FROM Baggage ORDER BY Name"),
              (Strings{"Catalog.$$$|", "catalog.shg|7069637400757265"}));
}

// Topic files as the library writes them: values, regions and jumps of a
// topic text, and placeholders.
TEST_F(CompilerTest, TopicFilesOfTheLibrary)
{
    TitleSpec spec = GoodTitle();
    // Lays down the complete title first; the library calls below then replace T1.RTF and
    // __Pages.RTF, while T2.RTF stays as it was.
    Write(spec);
    const TopicText text = MakeTopicText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\keepn\\b Kettle\\par"
                                         "\\pard\\b0 Back {\\uldb home}{\\v homepage}, or {\\ul details}{\\v %T2}.\\par}");
    // The title ends in the single byte E9, which must come out of the compiler as the UTF-8 pair
    // C3 A9. The list "_2:00005;9;" should be split into browse position 5 and the search groups
    // ";9;".
    ASSERT_EQ(TopicEmitRtfFile(text.Text.c_str(), "Item1", "Item1 \xE9", "", "K:red;", "_2:00005;9;",
                               "E:\\Build\\T1.RTF", text.NsrPosition),
              1);
    // A positive number is the handle that the TopicDummy calls need. The file has to be closed
    // before the compile reads it.
    const std::int32_t dummy = TopicOpenDummyFile("E:\\Build\\__Pages.RTF");
    ASSERT_GT(dummy, 0);
    ASSERT_EQ(TopicDummy(dummy, "homepage", "Home Page", "MasterPane(1)", "", "", "{ewl PXIMG,PXIMAGE, !CATALOG.SHG}",
                         -1),
              1);
    ASSERT_EQ(TopicDummy(dummy, "__12_3", "", "", "", "", "{ewl PXIMG,PXIMAGE, !ITEM1.BMP}", 0), 1);
    ASSERT_EQ(TopicCloseDummyFile(dummy), 1);

    const CompileResult r = CompileTitle(project);
    ASSERT_EQ(r.ExitCode, 0) << r.Error;
    EXPECT_TRUE(r.Findings.empty()) << Log();
    Title t(drives.host('E') + "/Build/SHOP.P14");
    EXPECT_EQ(t.One("SELECT Title, Keywords, BrowseGroup, BrowsePosition, SearchGroups FROM Topics WHERE Id=1"),
              "Item1 \xC3\xA9|K:red;|_2|5|;9;");
    EXPECT_EQ(DocumentText(ReadRtf(t.One("SELECT NsrRtf FROM Topics WHERE Id=1"))), "Kettle");
    // The hidden targets "homepage" and "%T2" are gone from the visible text; they live on only as
    // the targets in the Jumps table.
    EXPECT_EQ(DocumentText(ReadRtf(t.One("SELECT SrRtf FROM Topics WHERE Id=1"))), "Back home, or details.");
    EXPECT_EQ(t.Rows("SELECT Seq, HotText, Target FROM Jumps WHERE TopicId=1"),
              (Strings{"1|home|homepage", "2|details|T2"}));
    EXPECT_EQ(t.Rows("SELECT ContextString, EmbeddedWindow, NonScrolling FROM Topics WHERE IsPlaceholder=1"),
              (Strings{"homepage|{ewl PXIMG,PXIMAGE, !CATALOG.SHG}|-1", "__12_3|{ewl PXIMG,PXIMAGE, !ITEM1.BMP}|0"}));
}

TEST(TitleProjectFile, SectionsAsTheBuildWritesThem)
{
    const std::string text = Lines({"", "[WARNIGNORE]", "4686", "", "[OPTIONS]", "ROOT=.", "BATCH=TRUE",
                                    "Title=Shop Catalog", "WARNING=3", "MAKE=FULL", "CONTENTS=homepage", "",
                                    "[FILES]", "T1.RTF", "Caf\xE9.RTF", "__Pages.RTF", "", "[KEYINDEX]",
                                    "keyword=K, \"Key \"words\"\"", "", "[FTINDEX]",
                                    "dtype0=PXBRKR!FBreakWords;Change DLL Routine to FBreakAndStemWords",
                                    "dtype1 = PXBRKR!FBreakNumber", "", "[GROUPS]", "group=_2, \"Kitchen, Bath\"",
                                    "group=4, \"Sale\"", "", "[DLLMAPS]", "PXBRKR = PXBK14W, PXBK14W, PXBK14N, PXBK14N",
                                    "", "[BAGGAGE]", "E:\\Build\\Catalog.$$$", "__TOC__", "E:\\Res\\ITEM1.BMP"});
    const TitleProject p = ParseTitleProject(text);
    EXPECT_EQ(p.WarnIgnore, (std::set<int>{4686}));
    EXPECT_EQ(p.Root, ".");
    EXPECT_EQ(p.Title, "Shop Catalog");
    EXPECT_EQ(p.Contents, "homepage");
    EXPECT_EQ(p.Files, (Strings{"T1.RTF", "Caf\xC3\xA9.RTF", "__Pages.RTF"}));
    ASSERT_EQ(p.KeywordGroups.size(), 1u);
    EXPECT_EQ(p.KeywordGroups[0].Tag, "K");
    // Only the outer pair of quotes is taken off; those within the name stay.
    EXPECT_EQ(p.KeywordGroups[0].Name, "Key \"words\"");
    ASSERT_EQ(p.Groups.size(), 2u);
    EXPECT_EQ(p.Groups[0].Name, "_2");
    // The name ends at the first comma, and the comma within the quoted caption is kept: "Kitchen,
    // Bath".
    EXPECT_EQ(p.Groups[0].Caption, "Kitchen, Bath");
    EXPECT_TRUE(p.Groups[0].IsBrowse);
    EXPECT_FALSE(p.Groups[1].IsBrowse);
    EXPECT_EQ(p.Baggage, (Strings{"E:\\Build\\Catalog.$$$", "__TOC__", "E:\\Res\\ITEM1.BMP"}));
    // The [FTINDEX] and [DLLMAPS] lines and the options without a field checked here are known
    // lines and must not be reported as not understood.
    EXPECT_TRUE(p.NotUnderstood.empty());

    // LF and lone CR line ends, lower-case names, several numbers to ignore.
    const TitleProject q = ParseTitleProject("[warnignore]\n4686, 4644 4611\r[options]\ncontents = x\n[files]\nA.RTF");
    // Numbers may be parted by a comma, blanks or both, and a lone CR ends the line before
    // "[options]". The set puts them in rising order.
    EXPECT_EQ(q.WarnIgnore, (std::set<int>{4611, 4644, 4686}));
    EXPECT_EQ(q.Contents, "x");
    EXPECT_EQ(q.Files, (Strings{"A.RTF"}));
    // A group without a name, a line without "=" among the groups, and an option without "=" are
    // each handed back as written, in file order.
    EXPECT_EQ(ParseTitleProject("[GROUPS]\ngroup=\nstray\n[OPTIONS]\nno equals\n").NotUnderstood,
              (Strings{"group=", "stray", "no equals"}));
}

// Runs the real program as a process of its own, so this covers its command line and exit codes,
// which the tests calling CompileTitle() do not reach.
TEST_F(CompilerTest, StagedProgramTakesAnUnquotedPathWithBlanks)
{
    TitleSpec spec = GoodTitle();
    // The staged program takes baggage from its ROOT and its own
    // installation's resources only: the title's files travel with it.
    spec.Baggage = {"Catalog.$$$", "__TOC__"};
    Write(spec);
    // The new parent folder has to exist before the rename, which moves the whole build folder but
    // creates nothing on the way.
    drives.mkdirs('E', "My Titles");
    QDir().rename(QString::fromStdString(drives.host('E') + "/Build"),
                  QString::fromStdString(drives.host('E') + "/My Titles/Build"));
    const std::string compiler = WindowsFromHost(StageRoot() + "/Wizards/Catalog/PXCC14N.EXE");
    // The program's own path is quoted, but the project path is left bare although it has a blank
    // in it, so the program has to take the rest of the command line as one path.
    const int pid = StartProgram(QuoteArgument(compiler) + " E:\\My Titles\\Build\\SHOP.PXP", WindowStyle::Hidden);
    WaitForProcess(pid);
    EXPECT_EQ(ProcessExitCode(pid), 0);
    EXPECT_TRUE(drives.exists('E', "My Titles/Build/SHOP.P14"));
    EXPECT_NE(drives.read('E', "My Titles/Build/SHOP.LOG").find(", 0 findings\r\n"), std::string::npos);

    // The exit codes are told apart: 1 for a compile that failed, here for want of the project
    // file, and 2 below for a call without any project.
    const int failing = StartProgram(QuoteArgument(compiler) + " E:\\My Titles\\NONE.PXP", WindowStyle::Hidden);
    WaitForProcess(failing);
    EXPECT_EQ(ProcessExitCode(failing), 1);
    const int bare = StartProgram(QuoteArgument(compiler), WindowStyle::Hidden);
    WaitForProcess(bare);
    EXPECT_EQ(ProcessExitCode(bare), 2);
}

}  // namespace

// A title project file from someone else: its files must lie below ROOT
// (baggage also in the installation's resources), none reached through a
// symbolic link, and ROOT must lie in the project file's folder. What is
// refused is named in the log and is read by nobody: the secret files
// beside the build folder stay unopened and out of the compiled title.
TEST_F(CompilerTest, FilesOutsideRootOrThroughLinksAreLeftOut)
{
    namespace fs = std::filesystem;
    // Serves as a marker: the compiled title is searched for this text to see whether any of it
    // got in.
    const std::string secret = "the secret of the machine";
    drives.write('E', "Secret/shadow", secret);
    drives.write('E', "Secret/notes.RTF", WriteTestTopicFile({Topic("stolen", "Stolen", {TextParagraph(secret)})}));
    const std::string secretHost = drives.host('E') + "/Secret";
    struct Case {
        const char* name;
        // Runs before Write() and may both create links in the build folder and add lines to the
        // spec.
        std::function<void(TitleSpec&)> plant;
        int number;            // the finding
        std::string listed;    // the file it names
        std::string why;
    };
    const Case cases[] = {
        {"an absolute baggage path", [](TitleSpec& s) { s.Baggage.push_back("E:\\Secret\\shadow"); },
         FindingBaggageOutside, "E:\\Secret\\shadow", "lies outside E:\\Build and the installation's resources"},
        {"a host path through drive Z", [&](TitleSpec& s) { s.Baggage.push_back(WindowsFromHost(secretHost) + "\\shadow"); },
         FindingBaggageOutside, WindowsFromHost(secretHost) + "\\shadow", "lies outside E:\\Build"},
        {"a baggage path climbing out of ROOT", [](TitleSpec& s) { s.Baggage.push_back("..\\Secret\\shadow"); },
         FindingBaggageOutside, "..\\Secret\\shadow", "lies outside E:\\Build"},
        {"a topic file climbing out of ROOT", [](TitleSpec& s) { s.FileOrder.push_back("..\\Secret\\notes.RTF"); },
         FindingTopicFileOutside, "..\\Secret\\notes.RTF", "lies outside E:\\Build"},
        {"an absolute topic file", [](TitleSpec& s) { s.FileOrder.push_back("E:\\Secret\\notes.RTF"); },
         FindingTopicFileOutside, "E:\\Secret\\notes.RTF", "lies outside E:\\Build"},
        {"a baggage file that is a link",
         [&](TitleSpec& s) {
             fs::create_symlink(secretHost + "/shadow", drives.host('E') + "/Build/PIC.BMP");
             s.Baggage.push_back("PIC.BMP");
         },
         FindingBaggageOutside, "PIC.BMP", "is reached through the symbolic link E:\\Build\\PIC.BMP"},
        {"a topic file below a linked folder",
         [&](TitleSpec& s) {
             fs::create_directory_symlink(secretHost, drives.host('E') + "/Build/More");
             s.FileOrder.push_back("More\\notes.RTF");
         },
         FindingTopicFileOutside, "More\\notes.RTF", "is reached through the symbolic link E:\\Build\\More"},
        {"a topic file that is a link",
         [&](TitleSpec& s) {
             // T3.RTF is listed but has no entry in Files, so Write() leaves the link alone and
             // does not write through it into the file it points to.
             fs::create_symlink(secretHost + "/notes.RTF", drives.host('E') + "/Build/T3.RTF");
             s.FileOrder.push_back("T3.RTF");
         },
         FindingTopicFileOutside, "T3.RTF", "is reached through the symbolic link E:\\Build\\T3.RTF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the links of the case before, which would make creating them again fail. Deleting
        // this way removes a link itself and not what it points to, so the Secret folder survives.
        fs::remove_all(drives.host('E') + "/Build");
        TitleSpec spec = GoodTitle();
        // The links are planted in this folder, so it has to exist before plant runs; Write()
        // would create it too late.
        drives.mkdirs('E', "Build");
        c.plant(spec);
        Write(spec);
        // The inner scope limits the watch to the compile. Its events are read before it ends, and
        // the test's own reading of Secret/shadow further down falls outside it.
        const CompileResult r = [&] {
            FolderWatch watch({secretHost});
            CompileResult result = CompileTitle(project);
            EXPECT_EQ(watch.Events(), Strings{}) << "nothing of the secret folder is opened";
            return result;
        }();
        ASSERT_EQ(r.ExitCode, 0) << r.Error;
        ASSERT_EQ(r.Findings.size(), 1u) << Log();
        EXPECT_EQ(r.Findings[0].Number, c.number);
        EXPECT_EQ(r.Findings[0].File, c.listed);
        EXPECT_NE(r.Findings[0].Text.find(c.why), std::string::npos) << r.Findings[0].Text;
        EXPECT_NE(Log().find("Warning " + std::to_string(c.number) + ": " + c.listed + ": "), std::string::npos) << Log();
        const Title t(drives.host('E') + "/Build/SHOP.P14");
        // Searches within the stored bytes, so the text would be found under whatever name it had
        // been taken in.
        EXPECT_EQ(t.One("SELECT count(*) FROM Baggage WHERE instr(Data, ?1) > 0", secret), "0");
        EXPECT_EQ(t.One("SELECT count(*) FROM Topics WHERE ContextString = 'stolen'"), "0");
        EXPECT_EQ(t.One("SELECT count(*) FROM Baggage"), "3") << "the title's own baggage is all there";
        EXPECT_EQ(drives.read('E', "Secret/shadow"), secret);
    }

    // ROOT leading out of the project file's folder: no title at all.
    for (const char* root : {"..\\..", "E:\\Secret", "\\", "sub\\..\\.."}) {
        SCOPED_TRACE(root);
        // Starts each round without the last title, since the check below is that SHOP.P14 does
        // not exist afterwards.
        fs::remove_all(drives.host('E') + "/Build");
        Write(GoodTitle());
        std::string pxp = drives.read('E', "Build/SHOP.PXP");
        // The six characters "ROOT=." are replaced by each root in turn. The last, "sub\..\..",
        // starts inside the build folder and then climbs two levels, from E:\Build\sub to E:\, so
        // it must be judged by where it ends and not by how it begins.
        pxp.replace(pxp.find("ROOT=."), 6, std::string("ROOT=") + root);
        drives.write('E', "Build/SHOP.PXP", pxp);
        // Created after the files are laid out and read at the end of the round, so it covers the
        // whole compile.
        FolderWatch watch({secretHost});
        const CompileResult r = CompileTitle(project);
        EXPECT_EQ(r.ExitCode, 1);
        EXPECT_FALSE(drives.exists('E', "Build/SHOP.P14"));
        EXPECT_NE(Log().find(std::string("ROOT=") + root + " names the folder "), std::string::npos) << Log();
        EXPECT_NE(Log().find("which lies outside E:\\Build, the folder of the title project file"), std::string::npos)
            << Log();
        EXPECT_EQ(watch.Events(), Strings{});
    }
    // A ROOT below the project file's folder is its own business.
    fs::remove_all(drives.host('E') + "/Build");
    TitleSpec below = GoodTitle();
    Write(below);
    fs::create_directories(drives.host('E') + "/Build/sub");
    // Only the topic files move into sub; __TOC__ and Catalog.$$$ stay where they are. The checks
    // at the end therefore look at the exit code and the topics, not at the baggage or the number
    // of findings.
    for (const std::string& name : below.FileOrder)
        fs::rename(drives.host('E') + "/Build/" + name, drives.host('E') + "/Build/sub/" + name);
    std::string pxp = drives.read('E', "Build/SHOP.PXP");
    pxp.replace(pxp.find("ROOT=."), 6, "ROOT=sub");
    drives.write('E', "Build/SHOP.PXP", pxp);
    const CompileResult r = CompileTitle(project);
    EXPECT_EQ(r.ExitCode, 0) << r.Error;
    // All four topics were found through the new ROOT. The exit code alone would not show this, as
    // a missing topic file is only a finding.
    EXPECT_EQ(r.Topics, 4) << Log();
}
