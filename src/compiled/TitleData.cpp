#include "compiled/TitleData.h"

#include "compiled/CompiledTitle.h"

#include <sqlite3.h>

#include <QString>

#include <sys/stat.h>

#include <algorithm>

namespace {

// One prepared statement, finalized on every path.
class Query {
public:
    Query(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            m_error = sqlite3_errmsg(db);
            m_stmt = nullptr;
        }
    }
    ~Query() { sqlite3_finalize(m_stmt); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    sqlite3* db() const { return m_db; }
    const std::string& error() const { return m_error; }
    Query& Bind(int n, const std::string& text)
    {
        if (m_stmt)
            sqlite3_bind_text(m_stmt, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& Bind(int n, int value)
    {
        if (m_stmt)
            sqlite3_bind_int(m_stmt, n, value);
        return *this;
    }
    bool Step() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    std::string Text(int column) const
    {
        const unsigned char* p = sqlite3_column_text(m_stmt, column);
        return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
                 : std::string();
    }
    std::string Blob(int column) const
    {
        const void* p = sqlite3_column_blob(m_stmt, column);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
                 : std::string();
    }
    int Int(int column) const { return sqlite3_column_int(m_stmt, column); }
    bool IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::string m_error;
};

constexpr const char* kTopicColumns =
    "SELECT Id, ContextString, Title, Keywords, BrowseGroup, EntryMacros, NsrRtf, SrRtf, EmbeddedWindow, NonScrolling, "
    "IsPlaceholder FROM Topics ";

TitleTopic TopicOf(const Query& q)
{
    TitleTopic t;
    t.id = q.Int(0);
    t.context = q.Text(1);
    t.title = q.Text(2);
    t.keywords = q.Text(3);
    t.browseGroup = q.Text(4);
    t.entryMacros = q.Text(5);
    t.nsrRtf = q.Text(6);
    t.srRtf = q.Text(7);
    t.embeddedWindow = q.Text(8);
    t.nonScrolling = q.Int(9) != 0;
    t.isPlaceholder = q.Int(10) != 0;
    return t;
}

std::string Trimmed(std::string s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.back()))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && blank(s[start]))
        ++start;
    return s.substr(start);
}

bool SameNoCase(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The page a topic of a secondary pane belongs to: the "@Page" item of its
// entry macros, or "".
std::string OwnerPage(const std::string& entryMacros)
{
    std::size_t at = 0;
    while (at < entryMacros.size()) {
        const std::size_t end = std::min(entryMacros.find(';', at), entryMacros.size());
        const std::string item = Trimmed(entryMacros.substr(at, end - at));
        if (item.size() > 1 && item[0] == '@')
            return Trimmed(item.substr(1));
        at = end + 1;
    }
    return "";
}

// A title the project gave the page for want of one of the author's.
bool IsStandInTitle(const std::string& title, const std::string& context)
{
    return title.empty() || SameNoCase(title, context) || SameNoCase(title, "Untitled Page " + context);
}

std::string NameOf(sqlite3* db, int id, const std::string& context, const std::string& title, const std::string& entryMacros)
{
    const std::string owner = OwnerPage(entryMacros);
    if (!owner.empty() && !SameNoCase(owner, context)) {
        Query page(db, "SELECT Id, ContextString, Title FROM Topics WHERE ContextString = ?1");
        page.Bind(1, owner);
        if (page.Step())
            return NameOf(db, page.Int(0), page.Text(1), page.Text(2), "");
    }
    if (!IsStandInTitle(title, context))
        return title;
    // The heading: the first line of the text that the full-text index holds.
    Query body(db, "SELECT Body FROM TopicText WHERE rowid = ?1");
    body.Bind(1, id);
    if (body.Step()) {
        const std::string text = body.Text(0);
        std::string heading = Trimmed(text.substr(0, text.find('\n')));
        if (heading.size() > 80) {
            const std::size_t cut = heading.rfind(' ', 80);
            heading = heading.substr(0, cut == std::string::npos || cut < 20 ? 80 : cut) + "...";
        }
        if (!heading.empty())
            return heading;
    }
    return title.empty() ? context : title;
}

// The rows (Id, ContextString, Title) as lists show them, each by the name of its page.
std::vector<TopicRef> Refs(Query& q)
{
    std::vector<TopicRef> refs;
    while (q.Step()) {
        TopicRef ref{q.Int(0), q.Text(1), q.Text(2)};
        Query macros(q.db(), "SELECT EntryMacros FROM Topics WHERE Id = ?1");
        macros.Bind(1, ref.id);
        ref.title = NameOf(q.db(), ref.id, ref.context, ref.title, macros.Step() ? macros.Text(0) : std::string());
        refs.push_back(std::move(ref));
    }
    return refs;
}

}  // namespace

