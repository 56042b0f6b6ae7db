/*
 * Runs edits and moves an index along the list of kept ones, leaving it in place when a command
 * fails.
 */
#include "authoring/UndoStack.h"

Outcome UndoStack::Push(ProjectDatabase& p, std::unique_ptr<EditCommand> command)
{
    Outcome outcome = command->Do(p);
    if (!outcome.Ok() || !command->ChangedAnything())
        return outcome;
    // Undone edits go only now that the new one has worked: with 5 kept and the index at 3, the
    // last two are dropped and the new edit becomes the fourth.
    m_commands.resize(m_index);
    m_commands.push_back(std::move(command));
    m_index = m_commands.size();
    return outcome;
}

Outcome UndoStack::Undo(ProjectDatabase& p)
{
    if (!CanUndo())
        return {};
    Outcome outcome = m_commands[m_index - 1]->Undo(p);
    if (outcome.Ok())
        --m_index;
    return outcome;
}

Outcome UndoStack::Redo(ProjectDatabase& p)
{
    if (!CanRedo())
        return {};
    Outcome outcome = m_commands[m_index]->Do(p);
    if (outcome.Ok())
        ++m_index;
    return outcome;
}

std::string UndoStack::UndoText() const
{
    return CanUndo() ? m_commands[m_index - 1]->Text() : std::string();
}

std::string UndoStack::RedoText() const
{
    return CanRedo() ? m_commands[m_index]->Text() : std::string();
}

void UndoStack::Clear()
{
    m_commands.clear();
    m_index = 0;
}
