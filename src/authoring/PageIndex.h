#pragma once
// The title's pages as the page list shows and filters them, held in memory
// and followed edit by edit: each page's row and its template's name, the
// topics its panes show, and the visible text of every topic in lower case,
// so that a filter looks at the titles, context strings and texts of 16,000
// pages in a few milliseconds instead of reading the project again.
//
// The page rows are read at once (Rebuild); the panes and the topic texts,
// most of the bytes, in steps (IndexSomeTexts) that a window runs while it is
// idle, so that a title shows its first page without waiting for them. A
// filter asked before they are all read reads the rest first.
#include "authoring/OpenTitle.h"

#include <QString>

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct ListedPage {
    PageEntry Page;
    std::string TemplateName;
    std::string Key;                  // title "\n" context string, in lower case (UTF-8)
    std::vector<std::int32_t> Topics; // the topics its panes show, once the panes are read
};

class PageIndex {
public:
    explicit PageIndex(OpenTitle& title);
    ~PageIndex();
    PageIndex(const PageIndex&) = delete;
    PageIndex& operator=(const PageIndex&) = delete;

    // Reads the page rows and the template names again; the panes and texts
    // start over. Done by Refresh when the title was opened again.
    void Rebuild();
    // Reads up to `topics` more topic texts (the panes of every page first);
    // true when every text has been read.
    bool IndexSomeTexts(std::size_t topics);
    bool TextsIndexed() const { return m_panesRead && m_textsDone; }

    // Follows the edits, undos and redos made since the last call: the pages,
    // panes and topics they changed are read again. True when anything the
    // list shows or filters on changed.
    bool Refresh();
    // What the last Refresh changed in what the list shows: the pages whose
    // rows changed (title, context string, template, home page), or, when
    // the title was read again or a template renamed, every page.
    const std::vector<std::int32_t>& PagesChanged() const { return m_pagesChanged; }
    bool EveryPageChanged() const { return m_everyPageChanged; }

    // Every page, in Page ID order.
    const std::vector<ListedPage>& Pages() const { return m_pages; }
    // The place of a page in Pages(), -1 when there is none.
    int Find(std::int32_t pageId) const;
    // The places in Pages() of the pages whose title, context string or
    // visible topic text holds the filter, ignoring letter case; every page
    // for a filter of blanks. Reads the texts not yet read first.
    std::vector<int> Match(const QString& filter);
    // The visible text of a topic in lower case ("" when it has none).
    const std::string& TopicText(std::int32_t topicId) const;

private:
    void ReadTemplates();
    void ReadPanes();
    void ReadPanesOf(ListedPage& page);
    void ReadTopic(std::int32_t topicId);
    void Noted(const ChangeSet& changes);
    bool Matches(const ListedPage& page, const std::string& needle) const;

    OpenTitle& m_title;
    int m_listener = 0;
    std::uint64_t m_openSerial = 0;
    std::vector<ListedPage> m_pages;
    std::unordered_map<std::int32_t, std::string> m_templateNames;
    std::unordered_map<std::int32_t, std::string> m_topicTexts;
    bool m_panesRead = false;
    bool m_textsDone = false;
    std::int32_t m_lastTopicRead = 0;

    // What the edits since the last Refresh changed.
    std::set<std::int32_t> m_changedPages;
    std::set<std::int32_t> m_changedPanesOf;
    std::set<std::int32_t> m_changedTopics;
    bool m_templatesChanged = false;
    std::vector<std::int32_t> m_pagesChanged;
    bool m_everyPageChanged = false;

    // The last filter and what it matched: a filter that holds it (one more
    // letter typed) looks only at those pages.
    std::string m_lastNeedle;
    std::vector<int> m_lastMatch;
    bool m_lastValid = false;
};

// A text in lower case, as the index keeps it (UTF-8).
std::string LowerText(const std::string& utf8);
