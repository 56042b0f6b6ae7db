#pragma once
// The player's read-only view of a compiled title (<base>.P14, laid down in
// src/compiled/CompiledTitle.h): topics by context string, the browse
// sequences, the keyword index, the full-text index and the baggage files.
#include "engine/Sqlite.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

struct TitleTopic {
    int id = 0;
    std::string context;
    std::string title;
    std::string keywords;
    std::string browseGroup;     // "" outside any browse sequence
    std::string entryMacros;
    std::string nsrRtf;          // "" when the topic has no non-scrolling region
    std::string srRtf;
    std::string embeddedWindow;  // placeholders: "{ewl PXIMG,PXIMAGE, !ITEM1.BMP}"
    bool nonScrolling = false;
    bool isPlaceholder = false;
    bool textTooLarge = false;   // its text is larger than the player reads
};

// A topic as lists show it: title is the name of its page (PageName).
struct TopicRef {
    int id = 0;
    std::string context;
    std::string title;
};

struct KeywordGroup {
    std::string tag;   // "K"
    std::string name;  // "Keywords"
};

enum class TitleOpenFault { None, Missing, NotATitle, OtherVersion, BadSchema };

struct TitleOpenResult {
    TitleOpenFault fault = TitleOpenFault::None;
    long long version = 0;  // the title's Format.Version when it has one
    std::string detail;     // the engine's text, for a file that is no title;
                            // what is wrong with its schema ("Topics is a view")
};

// A topic the full-text index found, with what decides its page.
struct SearchHit {
    TopicRef topic;
    std::string entryMacros;
};

// What a title may hold for the player to read it: no value read is larger
// (a larger one reads as an error), titles and keywords are shown cut to a
// length, and no single look-up works longer than its time.
inline constexpr int kMaxTitleValueBytes = 64 << 20;
inline constexpr int kMaxShownTitleChars = 200;
inline constexpr int kMaxKeywordChars = 1000;
inline constexpr int kMaxListedKeywords = 20000;
inline constexpr int kStatementMilliseconds = 10000;

class TitleData;
class CachedQuery;

// A full-text search that hands out its hits a batch at a time, so that a
// window shows the first ones at once and stays responsive for the rest.
class TitleSearch {
public:
    ~TitleSearch();
    TitleSearch(const TitleSearch&) = delete;
    TitleSearch& operator=(const TitleSearch&) = delete;
    // Appends up to count hits (best first); false once there are no more
    // or the index could not be read (Error()).
    bool Next(std::vector<SearchHit>& hits, std::size_t count);
    // Why the full-text index could not be read, "" when it could.
    const std::string& Error() const { return m_error; }

private:
    friend class TitleData;
    TitleSearch(const TitleData& title, struct sqlite3_stmt* statement, std::string error);
    const TitleData& m_title;
    struct sqlite3_stmt* m_statement = nullptr;
    std::string m_error;
    bool m_done = false;
};

class TitleData {
public:
    // Opens the compiled title at the host path, read-only and immutable
    // (nothing is ever written beside it). Gives nothing and says why in
    // result when the file is missing, is not a compiled title, has a schema
    // other than the compiler's (views, triggers, a table that is none) or is
    // of another format version than kCompiledTitleVersion.
    static std::unique_ptr<TitleData> Open(const std::string& hostPath, TitleOpenResult& result);
    ~TitleData();
    TitleData(const TitleData&) = delete;
    TitleData& operator=(const TitleData&) = delete;

    const std::string& Name() const { return m_name; }
    const std::string& Contents() const { return m_contents; }

    // The topic with that context string (ignoring ASCII case), or nothing
    // (LastError() tells a topic that is not there from one that could not
    // be read). Titles are cut to kMaxShownTitleChars; a topic whose text
    // is larger than kMaxTitleValueBytes comes with textTooLarge set and no text.
    std::optional<TitleTopic> TopicByContext(const std::string& context) const;
    // The topic before (step -1) or after (step +1) the topic in its browse
    // sequence, or nothing at either end or outside any sequence.
    std::optional<TopicRef> BrowseNeighbour(int topicId, int step) const;
    // True when some topic stands in a browse sequence.
    bool HasBrowseSequences() const;
    std::vector<KeywordGroup> KeywordGroups() const;
    // The distinct keywords of a group, in alphabetical order ignoring case,
    // from the first that is not before from (ignoring case): at most
    // kMaxListedKeywords of them, none longer than kMaxKeywordChars.
    std::vector<std::string> KeywordsOf(const std::string& groupTag, const std::string& from = {}) const;
    // How many distinct keywords of the group are longer than kMaxKeywordChars.
    int LongKeywordsOf(const std::string& groupTag) const;
    // The topics a keyword of a group leads to, by title.
    std::vector<TopicRef> TopicsOfKeyword(const std::string& groupTag, const std::string& keyword) const;
    // The topics whose title or text hold a word beginning with each word of
    // the text (full-text index, best first). Words are taken literally: no
    // query syntax. Search gives them all; StartSearch a batch at a time.
    std::vector<TopicRef> Search(const std::string& text) const;
    std::unique_ptr<TitleSearch> StartSearch(const std::string& text) const;
    // The known jumps of a topic's text: target context string by number
    // (its place among the text's jumps, from 1).
    std::map<int, std::string> JumpsOf(int topicId) const;
    // The bytes of a baggage file by file name (ignoring case), or nothing.
    std::optional<std::string> Baggage(const std::string& name) const;
    // The name a reader knows a page by (lists, the order, the printed
    // page): the title the author gave it. A page still under a stand-in
    // title (its own context string, or the "Untitled Page ..." of a page
    // made without one) is named by its heading, the first line of its
    // text; a topic of a secondary pane by the page that shows it.
    std::string PageName(const TitleTopic& topic) const;
    // The same for a hit of a search.
    std::string HitName(const SearchHit& hit) const;
    // What went wrong in the last look-up that failed ("" for none): the
    // engine's reason, or that it took longer than kStatementMilliseconds.
    const std::string& LastError() const { return m_lastError; }

    // The words of a search text, as Search takes them.
    static std::vector<std::string> SearchWords(const std::string& text);

private:
    friend class TitleSearch;
    friend class CachedQuery;
    explicit TitleData(SqliteDatabase db) : m_db(std::move(db)) {}
    std::vector<TopicRef> NamedRefs(CachedQuery& q) const;
    std::string NameOf(int id, const std::string& context, const std::string& title, const std::string& entryMacros) const;
    // The statement of that text, prepared once and kept.
    sqlite3_stmt* Statement(const char* sql) const;
    // Starts the time a statement may take.
    void StartWork() const;
    void Failed(int rc) const;
    static int Progress(void* self);

    // Read by const lookups; SQLite's handle is not const.
    mutable SqliteDatabase m_db;
    std::string m_name;
    std::string m_contents;
    mutable std::map<std::string, sqlite3_stmt*> m_statements;
    mutable long long m_deadline = 0;   // steady clock, milliseconds
    mutable bool m_interrupted = false;
    mutable std::string m_lastError;
};
