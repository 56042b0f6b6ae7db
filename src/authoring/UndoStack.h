#pragma once
// The edits of a session, for undo and redo without limit: done edits below
// the index, undone ones above it until a new edit drops them.
#include "authoring/EditCommand.h"

#include <cstddef>
#include <memory>
#include <vector>

class UndoStack {
public:
    // Does the edit; when it worked and changed rows, keeps it as the latest
    // (the undone edits above go). Gives the edit's outcome.
    Outcome Push(ProjectDatabase& p, std::unique_ptr<EditCommand> command);
    Outcome Undo(ProjectDatabase& p);
    Outcome Redo(ProjectDatabase& p);
    bool CanUndo() const { return m_index > 0; }
    bool CanRedo() const { return m_index < m_commands.size(); }
    // The texts of the edit that Undo and Redo would take ("" when none).
    std::string UndoText() const;
    std::string RedoText() const;
    std::size_t Count() const { return m_commands.size(); }
    std::size_t Index() const { return m_index; }
    // The latest done edit, or null.
    const EditCommand* Latest() const { return m_index > 0 ? m_commands[m_index - 1].get() : nullptr; }
    void Clear();

private:
    std::vector<std::unique_ptr<EditCommand>> m_commands;
    std::size_t m_index = 0;
};
