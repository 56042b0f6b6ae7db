#pragma once
// The edits of pages, topics, keywords and browse order, each a command for
// OpenTitle::Do (EditCommand.h). A refusal leaves the project as it was and
// says why in the outcome.
#include "authoring/EditCommand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A new page from a template, made as the wizard makes its pages: AddPage
// (a Panes row per template pane), then an empty topic for each text pane
// (Pane Type 1) placed with SetPaneTopic. Its context string comes from the
// title (its letters and digits, made unique). Placed after afterPageId in
// that page's browse group (the pages behind move up one), or in no group
// when afterPageId is 0 or in none.
class NewPageCommand : public EditCommand {
public:
    NewPageCommand(std::int32_t templateId, std::string title, std::int32_t afterPageId);
    // The page made by the first Do (0 before).
    std::int32_t PageId() const { return m_pageId; }

protected:
    Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) override;

private:
    std::int32_t m_templateId;
    std::string m_title;
    std::int32_t m_afterPageId;
    std::int32_t m_pageId = 0;
};

// A topic's text, from RTF as a word processor writes it: kept as the RTF
// reader reads it (MakeTopicText), the non-scrolling region's end with it.
// text names the edit for Undo and Redo.
std::unique_ptr<EditCommand> SetTopicText(std::int32_t topicId, const std::string& rtf,
                                          const std::string& text = "Typing");

// A page's title (not empty).
std::unique_ptr<EditCommand> RenamePage(std::int32_t pageId, const std::string& title);

// A page's context string (IsValidContextString, free among pages and topics
// letter case aside), with every jump to the old one in every topic text
// pointing at the new one.
std::unique_ptr<EditCommand> RenameContextString(std::int32_t pageId, const std::string& contextString);

// A copy of a page: its panes, the topics only it shows copied under new
// names and context strings (shared and No Delete topics stay shared), its
// keywords, search groups and entry commands; placed after it in its browse
// group. Not the home page, nor in the contents.
class DuplicatePageCommand : public EditCommand {
public:
    explicit DuplicatePageCommand(std::int32_t pageId);
    std::int32_t PageId() const { return m_newPageId; }

protected:
    Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) override;

private:
    std::int32_t m_pageId;
    std::int32_t m_newPageId = 0;
};

// Deletes a page: its row, its panes, the topics no other page shows (never
// a No Delete topic), its keyword, search group, contents and entry command
// rows. The home page is refused.
std::unique_ptr<EditCommand> DeletePage(std::int32_t pageId);

// A keyword of a page in a keyword group (which must exist); refuses an
// empty keyword and one the page has already in that group.
std::unique_ptr<EditCommand> AddKeyword(std::int32_t pageId, std::int32_t groupId, const std::string& keyword);
std::unique_ptr<EditCommand> RemoveKeyword(std::int32_t pageId, std::int32_t groupId, const std::string& keyword);

// Puts a page in a browse group (which must exist) right after another page
// of it (afterPageId 0: first), numbering the group's positions 1, 2, ...
// again; groupId 0 takes the page out of any group.
std::unique_ptr<EditCommand> SetBrowsePlace(std::int32_t pageId, std::int32_t groupId, std::int32_t afterPageId);

// A new browse group or keyword group (Group ID one above the largest); the
// name must not be empty nor taken in its kind. The keyword group's tag is
// what the title's keyword index calls it; without one, a free tag is chosen
// (the name's first letter in capitals when no group has it).
class NewGroupCommand : public EditCommand {
public:
    enum class Kind { Browse, Keyword };
    NewGroupCommand(Kind kind, std::string name, std::string tag = "");
    std::int32_t GroupId() const { return m_groupId; }

protected:
    Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) override;

private:
    Kind m_kind;
    std::string m_name;
    std::string m_tag;
    std::int32_t m_groupId = 0;
};

// Makes the page the title's home page (the one before is one no more).
std::unique_ptr<EditCommand> SetHomePage(std::int32_t pageId);

// What deleting a page takes with it, for the question asked first.
struct DeletePlan {
    std::vector<std::string> Topics;          // the names of the topics that go
    std::vector<std::string> TopicsWithJumps;  // the names of the topics left with jumps to the page
    int BrokenJumps = 0;                       // how many jumps those are
    int Keywords = 0;
    int ContentsEntries = 0;
    bool IsHomePage = false;
};
DeletePlan PlanDelete(ProjectDatabase& p, std::int32_t pageId);
