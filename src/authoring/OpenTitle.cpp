/*
 * Opens a title's project database, reads its pages, templates and panes, and runs edits on it
 * with undo. Open closes the title before, then checks the file, takes the hold for a writer and
 * opens the project last, so a failure at any step ends with no title open and no hold kept. Do,
 * Undo and Redo first check that the title may be written, then hand the work to m_history, and
 * tell the row listeners before the change listeners. The hold and the project belong together:
 * the project is closed before the hold is released.
 */
#include "authoring/OpenTitle.h"

#include "engine/Dao.h"
#include "platform/FileIdentity.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/RuntimeError.h"
#include "platform/ui/Progress.h"
#include "project/OpenProject.h"
#include "project/TitleHold.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace {

// The reason is the end of the message as it stands, so it brings its own full stop.
Outcome Refusal(const std::string& titleFile, const std::string& why)
{
    return Outcome::Failed("The title " + titleFile + " cannot be opened: " + why, kTitleManagerCaption);
}

// Letter case is ignored: "Shop.pxa" passes as "Shop.PXA" does. Open and BaseName cut off exactly
// these four characters afterwards.
bool EndsWithPxa(const std::string& path)
{
    // Keeps the subtraction below from wrapping round on a shorter path.
    if (path.size() < 4)
        return false;
    std::string ext = path.substr(path.size() - 4);
    // The parameter is unsigned char because toupper is undefined for the negative values a plain
    // char can hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext == ".PXA";
}

// Looks at the file through a database of its own before the project is
// opened: gives the reason it cannot be a project of ours, "" when it can.
std::string ProjectProblem(const std::string& titleFile)
{
    // Declared outside the first try so that the checks in the second can use it. Each case of the
    // catch returns, so db is set from there on.
    std::unique_ptr<Database> db;
    try {
        // Only looked at: a title another program holds is still a project.
        db = DefaultWorkspace().OpenDatabase(titleFile, true);
    } catch (const RuntimeError& e) {
        // The expected failures get words of their own; any other passes on the engine's text.
        switch (e.number()) {
        case ErrDatabaseNotFound: return "the file is not there.";
        case ErrNotADatabase: return "the file is not a Pandrel Author project.";
        case ErrFileInUse: return "another program holds the file.";
        default: return std::string(e.what()) + ".";
        }
    }
    // The open alone does not show that this is a project. An error from these queries becomes a
    // reason too, instead of leaving the function as an exception.
    try {
        Recordset format = db->OpenRecordset("SELECT user_version AS [Format] FROM pragma_user_version", dbOpenSnapshot,
                                             dbForwardOnly);
        // No row counts as format 0.
        const std::int32_t version = format.Eof() ? 0 : format.Fields(0).AsLong();
        format.Close();
        // Only a higher number is refused: with kProjectFormat at 0, a file of format 0 goes on
        // and one of format 1 does not.
        if (version > kProjectFormat)
            return "the project is of a newer format (" + std::to_string(version) +
                   ") than this Pandrel Author can open (" + std::to_string(kProjectFormat) + ").";
        // Collected over the whole loop, so that one message names all the tables that lack.
        std::vector<std::string> missing;
        for (const ProjectTable& table : kProjectTables) {
            Recordset found = db->OpenRecordset("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?",
                                                dbOpenSnapshot, dbForwardOnly, {std::string(table.name)});
            if (found.Eof())
                missing.push_back(table.name);
            found.Close();
        }
        if (!missing.empty()) {
            // With Panes and Topics missing, the text ends: the project has no tables "Panes",
            // "Topics".
            std::string names;
            for (std::size_t i = 0; i < missing.size(); ++i)
                names += (i ? ", \"" : "\"") + missing[i] + "\"";
            return std::string(missing.size() == 1 ? "the project has no table " : "the project has no tables ") + names +
                   ".";
        }
    } catch (const RuntimeError& e) {
        db->Close();
        return "the file is not a Pandrel Author project (" + std::string(e.what()) + ").";
    }
    db->Close();
    return "";
}

