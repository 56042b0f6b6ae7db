#pragma once
// The player's read-only view of a compiled title (<base>.P14, laid down in
// src/compiled/CompiledTitle.h): topics by context string, the browse
// sequences, the keyword index, the full-text index and the baggage files.
#include "engine/Sqlite.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

enum class TitleOpenFault { None, Missing, NotATitle, OtherVersion };

struct TitleOpenResult {
    TitleOpenFault fault = TitleOpenFault::None;
    int version = 0;        // the title's Format.Version when it has one
    std::string detail;     // the engine's text, for a file that is no title
};

class TitleData {
public:
    // Opens the compiled title at the host path, read-only. Gives nothing and
    // says why in result when the file is missing, is not a compiled title or
    // is of another format version than kCompiledTitleVersion.
    static std::unique_ptr<TitleData> Open(const std::string& hostPath, TitleOpenResult& result);
    ~TitleData();
    TitleData(const TitleData&) = delete;
    TitleData& operator=(const TitleData&) = delete;

    const std::string& Name() const { return m_name; }
    const std::string& Contents() const { return m_contents; }

    // The topic with that context string (ignoring ASCII case), or nothing.
    std::optional<TitleTopic> TopicByContext(const std::string& context) const;
    // The topic before (step -1) or after (step +1) the topic in its browse
    // sequence, or nothing at either end or outside any sequence.
    std::optional<TopicRef> BrowseNeighbour(int topicId, int step) const;
    // True when some topic stands in a browse sequence.
    bool HasBrowseSequences() const;
    std::vector<KeywordGroup> KeywordGroups() const;
    // The distinct keywords of a group, in alphabetical order ignoring case.
    std::vector<std::string> KeywordsOf(const std::string& groupTag) const;
    // The topics a keyword of a group leads to, by title.
    std::vector<TopicRef> TopicsOfKeyword(const std::string& groupTag, const std::string& keyword) const;
    // The topics whose title or text hold every word of the text (full-text
    // index, best first). Words are taken literally: no query syntax.
    std::vector<TopicRef> Search(const std::string& text) const;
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

    // The words of a search text, as Search takes them.
    static std::vector<std::string> SearchWords(const std::string& text);

private:
    explicit TitleData(SqliteDatabase db) : m_db(std::move(db)) {}
    // Read by const lookups; SQLite's handle is not const.
    mutable SqliteDatabase m_db;
    std::string m_name;
    std::string m_contents;
};
