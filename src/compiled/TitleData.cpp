#include "compiled/TitleData.h"

#include "compiled/CompiledTitle.h"

#include <sqlite3.h>

#include <QString>

#include <sys/stat.h>

#include <algorithm>

namespace {

// A title that turns out damaged while it is read gives what could be read:
// a lookup whose statement fails finds what it had found so far, as one that
// runs out of rows.
template <class Result, class Read>
Result Reading(Read read)
{
    Result result{};
    try {
        read(result);
    } catch (const SqliteError&) {
    }
    return result;
}

constexpr const char* kTopicColumns =
    "SELECT Id, ContextString, Title, Keywords, BrowseGroup, EntryMacros, NsrRtf, SrRtf, EmbeddedWindow, NonScrolling, "
    "IsPlaceholder FROM Topics ";

TitleTopic TopicOf(const SqliteStatement& q)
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

std::string NameOf(SqliteDatabase& db, int id, const std::string& context, const std::string& title,
                   const std::string& entryMacros)
{
    const std::string owner = OwnerPage(entryMacros);
    if (!owner.empty() && !SameNoCase(owner, context)) {
        SqliteStatement page(db, "SELECT Id, ContextString, Title FROM Topics WHERE ContextString = ?1");
        page.Bind(1, owner);
        if (page.Step())
            return NameOf(db, page.Int(0), page.Text(1), page.Text(2), "");
    }
    if (!IsStandInTitle(title, context))
        return title;
    // The heading: the first line of the text that the full-text index holds.
    SqliteStatement body(db, "SELECT Body FROM TopicText WHERE rowid = ?1");
    body.Bind(1, std::int64_t{id});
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
void ReadRefs(SqliteDatabase& db, SqliteStatement& q, std::vector<TopicRef>& refs)
{
    while (q.Step()) {
        TopicRef ref{q.Int(0), q.Text(1), q.Text(2)};
        try {
            SqliteStatement macros(db, "SELECT EntryMacros FROM Topics WHERE Id = ?1");
            macros.Bind(1, std::int64_t{ref.id});
            ref.title = NameOf(db, ref.id, ref.context, ref.title, macros.Step() ? macros.Text(0) : std::string());
        } catch (const SqliteError&) {
            // A damaged row keeps the title it has.
        }
        refs.push_back(std::move(ref));
    }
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
    // A file that SQLite cannot open or read as the compiled title's tables
    // is no title; SQLite's message says why.
    try {
        SqliteDatabase db(hostPath, SQLITE_OPEN_READONLY);
        {
            SqliteStatement version(db, "SELECT Version FROM Format");
            if (!version.Step()) {
                result.fault = TitleOpenFault::NotATitle;
                return nullptr;
            }
            result.version = version.Int(0);
            if (result.version != kCompiledTitleVersion) {
                result.fault = TitleOpenFault::OtherVersion;
                return nullptr;
            }
        }
        std::string name;
        std::string contents;
        {
            SqliteStatement names(db, "SELECT Name, Contents FROM Title");
            SqliteStatement topics(db, "SELECT count(*) FROM Topics");
            if (!names.Step() || !topics.Step()) {
                result.fault = TitleOpenFault::NotATitle;
                return nullptr;
            }
            name = names.Text(0);
            contents = names.Text(1);
        }
        std::unique_ptr<TitleData> title(new TitleData(std::move(db)));
        title->m_name = std::move(name);
        title->m_contents = std::move(contents);
        return title;
    } catch (const SqliteError& e) {
        result.fault = TitleOpenFault::NotATitle;
        result.detail = e.what();
        return nullptr;
    }
}

TitleData::~TitleData() = default;

std::optional<TitleTopic> TitleData::TopicByContext(const std::string& context) const
{
    return Reading<std::optional<TitleTopic>>([&](std::optional<TitleTopic>& topic) {
        SqliteStatement q(m_db, (std::string(kTopicColumns) + "WHERE ContextString = ?1").c_str());
        q.Bind(1, context);
        if (q.Step())
            topic = TopicOf(q);
    });
}

std::optional<TopicRef> TitleData::BrowseNeighbour(int topicId, int step) const
{
    return Reading<std::optional<TopicRef>>([&](std::optional<TopicRef>& neighbour) {
        SqliteStatement at(m_db, "SELECT GroupName, Position FROM BrowseSequence WHERE TopicId = ?1 LIMIT 1");
        at.Bind(1, topicId);
        if (!at.Step())
            return;
        const std::string group = at.Text(0);
        const int position = at.Int(1);
        const char* sql = step > 0
                              ? "SELECT t.Id, t.ContextString, t.Title FROM BrowseSequence b JOIN Topics t ON t.Id = b.TopicId "
                                "WHERE b.GroupName = ?1 AND (b.Position > ?2 OR (b.Position = ?2 AND b.TopicId > ?3)) "
                                "ORDER BY b.Position, b.TopicId LIMIT 1"
                              : "SELECT t.Id, t.ContextString, t.Title FROM BrowseSequence b JOIN Topics t ON t.Id = b.TopicId "
                                "WHERE b.GroupName = ?1 AND (b.Position < ?2 OR (b.Position = ?2 AND b.TopicId < ?3)) "
                                "ORDER BY b.Position DESC, b.TopicId DESC LIMIT 1";
        SqliteStatement q(m_db, sql);
        q.Bind(1, group).Bind(2, position).Bind(3, topicId);
        if (q.Step())
            neighbour = TopicRef{q.Int(0), q.Text(1), q.Text(2)};
    });
}

bool TitleData::HasBrowseSequences() const
{
    return Reading<bool>([&](bool& any) {
        SqliteStatement q(m_db, "SELECT 1 FROM BrowseSequence LIMIT 1");
        any = q.Step();
    });
}

std::vector<KeywordGroup> TitleData::KeywordGroups() const
{
    auto groups = Reading<std::vector<KeywordGroup>>([&](std::vector<KeywordGroup>& declared) {
        SqliteStatement q(m_db, "SELECT Tag, Name FROM KeywordGroups ORDER BY rowid");
        while (q.Step())
            declared.push_back({q.Text(0), q.Text(1)});
    });
    // Keywords whose group the title does not declare still belong to the index.
    auto extra = Reading<std::vector<KeywordGroup>>([&](std::vector<KeywordGroup>& undeclared) {
        SqliteStatement q(m_db, "SELECT DISTINCT GroupTag FROM Keywords WHERE GroupTag NOT IN (SELECT Tag FROM KeywordGroups) ORDER BY GroupTag");
        while (q.Step())
            undeclared.push_back({q.Text(0), q.Text(0)});
    });
    groups.insert(groups.end(), extra.begin(), extra.end());
    return groups;
}

std::vector<std::string> TitleData::KeywordsOf(const std::string& groupTag) const
{
    return Reading<std::vector<std::string>>([&](std::vector<std::string>& words) {
        SqliteStatement q(m_db, "SELECT DISTINCT Keyword COLLATE NOCASE FROM Keywords WHERE GroupTag = ?1 ORDER BY Keyword COLLATE NOCASE");
        q.Bind(1, groupTag);
        while (q.Step())
            words.push_back(q.Text(0));
    });
}

std::vector<TopicRef> TitleData::TopicsOfKeyword(const std::string& groupTag, const std::string& keyword) const
{
    return Reading<std::vector<TopicRef>>([&](std::vector<TopicRef>& refs) {
        SqliteStatement q(m_db,
                          "SELECT DISTINCT t.Id, t.ContextString, t.Title FROM Keywords k JOIN Topics t ON t.Id = k.TopicId "
                          "WHERE k.GroupTag = ?1 AND k.Keyword = ?2 COLLATE NOCASE ORDER BY t.Title COLLATE NOCASE, t.Id");
        q.Bind(1, groupTag).Bind(2, keyword);
        ReadRefs(m_db, q, refs);
    });
}

std::string TitleData::PageName(const TitleTopic& topic) const
{
    const std::string name = Reading<std::string>(
        [&](std::string& found) { found = NameOf(m_db, topic.id, topic.context, topic.title, topic.entryMacros); });
    return !name.empty() ? name : topic.title.empty() ? topic.context : topic.title;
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
    return Reading<std::vector<TopicRef>>([&](std::vector<TopicRef>& refs) {
        SqliteStatement q(m_db,
                          "SELECT t.Id, t.ContextString, t.Title FROM TopicText JOIN Topics t ON t.Id = TopicText.rowid "
                          "WHERE TopicText MATCH ?1 ORDER BY rank");
        q.Bind(1, match);
        ReadRefs(m_db, q, refs);
    });
}

std::optional<std::string> TitleData::Baggage(const std::string& name) const
{
    return Reading<std::optional<std::string>>([&](std::optional<std::string>& bytes) {
        SqliteStatement q(m_db, "SELECT Data FROM Baggage WHERE Name = ?1");
        q.Bind(1, name);
        if (q.Step())
            bytes = q.Blob(0);
    });
}

std::map<int, std::string> TitleData::JumpsOf(int topicId) const
{
    return Reading<std::map<int, std::string>>([&](std::map<int, std::string>& jumps) {
        SqliteStatement q(m_db, "SELECT Seq, Target FROM Jumps WHERE TopicId = ?1");
        q.Bind(1, topicId);
        while (q.Step())
            jumps[q.Int(0)] = q.Text(1);
    });
}
