#pragma once
// The title open in the Title Manager: its project database, whether it is
// open for writing, its pages and templates, and the session's edits.
#include "authoring/UndoStack.h"
#include "engine/LockFile.h"
#include "platform/ui/Outcome.h"
#include "project/ProjectDatabase.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct PageEntry {
    std::int32_t PageId = 0;
    std::string ContextString;
    std::string Title;
    std::int32_t TemplateId = 0;
    bool IsHomePage = false;
    std::int32_t BrowseGroupId = 0;
    std::int32_t BrowseGroupPosition = 0;
};

struct TemplateEntry {
    std::int32_t TemplateId = 0;
    std::string Name;
    int TextPanes = 0;     // panes of Type 1 (topics)
    int PicturePanes = 0;  // panes of Type 2 (media)
};

struct PaneEntry {
    int PageIndex = 0;
    int PaneType = 0;          // 1 a topic, 2 a media element
    std::string Name;
    std::int32_t TopicId = 0;  // 0: none
    std::string TopicText;     // the topic's RTF, "" without a topic
};

// The format of the projects this program writes (SQLite's user_version of
// the project file); a project of a higher one is not opened.
inline constexpr int kProjectFormat = 0;

// How a title is asked for: to work on (held against other writers while it
// is open), or only to look at.
enum class TitleAccess { Write, ReadOnly };

class OpenTitle {
public:
    OpenTitle() = default;
    ~OpenTitle();
    OpenTitle(const OpenTitle&) = delete;
    OpenTitle& operator=(const OpenTitle&) = delete;

    // Opens the title's project file (a Windows path ending ".PXA"), closing
    // the one open before. Refuses, with a message that names the file and
    // the reason, a file that is missing, is not a project, is of a newer
    // format or lacks tables (all named); the file is not changed. A file
    // that cannot be written, or one in a folder where no file can be made
    // (its journal goes there), is opened read-only: ReadOnly() says so and
    // ReadOnlyNotice() gives the words to show.
    //
    // Opened for writing, the title is held (its lock file, exclusively)
    // until it is closed, so that the wizard's Finish, a build or another
    // Title Manager does not change it meanwhile. When another program holds
    // it, the open is refused with a message naming that program, and
    // HeldBy() names it, for the caller to offer TitleAccess::ReadOnly, which
    // opens it without taking or waiting for the hold.
    Outcome Open(const std::string& titleFile, TitleAccess access = TitleAccess::Write);
    void Close();
    bool IsOpen() const { return m_project.IsOpen(); }
    bool ReadOnly() const { return m_readOnly; }
    std::string ReadOnlyNotice() const;
    // Who held the title when the last Open was refused for that ("" else).
    const std::string& HeldBy() const { return m_heldBy; }

    // Whether the file is still where it was opened: false once it has been
    // removed or renamed (by another program). Edits, undo and redo are then
    // refused, so that nothing is written under a name that is no longer the
    // title's; SaveAs keeps what the project holds.
    bool FileIsThere() const;
    std::string FileGoneText() const;
    // Writes the open project whole to a new title file (a Windows path ending
    // ".PXA", not there yet), for the caller to open in its place.
    Outcome SaveAs(const std::string& titleFile);

    const std::string& TitleFile() const { return m_titleFile; }
    // "Shop" for "D:\Titles\Shop.PXA".
    std::string BaseName() const;
    ProjectDatabase& Project() { return m_project; }

    // Every page, in Page ID order; every template, in Template ID order.
    std::vector<PageEntry> Pages();
    // One page by its ID (nothing when there is none).
    std::optional<PageEntry> Page(std::int32_t pageId);
    std::vector<TemplateEntry> Templates();
    // The panes of a page in Page Index order, with the text of their topics.
    std::vector<PaneEntry> Panes(std::int32_t pageId);

    // Edits: done and committed at once, kept for undo. A read-only title
    // refuses every edit.
    Outcome Do(std::unique_ptr<EditCommand> command);
    Outcome Undo();
    Outcome Redo();
    UndoStack& History() { return m_history; }
    // Called after every edit, undo and redo that went through, and after
    // a title is opened (what shows the title's state listens); gives the
    // number to remove it by, which its owner does before it goes.
    int AddChangeListener(std::function<void()> listener);
    void RemoveChangeListener(int id);
    // Views that follow the title row by row (the page list): told, after
    // every edit, undo and redo that changed rows, which rows it changed.
    // OpenSerial counts the opens, so that such a view sees the title
    // opened again and reads it whole.
    using RowsListener = std::function<void(const ChangeSet&)>;
    int AddRowsListener(RowsListener listener);
    void RemoveRowsListener(int id);
    std::uint64_t OpenSerial() const { return m_openSerial; }

private:
    ProjectDatabase m_project;
    UndoStack m_history;
    std::string m_titleFile;
    bool m_readOnly = false;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_lastListener = 0;
    void Changed();
    std::uint64_t m_openSerial = 0;
    std::vector<std::pair<int, RowsListener>> m_rowsListeners;
    void RowsChanged(const EditCommand* command);
    enum class ReadOnlyReason { None, File, Folder, Asked } m_readOnlyReason = ReadOnlyReason::None;
    std::string m_heldBy;
    LockFile m_hold;
    std::string m_fileIdentity;  // the file's device and inode when it was opened
};
