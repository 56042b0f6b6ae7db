#pragma once
// The player's dialogs: full-text search, the keyword index, the choice
// among several topics, and the history list.
#include "compiled/TitleData.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <unordered_set>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Find Text: the words to look for (each finds the words it begins), and the
// topics that hold them by title, one for each page. The results show as
// they come, a batch at a time between the window's events.
class frmFind : public QDialog {
    Q_OBJECT
public:
    // pageOf: the context string of the page that shows a hit; one entry is
    // listed for each page. words: the words of the last search, shown
    // selected; keep: whether the highlights stay on other pages.
    frmFind(const TitleData& title, std::function<std::string(const SearchHit&)> pageOf, const std::string& words,
            bool keep, QWidget* parent);
    ~frmFind() override;
    // Starts the search of the text in the box; the first results are
    // listed before it returns.
    void Search();
    // Whether a search is still listing results.
    bool Searching() const { return m_search != nullptr; }
    const std::vector<TopicRef>& Results() const { return m_results; }
    std::string SearchText() const;
    bool KeepHighlights() const;
    // The index of the result chosen, -1 for none.
    int Chosen() const { return m_chosen; }

private:
    void ListMore();
    void ShowCount();
    void GoTo();
    const TitleData& m_title;
    std::function<std::string(const SearchHit&)> m_pageOf;
    QLineEdit* m_text;
    QListWidget* m_list;
    QLabel* m_count;
    QPushButton* m_go;
    class QCheckBox* m_keep;
    std::unique_ptr<TitleSearch> m_search;
    std::unordered_set<std::string> m_pages;   // upper case, of the results listed
    std::vector<TopicRef> m_results;
    int m_chosen = -1;
};

// The keyword index: the keywords of every group; a keyword that leads to
// several topics offers the choice among them.
class frmIndex : public QDialog {
    Q_OBJECT
public:
    frmIndex(const TitleData& title, QWidget* parent);
    // The context string of the topic chosen, "" for none.
    const std::string& Chosen() const { return m_chosen; }

private:
    void FillKeywords();
    void FillFrom(const std::string& from);
    void Display();
    void SelectTyped(const QString& text);
    const TitleData& m_title;
    std::vector<KeywordGroup> m_groups;
    QComboBox* m_group;
    QLineEdit* m_typed;
    QListWidget* m_list;
    QLabel* m_note = nullptr;
    std::string m_listedFrom;
    bool m_listedAll = true;
    QPushButton* m_display = nullptr;
    std::string m_chosen;
};

// The topics a keyword leads to: one to choose.
class frmTopics : public QDialog {
    Q_OBJECT
public:
    frmTopics(const std::string& keyword, const std::vector<TopicRef>& topics, QWidget* parent);
    const std::string& Chosen() const { return m_chosen; }

private:
    std::vector<TopicRef> m_topics;
    QListWidget* m_list;
    std::string m_chosen;
};

// The pages visited, the latest first: one to go back to.
class frmHistory : public QDialog {
    Q_OBJECT
public:
    frmHistory(const std::vector<TopicRef>& pages, QWidget* parent);
    const std::string& Chosen() const { return m_chosen; }

private:
    std::vector<TopicRef> m_pages;
    QListWidget* m_list;
    std::string m_chosen;
};
