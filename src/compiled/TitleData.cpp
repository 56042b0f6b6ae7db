/*
 * Opens a title file as a read-only SQLite database, checks its schema and version, and answers
 * look-ups for topics, browse order, keywords, full-text hits, baggage and jumps. Most look-ups go
 * through CachedQuery, which borrows a prepared statement from the TitleData and restarts a shared
 * time allowance; SQLite's progress handler ends work that overruns it. Failures are not thrown to
 * the caller but leave a message in m_lastError, next to an empty or partial result. Topics shown
 * in lists get their display names from NameOf. A full-text search has a statement of its own in
 * TitleSearch, so that its hits can be fetched in batches.
 */
#include "compiled/TitleData.h"

#include "compiled/CompiledTitle.h"

#include <sqlite3.h>

#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <unordered_set>

namespace {

// A steady clock, so that setting the system time neither ends a look-up early nor lets it run on.
long long NowMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// SQL NULL gives an empty string. The text is fetched before its length, because
// sqlite3_column_bytes then counts the bytes of the UTF-8 form just produced.
std::string TextOf(sqlite3_stmt* stmt, int column)
{
    const unsigned char* p = sqlite3_column_text(stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
             : std::string();
}

// A file URI of the host path: "?", "#" and "%" escaped.
std::string FileUri(const std::string& hostPath)
{
    // Open appends "?immutable=1", so a "?" or "#" in the path itself would end the path too soon.
    // "a#1" becomes "file:a%231".
    std::string uri = "file:";
    for (const char c : hostPath) {
        if (c == '?' || c == '#' || c == '%') {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    return uri;
}

// The objects of the schema that no compiled title has: "" when the schema
// is the compiler's, else what is wrong ("Topics is a view, not a table").
std::string SchemaProblem(sqlite3* db)
{
    // Names on this list must be tables of the expected sort. One that is absent is not reported
    // here; the look-up that needs it fails instead.
    static const char* const kTables[] = {"Format", "Title", "Topics", "Jumps", "Groups", "TopicGroups",
                                          "BrowseSequence", "KeywordGroups", "Keywords", "Baggage", "TopicText"};
    sqlite3_stmt* stmt = nullptr;
    // Indexes that SQLite makes by itself have a NULL sql, which coalesce turns into an empty
    // string.
    if (sqlite3_prepare_v2(db, "SELECT type, name, coalesce(sql, '') FROM sqlite_schema", -1, &stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    std::string problem;
    int rc = SQLITE_OK;
    while (problem.empty() && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string type = TextOf(stmt, 0);
        const std::string name = TextOf(stmt, 1);
        const std::string sql = TextOf(stmt, 2);
        // SQLite's table names ignore letter case, so "TOPICS" has to count as Topics.
        const auto known = std::find_if(std::begin(kTables), std::end(kTables), [&](const char* table) {
            return QString::fromStdString(name).compare(table, Qt::CaseInsensitive) == 0;
        });
        // The schema lists virtual tables with the type "table" as well; the text of their CREATE
        // statement tells them apart.
        const bool isVirtual = QString::fromStdString(sql).trimmed().startsWith("CREATE VIRTUAL", Qt::CaseInsensitive);
        if (type == "view" || type == "trigger")
            problem = name + " is a " + type + ", which a compiled title never holds";
        else if (known != std::end(kTables) && type != "table")
            problem = name + " is a " + type + ", not a table";
        else if (known != std::end(kTables) && isVirtual != (std::string(*known) == "TopicText"))
            problem = name + (isVirtual ? " is a virtual table, not a table" : " is no full-text index");
        else if (isVirtual && !QString::fromStdString(sql).contains("fts5", Qt::CaseInsensitive))
            problem = name + " is a virtual table of a kind that a compiled title never holds";
    }
    // A problem found above leaves rc at SQLITE_ROW, so rc tells of a read error only while no
    // problem is noted.
    if (problem.empty() && rc != SQLITE_DONE)
        problem = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return problem;
}

}  // namespace

// A kept statement in use: bound, stepped, and reset when it goes.
class CachedQuery {
public:
    // The statement belongs to the title and is shared by SQL text, so two live queries with the
    // same text would disturb each other; that is why callers close one in a block before the next
    // may start. A failed preparation leaves m_stmt null, and Step then returns false.
    CachedQuery(const TitleData& title, const char* sql) : m_title(title), m_stmt(title.Statement(sql))
    {
        title.StartWork();
    }
    ~CachedQuery()
    {
        if (m_stmt) {
            // A statement that has been stepped refuses new bindings until it is reset, so the
            // next user of the cached statement depends on this.
            sqlite3_reset(m_stmt);
            sqlite3_clear_bindings(m_stmt);
        }
    }
    CachedQuery(const CachedQuery&) = delete;
    CachedQuery& operator=(const CachedQuery&) = delete;

    CachedQuery& Bind(int n, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go before the
        // first Step.
        if (m_stmt)
            sqlite3_bind_text(m_stmt, n, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    CachedQuery& Bind(int n, int value)
    {
        if (m_stmt)
            sqlite3_bind_int(m_stmt, n, value);
        return *this;
    }
    // The next row; false at the end or on a failure (the title's LastError).
    bool Step()
    {
        if (!m_stmt)
            return false;
        m_rc = sqlite3_step(m_stmt);
        if (m_rc == SQLITE_ROW)
            return true;
        // Reported at once, while the connection still holds this error's message. Running out of
        // rows is no failure and leaves LastError as it was.
        if (m_rc != SQLITE_DONE)
            m_title.Failed(m_rc);
        return false;
    }
    int Code() const { return m_rc; }
    std::string Text(int column) const { return TextOf(m_stmt, column); }
    std::string Blob(int column) const
    {
        // NULL and a zero-length blob both come back as a null pointer and give an empty string.
        const void* p = sqlite3_column_blob(m_stmt, column);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
                 : std::string();
    }
    int Int(int column) const { return sqlite3_column_int(m_stmt, column); }

private:
    const TitleData& m_title;
    sqlite3_stmt* m_stmt;
    int m_rc = SQLITE_OK;
};

namespace {

// Titles are read cut: a title of megabytes would hold up every list that shows it.
constexpr const char* kShortTitle = "substr(Title, 1, 200)";

// TopicOf reads these columns by position. Without the text, two empty strings take the places of
// NsrRtf and SrRtf, so that EmbeddedWindow stays column 8 in both forms.
std::string TopicColumns(bool withText)
{
    return std::string("SELECT Id, ContextString, ") + kShortTitle + ", Keywords, BrowseGroup, EntryMacros, "
        + (withText ? "NsrRtf, SrRtf" : "'', ''")
        + ", EmbeddedWindow, NonScrolling, IsPlaceholder FROM Topics WHERE ContextString = ?1";
}

TitleTopic TopicOf(const CachedQuery& q)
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

// Compares through QString so that letters beyond ASCII are folded too, which SQLite's NOCASE does
// not do.
bool SameNoCase(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The page a topic of a secondary pane belongs to: the "@Page" item of its
// entry macros, or "".
std::string OwnerPage(const std::string& entryMacros)
{
    // Takes the first item that has something after its "@": "Foo(); @intro ; @other" gives
    // "intro", and a lone "@" is passed over. After the last item, at is one past the size, which
    // ends the loop.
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

}  // namespace

// The rows (Id, ContextString, Title) as lists show them, each by the name of its page.
std::vector<TopicRef> TitleData::NamedRefs(CachedQuery& q) const
{
    // The rows are collected before any name is worked out, since NameOf runs queries of its own
    // for them.
    std::vector<TopicRef> refs;
    while (q.Step())
        refs.push_back({q.Int(0), q.Text(1), q.Text(2)});
    for (TopicRef& ref : refs) {
        std::string macros;
        {
            // The inner block resets this statement before NameOf is called and before the next
            // turn of the loop needs it again.
            CachedQuery m(*this, "SELECT EntryMacros FROM Topics WHERE Id = ?1");
            m.Bind(1, ref.id);
            if (m.Step())
                macros = m.Text(0);
        }
        ref.title = NameOf(ref.id, ref.context, ref.title, macros);
    }
    return refs;
}

std::string TitleData::NameOf(int id, const std::string& context, const std::string& title,
                              const std::string& entryMacros) const
{
    const std::string owner = OwnerPage(entryMacros);
    // A topic that names itself as its page is treated as having no owner.
    if (!owner.empty() && !SameNoCase(owner, context)) {
        std::optional<TopicRef> page;
        {
            CachedQuery q(*this, "SELECT Id, ContextString, substr(Title, 1, 200) FROM Topics WHERE ContextString = ?1");
            q.Bind(1, owner);
            if (q.Step())
                page = TopicRef{q.Int(0), q.Text(1), q.Text(2)};
        }
        // The empty macros stop the search after one step, so two topics that name each other
        // cannot recurse without end. An owner that is not found leaves the topic to its own
        // title.
        if (page)
            return NameOf(page->id, page->context, page->title, "");
    }
    if (!IsStandInTitle(title, context))
        return title;
    // The heading: the first line of the text that the full-text index holds.
    std::string text;
    {
        CachedQuery body(*this, "SELECT substr(Body, 1, 400) FROM TopicText WHERE rowid = ?1");
        body.Bind(1, id);
        if (body.Step())
            text = body.Text(0);
    }
    std::string heading = Trimmed(text.substr(0, text.find('\n')));
    // Cut at the last space up to position 80: with that space at 74, the first 74 are kept and
    // "..." is added. A space before position 20 is ignored, as it would leave too little of the
    // heading.
    if (heading.size() > 80) {
        const std::size_t cut = heading.rfind(' ', 80);
        heading = heading.substr(0, cut == std::string::npos || cut < 20 ? 80 : cut) + "...";
    }
    if (!heading.empty())
        return heading;
    return title.empty() ? context : title;
}

std::string TitleData::PageName(const TitleTopic& topic) const
{
    const std::string name = NameOf(topic.id, topic.context, topic.title, topic.entryMacros);
    return !name.empty() ? name : topic.title.empty() ? topic.context : topic.title;
}

std::string TitleData::HitName(const SearchHit& hit) const
{
    // The search row already brings the entry macros, which spares the extra query that NamedRefs
    // makes.
    return NameOf(hit.topic.id, hit.topic.context, hit.topic.title, hit.entryMacros);
}

bool TitleData::HasBrowseSequences() const
{
    CachedQuery q(*this, "SELECT 1 FROM BrowseSequence LIMIT 1");
    // A failed look-up also reads as false.
    return q.Step();
}

// The order matters: the limits are set before anything is read, and the schema is checked before
// the ordinary queries run. Failures return nullptr with the reason in result; a title of another
// version also gets its number there.
std::unique_ptr<TitleData> TitleData::Open(const std::string& hostPath, TitleOpenResult& result)
{
    result = {};
    struct stat st {};
    // A directory, pipe or device counts as missing too.
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.fault = TitleOpenFault::Missing;
        return nullptr;
    }
    // Immutable: no lock, no journal, no -wal or -shm file beside the title,
    // whatever journal mode it was written in.
    std::unique_ptr<TitleData> title;
    try {
        // Immutable also means that SQLite does not look for changes, so the file must not be
        // altered while the title is open.
        title.reset(new TitleData(
            SqliteDatabase(FileUri(hostPath) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)));
    } catch (const SqliteError& e) {
        result.fault = TitleOpenFault::NotATitle;
        result.detail = e.what();
        return nullptr;
    }
    sqlite3* db = title->m_db.Handle();
    // A larger value makes a step fail with SQLITE_TOOBIG, which TopicByContext relies on.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxTitleValueBytes);
    // The handler keeps a plain pointer to the TitleData. It stays valid when the unique_ptr is
    // returned, as the object itself does not move.
    sqlite3_progress_handler(db, 10000, &TitleData::Progress, title.get());
    // SchemaProblem prepares its statement without CachedQuery, so the time allowance has to be
    // started by hand.
    title->StartWork();
    if (const std::string problem = SchemaProblem(db); !problem.empty()) {
        // A file that is no database at all is no compiled title.
        const int code = sqlite3_errcode(db);
        result.fault = code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? TitleOpenFault::NotATitle : TitleOpenFault::BadSchema;
        result.detail = problem;
        return nullptr;
    }
    {
        CachedQuery version(*title, "SELECT Version FROM Format");
        // Fails for a Format table that is absent and for one without rows; in the latter case
        // there is no SQLite message to pass on.
        if (!version.Step()) {
            result.fault = TitleOpenFault::NotATitle;
            result.detail = title->m_lastError;
            return nullptr;
        }
        // Relies on the cache returning the statement that version has just stepped, so its
        // current row can be read as 64 bits, which CachedQuery::Int would cut to 32.
        result.version = sqlite3_column_int64(title->Statement("SELECT Version FROM Format"), 0);
        if (result.version != kCompiledTitleVersion) {
            result.fault = TitleOpenFault::OtherVersion;
            return nullptr;
        }
    }
    // Declared after title, so on an early return it is destroyed first and resets its statement
    // before the TitleData finalizes it.
    CachedQuery names(*title, "SELECT substr(Name, 1, 200), Contents FROM Title");
    if (!names.Step()) {
        result.fault = TitleOpenFault::NotATitle;
        result.detail = title->m_lastError;
        return nullptr;
    }
    title->m_name = names.Text(0);
    title->m_contents = names.Text(1);
    // The number is not used; the step shows that the Topics table is there and can be read.
    CachedQuery topics(*title, "SELECT count(*) FROM Topics");
    if (!topics.Step()) {
        result.fault = TitleOpenFault::NotATitle;
        result.detail = title->m_lastError;
        return nullptr;
    }
    title->m_lastError.clear();
    return title;
}

TitleData::~TitleData()
{
    // The body of the destructor runs before m_db is destroyed, so the statements go while their
    // connection still exists.
    for (const auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
}

// Prepares an SQL text on first use and keeps it for the life of the title. Callers must not
// finalize what they get. Values belong in bound parameters, since a text with values written into
// it would add an entry for each value.
sqlite3_stmt* TitleData::Statement(const char* sql) const
{
    const auto found = m_statements.find(sql);
    if (found != m_statements.end())
        return found->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db.Handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        m_lastError = sqlite3_errmsg(m_db.Handle());
        sqlite3_finalize(stmt);
        return nullptr;   // not kept: the title may be damaged, and a later look-up says so again
    }
    m_statements.emplace(sql, stmt);
    return stmt;
}

void TitleData::StartWork() const
{
    // There is one deadline for the whole title, so starting a query also renews the time of those
    // already open.
    m_deadline = NowMilliseconds() + kStatementMilliseconds;
    m_interrupted = false;
}

// Called by SQLite about every 10000 instructions of its virtual machine. Returning 1 makes the
// running step fail with SQLITE_INTERRUPT, and the flag lets Failed name the time limit as the
// cause.
int TitleData::Progress(void* self)
{
    auto* title = static_cast<const TitleData*>(self);
    if (NowMilliseconds() <= title->m_deadline)
        return 0;
    title->m_interrupted = true;
    return 1;
}

void TitleData::Failed(int rc) const
{
    // sqlite3_errmsg describes the connection's latest call, so this has to run before another
    // statement is used.
    m_lastError = m_interrupted || rc == SQLITE_INTERRUPT
        ? "a look-up in the title took longer than " + std::to_string(kStatementMilliseconds / 1000) + " seconds"
        : std::string(sqlite3_errmsg(m_db.Handle()));
}

// Tries with the text first and again without it if a value is over the limit. LastError is
// cleared at the start, so after nullopt an empty message means that no such topic exists, and a
// filled one that the look-up failed.
std::optional<TitleTopic> TitleData::TopicByContext(const std::string& context) const
{
    static const std::string withText = TopicColumns(true);
    static const std::string withoutText = TopicColumns(false);
    m_lastError.clear();
    {
        CachedQuery q(*this, withText.c_str());
        q.Bind(1, context);
        if (q.Step())
            return TopicOf(q);
        // A second try helps only against an oversized value; an absent topic or another error
        // ends here.
        if (q.Code() != SQLITE_TOOBIG)
            return std::nullopt;
    }
    // Its text is larger than the player reads: the topic without it.
    CachedQuery q(*this, withoutText.c_str());
    q.Bind(1, context);
    if (!q.Step())
        return std::nullopt;
    // The first try left its "too big" message behind, although the topic has now been found.
    m_lastError.clear();
    TitleTopic topic = TopicOf(q);
    topic.textTooLarge = true;
    return topic;
}

// Only the sign of step counts: above zero gives the next topic, anything else the previous one.
// The ends of the sequence and failed look-ups both give nullopt.
std::optional<TopicRef> TitleData::BrowseNeighbour(int topicId, int step) const
{
    std::string group;
    int position = 0;
    {
        CachedQuery at(*this, "SELECT GroupName, Position FROM BrowseSequence WHERE TopicId = ?1 LIMIT 1");
        at.Bind(1, topicId);
        if (!at.Step())
            return std::nullopt;
        group = at.Text(0);
        position = at.Int(1);
    }
    // Topics are ordered by Position and then by TopicId, so equal positions are not skipped. With
    // topics 3 and 5 both at position 20, the next after 3 is 5, and going back from 5 gives 3.
    const char* sql = step > 0
                          ? "SELECT t.Id, t.ContextString, substr(t.Title, 1, 200) FROM BrowseSequence b JOIN Topics t "
                            "ON t.Id = b.TopicId WHERE b.GroupName = ?1 AND (b.Position > ?2 OR (b.Position = ?2 AND "
                            "b.TopicId > ?3)) ORDER BY b.Position, b.TopicId LIMIT 1"
                          : "SELECT t.Id, t.ContextString, substr(t.Title, 1, 200) FROM BrowseSequence b JOIN Topics t "
                            "ON t.Id = b.TopicId WHERE b.GroupName = ?1 AND (b.Position < ?2 OR (b.Position = ?2 AND "
                            "b.TopicId < ?3)) ORDER BY b.Position DESC, b.TopicId DESC LIMIT 1";
    CachedQuery q(*this, sql);
    q.Bind(1, group).Bind(2, position).Bind(3, topicId);
    if (!q.Step())
        return std::nullopt;
    return TopicRef{q.Int(0), q.Text(1), q.Text(2)};
}

// Declared groups come first, in stored order; undeclared tags follow alphabetically and serve as
// their own names.
std::vector<KeywordGroup> TitleData::KeywordGroups() const
{
    std::vector<KeywordGroup> groups;
    {
        CachedQuery q(*this, "SELECT substr(Tag, 1, 200), substr(Name, 1, 200) FROM KeywordGroups ORDER BY rowid");
        while (q.Step())
            groups.push_back({q.Text(0), q.Text(1)});
    }
    // Keywords whose group the title does not declare still belong to the index.
    CachedQuery extra(*this,
                      "SELECT DISTINCT GroupTag FROM Keywords WHERE GroupTag NOT IN (SELECT Tag FROM KeywordGroups) "
                      "AND length(GroupTag) <= 200 ORDER BY GroupTag");
    while (extra.Step())
        groups.push_back({extra.Text(0), extra.Text(0)});
    return groups;
}

// The list starts at from itself, ignoring ASCII case: "ket" leaves out "kerb" and begins with
// words such as "Kettle". Spellings that differ only in case appear once. A call returns at most
// 20000 words, so a longer list is read on by passing a later start.
std::vector<std::string> TitleData::KeywordsOf(const std::string& groupTag, const std::string& from) const
{
    CachedQuery q(*this,
                  "SELECT DISTINCT Keyword COLLATE NOCASE FROM Keywords WHERE GroupTag = ?1 AND Keyword >= ?2 COLLATE "
                  "NOCASE AND length(Keyword) <= 1000 ORDER BY Keyword COLLATE NOCASE LIMIT 20000");
    q.Bind(1, groupTag).Bind(2, from);
    std::vector<std::string> words;
    while (q.Step())
        words.push_back(q.Text(0));
    return words;
}

int TitleData::LongKeywordsOf(const std::string& groupTag) const
{
    // Counts what KeywordsOf leaves out, so the bound of 1000 must stay the same in both. A failed
    // look-up gives 0.
    CachedQuery q(*this,
                  "SELECT count(DISTINCT Keyword COLLATE NOCASE) FROM Keywords WHERE GroupTag = ?1 AND length(Keyword) > 1000");
    q.Bind(1, groupTag);
    return q.Step() ? q.Int(0) : 0;
}

std::vector<TopicRef> TitleData::TopicsOfKeyword(const std::string& groupTag, const std::string& keyword) const
{
    // NOCASE matches the way KeywordsOf merges spellings: one entry there finds the topics of
    // "Kettle" and "kettle" alike. The topic number settles the order of equal titles.
    CachedQuery q(*this,
                  "SELECT DISTINCT t.Id, t.ContextString, substr(t.Title, 1, 200) FROM Keywords k JOIN Topics t ON t.Id = "
                  "k.TopicId WHERE k.GroupTag = ?1 AND k.Keyword = ?2 COLLATE NOCASE ORDER BY 3 COLLATE NOCASE, t.Id");
    q.Bind(1, groupTag).Bind(2, keyword);
    return NamedRefs(q);
}

// Apostrophes and hyphens stay inside a word: "don't re-use, tea" gives "don't", "re-use" and
// "tea".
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
    // A word that runs to the end of the text has no separator after it to store it.
    flush();
    return words;
}

// Typing "tea pot" gives the match "tea"* "pot"*, and FTS5 wants both words present. Without words
// no statement is made, and the search is over from the start without an error.
std::unique_ptr<TitleSearch> TitleData::StartSearch(const std::string& text) const
{
    const std::vector<std::string> words = SearchWords(text);
    // Each word becomes an FTS string that matches the words it begins
    // ("kett"*), so nothing the reader types is query syntax.
    std::string match;
    for (const std::string& w : words) {
        std::string quoted = "\"";
        // SearchWords lets no quote through; the doubling keeps the string closed should that
        // change.
        for (char c : w)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        match += (match.empty() ? "" : " ") + quoted + "\"*";
    }
    sqlite3_stmt* stmt = nullptr;
    std::string error;
    if (!words.empty()) {
        StartWork();
        // Not taken from the cache: the statement stays open between calls of Next, and two
        // searches may be under way at once.
        if (sqlite3_prepare_v2(m_db.Handle(),
                               "SELECT t.Id, t.ContextString, substr(t.Title, 1, 200), t.EntryMacros FROM TopicText JOIN "
                               "Topics t ON t.Id = TopicText.rowid WHERE TopicText MATCH ?1 ORDER BY rank",
                               -1, &stmt, nullptr)
            != SQLITE_OK) {
            error = sqlite3_errmsg(m_db.Handle());
            sqlite3_finalize(stmt);
            stmt = nullptr;
        } else {
            // The statement outlives match, which is local to this function, so SQLite needs its
            // own copy.
            sqlite3_bind_text(stmt, 1, match.data(), static_cast<int>(match.size()), SQLITE_TRANSIENT);
        }
    }
    return std::unique_ptr<TitleSearch>(new TitleSearch(*this, stmt, error));
}

std::vector<TopicRef> TitleData::Search(const std::string& text) const
{
    std::vector<TopicRef> refs;
    const std::unique_ptr<TitleSearch> search = StartSearch(text);
    std::vector<SearchHit> hits;
    // Next appends to hits, so the empty body is enough to gather them. Hits found before a
    // failure are kept.
    while (search->Next(hits, 1000)) {
    }
    for (SearchHit& hit : hits) {
        hit.topic.title = HitName(hit);
        refs.push_back(std::move(hit.topic));
    }
    return refs;
}

// Takes over the statement and finalizes it at the end. It keeps a reference to the title, so it
// must be destroyed before the TitleData.
TitleSearch::TitleSearch(const TitleData& title, sqlite3_stmt* statement, std::string error)
    : m_title(title), m_statement(statement), m_error(std::move(error)), m_done(statement == nullptr)
{
}

TitleSearch::~TitleSearch() { sqlite3_finalize(m_statement); }

// True means that more may follow, not that hits were added. With 2300 hits and a count of 1000
// the calls return true, true and false, the last one still adding 300, so hits must be looked at
// after false too.
bool TitleSearch::Next(std::vector<SearchHit>& hits, std::size_t count)
{
    if (m_done)
        return false;
    // Each batch gets a fresh allowance, so pauses between the calls do not use it up.
    m_title.StartWork();
    for (std::size_t n = 0; n < count; ++n) {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW) {
            hits.push_back({{sqlite3_column_int(m_statement, 0), TextOf(m_statement, 1), TextOf(m_statement, 2)},
                            TextOf(m_statement, 3)});
            continue;
        }
        if (rc != SQLITE_DONE) {
            m_title.Failed(rc);
            // Copied, because later look-ups clear or replace the title's own message.
            m_error = m_title.LastError();
        }
        m_done = true;
        return false;
    }
    return true;
}

std::optional<std::string> TitleData::Baggage(const std::string& name) const
{
    CachedQuery q(*this, "SELECT Data FROM Baggage WHERE Name = ?1");
    q.Bind(1, name);
    // An empty file gives an empty string, while nullopt stands for a name not found or a failed
    // read, such as data over the value limit.
    if (!q.Step())
        return std::nullopt;
    return q.Blob(0);
}

// The map sorts the targets by Seq, so the query needs no ORDER BY. If a Seq occurs twice, the row
// read later wins.
std::map<int, std::string> TitleData::JumpsOf(int topicId) const
{
    CachedQuery q(*this, "SELECT Seq, Target FROM Jumps WHERE TopicId = ?1");
    q.Bind(1, topicId);
    std::map<int, std::string> jumps;
    while (q.Step())
        jumps[q.Int(0)] = q.Text(1);
    return jumps;
}