std::unique_ptr<TitleData> TitleData::Open(const std::string& hostPath, TitleOpenResult& result)
{
    result = {};
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.fault = TitleOpenFault::Missing;
        return nullptr;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(hostPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        result.fault = TitleOpenFault::NotATitle;
        result.detail = db ? sqlite3_errmsg(db) : "";
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<TitleData> title(new TitleData(db));
    {
        Query version(db, "SELECT Version FROM Format");
        if (!version.ok() || !version.Step()) {
            result.fault = TitleOpenFault::NotATitle;
            result.detail = version.error();
            return nullptr;
        }
        result.version = version.Int(0);
        if (result.version != kCompiledTitleVersion) {
            result.fault = TitleOpenFault::OtherVersion;
            return nullptr;
        }
    }
    Query names(db, "SELECT Name, Contents FROM Title");
    Query topics(db, "SELECT count(*) FROM Topics");
    if (!names.ok() || !names.Step() || !topics.ok() || !topics.Step()) {
        result.fault = TitleOpenFault::NotATitle;
        result.detail = names.ok() ? topics.error() : names.error();
        return nullptr;
    }
    title->m_name = names.Text(0);
    title->m_contents = names.Text(1);
    return title;
}

TitleData::~TitleData() { sqlite3_close(m_db); }

std::optional<TitleTopic> TitleData::TopicByContext(const std::string& context) const
{
    Query q(m_db, (std::string(kTopicColumns) + "WHERE ContextString = ?1").c_str());
    q.Bind(1, context);
    if (!q.Step())
        return std::nullopt;
    return TopicOf(q);
}

std::optional<TopicRef> TitleData::BrowseNeighbour(int topicId, int step) const
{
    Query at(m_db, "SELECT GroupName, Position FROM BrowseSequence WHERE TopicId = ?1 LIMIT 1");
    at.Bind(1, topicId);
    if (!at.Step())
        return std::nullopt;
    const std::string group = at.Text(0);
    const int position = at.Int(1);
    const char* sql = step > 0
                          ? "SELECT t.Id, t.ContextString, t.Title FROM BrowseSequence b JOIN Topics t ON t.Id = b.TopicId "
                            "WHERE b.GroupName = ?1 AND (b.Position > ?2 OR (b.Position = ?2 AND b.TopicId > ?3)) "
                            "ORDER BY b.Position, b.TopicId LIMIT 1"
                          : "SELECT t.Id, t.ContextString, t.Title FROM BrowseSequence b JOIN Topics t ON t.Id = b.TopicId "
                            "WHERE b.GroupName = ?1 AND (b.Position < ?2 OR (b.Position = ?2 AND b.TopicId < ?3)) "
                            "ORDER BY b.Position DESC, b.TopicId DESC LIMIT 1";
    Query q(m_db, sql);
    q.Bind(1, group).Bind(2, position).Bind(3, topicId);
    if (!q.Step())
        return std::nullopt;
    return TopicRef{q.Int(0), q.Text(1), q.Text(2)};
}

bool TitleData::HasBrowseSequences() const
{
    Query q(m_db, "SELECT 1 FROM BrowseSequence LIMIT 1");
    return q.Step();
}

std::vector<KeywordGroup> TitleData::KeywordGroups() const
{
    Query q(m_db, "SELECT Tag, Name FROM KeywordGroups ORDER BY rowid");
    std::vector<KeywordGroup> groups;
    while (q.Step())
        groups.push_back({q.Text(0), q.Text(1)});
    // Keywords whose group the title does not declare still belong to the index.
    Query extra(m_db, "SELECT DISTINCT GroupTag FROM Keywords WHERE GroupTag NOT IN (SELECT Tag FROM KeywordGroups) ORDER BY GroupTag");
    while (extra.Step())
        groups.push_back({extra.Text(0), extra.Text(0)});
    return groups;
}

std::vector<std::string> TitleData::KeywordsOf(const std::string& groupTag) const
{
    Query q(m_db, "SELECT DISTINCT Keyword COLLATE NOCASE FROM Keywords WHERE GroupTag = ?1 ORDER BY Keyword COLLATE NOCASE");
    q.Bind(1, groupTag);
    std::vector<std::string> words;
    while (q.Step())
        words.push_back(q.Text(0));
    return words;
}

std::vector<TopicRef> TitleData::TopicsOfKeyword(const std::string& groupTag, const std::string& keyword) const
{
    Query q(m_db,
            "SELECT DISTINCT t.Id, t.ContextString, t.Title FROM Keywords k JOIN Topics t ON t.Id = k.TopicId "
            "WHERE k.GroupTag = ?1 AND k.Keyword = ?2 COLLATE NOCASE ORDER BY t.Title COLLATE NOCASE, t.Id");
    q.Bind(1, groupTag).Bind(2, keyword);
    return Refs(q);
}

std::string TitleData::PageName(const TitleTopic& topic) const
{
    return NameOf(m_db, topic.id, topic.context, topic.title, topic.entryMacros);
}

std::vector<std::string> TitleData::SearchWords(const std::string& text)
{
    std::vector<std::string> words;
    const QString s = QString::fromStdString(text);
    QString word;
    auto flush = [&] {
        if (!word.isEmpty())
            words.push_back(word.toStdString());
        word.clear();
    };
    for (const QChar c : s) {
        if (c.isLetterOrNumber() || c == QChar('\'') || c == QChar('-'))
            word += c;
        else
            flush();
    }
    flush();
    return words;
}

std::vector<TopicRef> TitleData::Search(const std::string& text) const
{
    const std::vector<std::string> words = SearchWords(text);
    if (words.empty())
        return {};
    // Each word becomes an FTS string ("word"), so nothing the reader types is query syntax.
    std::string match;
    for (const std::string& w : words) {
        std::string quoted = "\"";
        for (char c : w)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        match += (match.empty() ? "" : " ") + quoted + "\"";
    }
    Query q(m_db,
            "SELECT t.Id, t.ContextString, t.Title FROM TopicText JOIN Topics t ON t.Id = TopicText.rowid "
            "WHERE TopicText MATCH ?1 ORDER BY rank");
    q.Bind(1, match);
    return Refs(q);
}

std::optional<std::string> TitleData::Baggage(const std::string& name) const
{
    Query q(m_db, "SELECT Data FROM Baggage WHERE Name = ?1");
    q.Bind(1, name);
    if (!q.Step())
        return std::nullopt;
    return q.Blob(0);
}

std::map<int, std::string> TitleData::JumpsOf(int topicId) const
{
    Query q(m_db, "SELECT Seq, Target FROM Jumps WHERE TopicId = ?1");
    q.Bind(1, topicId);
    std::map<int, std::string> jumps;
    while (q.Step())
        jumps[q.Int(0)] = q.Text(1);
    return jumps;
}
