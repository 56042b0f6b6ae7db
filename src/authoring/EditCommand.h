#pragma once
// One edit of the open title, as a command that does and undoes itself, each
// time in one engine transaction. The first Do runs the edit itself and
// records the rows it changed (RowChanges.h); later Do and every Undo write
// the recorded rows back, so redo gives the same IDs and undo puts back
// exactly the rows that were there.
#include "authoring/RowChanges.h"
#include "platform/ui/Outcome.h"

#include <string>

struct ProjectDatabase;

// The caption of the Title Manager's messages.
inline constexpr const char* kTitleManagerCaption = "Pandrel Author";

class EditCommand {
public:
    virtual ~EditCommand() = default;
    EditCommand(const EditCommand&) = delete;
    EditCommand& operator=(const EditCommand&) = delete;

    // What the edit does, for the Undo and Redo menu items ("New Page").
    const std::string& Text() const { return m_text; }
    // Does (or redoes) the edit and commits it. On a refusal or a failure
    // nothing of it stays in the project and the message says why.
    Outcome Do(ProjectDatabase& p);
    // Undoes a done edit and commits; on a failure the edit stays done.
    Outcome Undo(ProjectDatabase& p);
    // Whether the first Do changed any row (an edit that changes nothing is
    // not kept for undo).
    bool ChangedAnything() const { return !m_changes.Empty(); }
    const ChangeSet& Changes() const { return m_changes; }

protected:
    explicit EditCommand(std::string text) : m_text(std::move(text)) {}
    // The edit itself: names on the recorder the rows it may change before
    // changing them, then changes them. A refusal is a failed outcome (the
    // transaction is rolled back); engine errors may raise.
    virtual Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) = 0;

private:
    Outcome Replay(ProjectDatabase& p, bool after);
    std::string m_text;
    bool m_recorded = false;
    ChangeSet m_changes;
};