// CheckWritableFolder reports by throwing; here any standard exception means no, which makes Open
// go on read-only instead of failing.
bool FolderIsWritable(const std::string& folder)
{
    try {
        CheckWritableFolder(folder);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Holds the title. A program that is letting go of it (the wizard ending
// after it started this one on the title) is given a moment.
bool HoldWhenFree(LockFile& hold, const std::string& titleFile, std::string* holder)
{
    // A steady clock, so that setting the system time does not stretch or cut the wait. At 50 ms a
    // pause this gives about 30 tries at most.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    // The hold is tried before the time is looked at, so a free title is taken at once, without a
    // pause.
    while (!HoldTitle(hold, titleFile, holder)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace

OpenTitle::~OpenTitle()
{
    Close();
}

// Also runs when nothing is open, since Open begins with it. The listeners stay registered and are
// not told; m_titleFile and m_heldBy keep their values.
void OpenTitle::Close()
{
    // Before the release, so that no other writer gets the title while its database is still open
    // here.
    CloseProject(m_project);
    m_hold.Release();
    // The undo steps belong to the project just closed and must not be applied to the next one.
    m_history.Clear();
    m_readOnly = false;
    m_readOnlyReason = ReadOnlyReason::None;
    m_fileIdentity.clear();
}

// The fields that describe the title are set only after the project has opened, and m_openSerial
// counts only the opens that went through.
Outcome OpenTitle::Open(const std::string& titleFile, TitleAccess access)
{
    Close();
    // Close leaves this name alone, so it is cleared here; otherwise a refusal for another reason
    // would still name the last holder.
    m_heldBy.clear();
    if (!EndsWithPxa(titleFile))
        return Refusal(titleFile, "a title's file name ends in \".PXA\".");
    if (!FileExists(titleFile))
        return Refusal(titleFile, "the file is not there.");
    const std::string problem = ProjectProblem(titleFile);
    if (!problem.empty())
        return Refusal(titleFile, problem);
    // The first reason found is the one ReadOnlyNotice explains. A title asked for read-only is
    // not tested for a write-protected file or folder.
    ReadOnlyReason reason = ReadOnlyReason::None;
    if (access == TitleAccess::ReadOnly)
        reason = ReadOnlyReason::Asked;
    else if (IsReadOnlyFile(titleFile))
        reason = ReadOnlyReason::File;
    else if (!FolderIsWritable(DirectoryPart(titleFile)))
        reason = ReadOnlyReason::Folder;
    // Only a writer takes the hold; with any read-only reason the title opens without waiting for
    // another program.
    if (reason == ReadOnlyReason::None) {
        std::string holder;
        if (!HoldWhenFree(m_hold, titleFile, &holder)) {
            // Never left empty here, so that the caller can tell this refusal from the others by
            // HeldBy().
            m_heldBy = holder.empty() ? "another program" : holder;
            return Outcome::Failed("The title " + titleFile + " is open for writing in " + m_heldBy + ".",
                                   kTitleManagerCaption);
        }
    }
    // OpenProject takes the path without its ending: "D:\Titles\Shop.PXA" goes in as
    // "D:\Titles\Shop".
    Outcome opened = OpenProject(m_project, titleFile.substr(0, titleFile.size() - 4), reason != ReadOnlyReason::None);
    // Done before the outcome is looked at, so that the progress display goes away after a failure
    // as well.
    if (CurrentProgressDisplay().IsShown())
        CloseProgress();
    // Whatever was opened so far is closed and the hold given back, or other writers would stay
    // shut out by a title that is not open.
    if (!opened.Ok()) {
        CloseProject(m_project);
        m_hold.Release();
        return opened;
    }
    m_titleFile = titleFile;
    m_readOnly = reason != ReadOnlyReason::None;
    m_readOnlyReason = reason;
    // Taken once at the open; FileIsThere compares the file under this name with it later.
    m_fileIdentity = FileIdentityOf(titleFile);
    // Raised before the listeners are called, so that they already see the new number.
    ++m_openSerial;
    Changed();
    return {};
}

// Compares the file itself and not just its name: another file put under the same name does not
// count as the title. An empty stored identity gives false, so it cannot match another empty one.
bool OpenTitle::FileIsThere() const
{
    return IsOpen() && !m_fileIdentity.empty() && FileIdentityOf(m_titleFile) == m_fileIdentity;
}

std::string OpenTitle::FileGoneText() const
{
    return "The title's file " + m_titleFile +
           " has been removed or renamed by another program while it was open here. Nothing more is written to it; "
           "what the title holds is still here: save it under a name (File > Save Title As...) to go on.";
}

// Asks neither for the file to be there nor for the title to be writable, so a title whose file is
// gone or that is read-only can still be saved. This object stays on the old file, with its hold
// and its undo steps.
Outcome OpenTitle::SaveAs(const std::string& titleFile)
{
    if (!IsOpen())
        return Outcome::Failed("No title is open.", kTitleManagerCaption);
    if (!EndsWithPxa(titleFile))
        return Outcome::Failed("The title cannot be saved as " + titleFile + ": a title's file name ends in \".PXA\".",
                               kTitleManagerCaption);
    // An existing file is refused, not replaced.
    if (FileExists(titleFile))
        return Outcome::Failed("The title cannot be saved as " + titleFile + ": a file of that name is there already.",
                               kTitleManagerCaption);
    try {
        // The whole database as the engine holds it open (its file may be gone).
        m_project.Db->SaveCopyAs(titleFile);
    } catch (const std::exception& e) {
        return Outcome::Failed("The title cannot be saved as " + titleFile + ": " + e.what() + ".", kTitleManagerCaption);
    }
    return {};
}

std::string OpenTitle::ReadOnlyNotice() const
{
    // These words serve ReadOnlyReason::File; the other two reasons replace them.
    const char* why = " cannot be written, so it is open read-only";
    if (m_readOnlyReason == ReadOnlyReason::Folder)
        why = " is in a folder where no file can be made, so it is open read-only";
    else if (m_readOnlyReason == ReadOnlyReason::Asked)
        why = " is open read-only, as asked";
    return "The title " + m_titleFile + why + ": you can look at its pages but not change them.";
}

std::string OpenTitle::BaseName() const
{
    std::string name = FileNamePart(m_titleFile);
    // The test also keeps the resize from going below zero on a name shorter than four characters.
    if (EndsWithPxa(name))
        name.resize(name.size() - 4);
    return name;
}

namespace {

// ReadPage takes these columns by position, 0 to 6, so a change of their order or number must be
// made there as well.
constexpr const char* kPageColumns =
    "[Page ID], [Context String], [Title], [Template ID], [Is Home Page], [Browse Group ID], [Browse Group Position]";

// A Null becomes "" here and 0 in LongOr, the defaults of PageEntry.
std::string TextOr(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }
std::int32_t LongOr(const Variant& v) { return v.IsNull() ? 0 : v.AsLong(); }

// A row of kPageColumns, each field read once.
PageEntry ReadPage(const Recordset& rs)
{
    PageEntry e;
    e.PageId = rs.Fields(0).AsLong();
    e.ContextString = TextOr(rs.Fields(1).Value());
    e.Title = TextOr(rs.Fields(2).Value());
    e.TemplateId = LongOr(rs.Fields(3).Value());
    e.IsHomePage = rs.Fields(4).AsBool();
    e.BrowseGroupId = LongOr(rs.Fields(5).Value());
    e.BrowseGroupPosition = LongOr(rs.Fields(6).Value());
    return e;
}

}  // namespace

// Reads the table anew at each call. A title must be open, as m_project.Db is used without a test;
// this goes for Page, Templates and Panes too.
std::vector<PageEntry> OpenTitle::Pages()
{
    std::vector<PageEntry> pages;
    Recordset rs = m_project.Db->OpenRecordset(std::string("SELECT ") + kPageColumns + " FROM [" + kPageInstancesTable +
                                                   "] ORDER BY [Page ID]",
                                               dbOpenSnapshot, dbForwardOnly);
    for (; !rs.Eof(); rs.MoveNext())
        pages.push_back(ReadPage(rs));
    rs.Close();
    return pages;
}

std::optional<PageEntry> OpenTitle::Page(std::int32_t pageId)
{
    Recordset rs = m_project.Db->OpenRecordset(std::string("SELECT ") + kPageColumns + " FROM [" + kPageInstancesTable +
                                                   "] WHERE [Page ID] = ?",
                                               dbOpenSnapshot, dbForwardOnly, {pageId});
    std::optional<PageEntry> page;
    if (!rs.Eof())
        page = ReadPage(rs);
    rs.Close();
    return page;
}

// The panes are counted in subqueries, so a template without panes is still listed, with 0 and 0.
// Joining [Template Panes] for both types would multiply them: 2 text and 3 picture panes would
// count as 6.
std::vector<TemplateEntry> OpenTitle::Templates()
{
    std::vector<TemplateEntry> templates;
    Recordset rs = m_project.Db->OpenRecordset(
        "SELECT t.[Template ID] AS [ID], t.[Name] AS [Name], "
        "(SELECT Count(*) FROM [Template Panes] AS tp WHERE tp.[Template ID] = t.[Template ID] AND tp.[Type] = 1) AS [Text], "
        "(SELECT Count(*) FROM [Template Panes] AS tp WHERE tp.[Template ID] = t.[Template ID] AND tp.[Type] = 2) AS [Pictures] "
        "FROM [Templates] AS t ORDER BY t.[Template ID]",
        dbOpenSnapshot, dbForwardOnly);
    for (; !rs.Eof(); rs.MoveNext()) {
        TemplateEntry e;
        e.TemplateId = rs.Fields("ID").AsLong();
        e.Name = rs.Fields("Name").IsNull() ? "" : rs.Fields("Name").AsString();
        e.TextPanes = rs.Fields("Text").AsLong();
        e.PicturePanes = rs.Fields("Pictures").AsLong();
        templates.push_back(std::move(e));
    }
    rs.Close();
    return templates;
}

// The LEFT JOIN keeps the panes that have no topic, such as pictures; their text comes as Null and
// is given as "".
std::vector<PaneEntry> OpenTitle::Panes(std::int32_t pageId)
{
    std::vector<PaneEntry> panes;
    Recordset rs = m_project.Db->OpenRecordset(
        "SELECT pa.[Page Index] AS [Index], pa.[Pane Type] AS [Type], pa.[Name] AS [Name], pa.[Topic ID] AS [Topic], "
        "t.[Text] AS [Text] FROM [Panes] AS pa LEFT JOIN [Topics] AS t ON t.[Topic ID] = pa.[Topic ID] "
        "WHERE pa.[Page ID] = ? ORDER BY pa.[Page Index]",
        dbOpenSnapshot, dbForwardOnly, {pageId});
    for (; !rs.Eof(); rs.MoveNext()) {
        PaneEntry e;
        e.PageIndex = rs.Fields("Index").IsNull() ? 0 : rs.Fields("Index").AsLong();
        e.PaneType = rs.Fields("Type").IsNull() ? 0 : rs.Fields("Type").AsLong();
        e.Name = rs.Fields("Name").IsNull() ? "" : rs.Fields("Name").AsString();
        e.TopicId = rs.Fields("Topic").IsNull() ? 0 : rs.Fields("Topic").AsLong();
        e.TopicText = rs.Fields("Text").IsNull() ? "" : rs.Fields("Text").AsString();
        panes.push_back(std::move(e));
    }
    rs.Close();
    return panes;
}

// Takes over the command. When one of the three checks refuses, the command is dropped and the
// history is not touched.
Outcome OpenTitle::Do(std::unique_ptr<EditCommand> command)
{
    if (!IsOpen())
        return Outcome::Failed("No title is open.", kTitleManagerCaption);
    if (m_readOnly)
        return Outcome::Failed(ReadOnlyNotice(), kTitleManagerCaption);
    if (!FileIsThere())
        return Outcome::Failed(FileGoneText(), kTitleManagerCaption);
    const std::size_t before = m_history.Index();
    // Only compared after Push, never followed, so it does not matter whether that command still
    // exists then.
    const EditCommand* latest = m_history.Latest();
    Outcome done = m_history.Push(m_project, std::move(command));
    // A new latest command is enough for the row listeners, whatever the outcome; the change
    // listeners also need success and a moved index.
    if (m_history.Latest() != latest)
        RowsChanged(m_history.Latest());
    if (done.Ok() && m_history.Index() != before)
        Changed();
    return done;
}

// Both kinds of listener draw from one counter, so a number is not given twice across the two
// lists. The first is 1.
int OpenTitle::AddChangeListener(std::function<void()> listener)
{
    m_listeners.emplace_back(++m_lastListener, std::move(listener));
    return m_lastListener;
}

// A number that is not in the list removes nothing.
void OpenTitle::RemoveChangeListener(int id)
{
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

int OpenTitle::AddRowsListener(RowsListener listener)
{
    m_rowsListeners.emplace_back(++m_lastListener, std::move(listener));
    return m_lastListener;
}

void OpenTitle::RemoveRowsListener(int id)
{
    std::erase_if(m_rowsListeners, [id](const auto& entry) { return entry.first == id; });
}

// A null command, as from an empty history, tells nobody.
void OpenTitle::RowsChanged(const EditCommand* command)
{
    if (!command)
        return;
    // A copy, for the same reason as in Changed.
    const auto listeners = m_rowsListeners;
    for (const auto& entry : listeners)
        entry.second(command->Changes());
}

void OpenTitle::Changed()
{
    // A copy: a listener may add or remove one meanwhile.
    const auto listeners = m_listeners;
    // Because of the copy, a listener removed during this round may still be called in it, and one
    // added waits for the next.
    for (const auto& entry : listeners)
        entry.second();
}

// With no title or a read-only one this does nothing and reports no failure, unlike Do.
Outcome OpenTitle::Undo()
{
    if (!IsOpen() || m_readOnly)
        return {};
    if (!FileIsThere())
        return Outcome::Failed(FileGoneText(), kTitleManagerCaption);
    const std::size_t before = m_history.Index();
    // Taken before the undo, as Latest names an earlier command afterwards. RowsChanged reads it
    // after the undo, so the history must keep undone commands, which Redo needs as well.
    const EditCommand* undone = m_history.Latest();
    Outcome done = m_history.Undo(m_project);
    // The moved index decides, not the outcome, so the listeners hear of each step that was really
    // taken back.
    if (m_history.Index() != before) {
        RowsChanged(undone);
        Changed();
    }
    return done;
}

Outcome OpenTitle::Redo()
{
    if (!IsOpen() || m_readOnly)
        return {};
    if (!FileIsThere())
        return Outcome::Failed(FileGoneText(), kTitleManagerCaption);
    const std::size_t before = m_history.Index();
    Outcome done = m_history.Redo(m_project);
    if (m_history.Index() != before) {
        // Read after the redo, when the latest command is the one just done again; Undo has to ask
        // beforehand.
        RowsChanged(m_history.Latest());
        Changed();
    }
    return done;
}
