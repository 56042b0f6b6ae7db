/*
 * Runs an edit inside one transaction and keeps the row changes it recorded. The first successful
 * Do calls Edit; after that, Do and Undo replay the recorded changes in either direction.
 * Exceptions become failed outcomes that name the edit.
 */
#include "authoring/EditCommand.h"

#include "engine/Dao.h"
#include "project/ProjectDatabase.h"

#include <exception>

namespace {

Outcome EngineFailure(const std::string& what, const std::exception& e)
{
    return Outcome::Failed(what + ": " + e.what(), kTitleManagerCaption);
}

}  // namespace

Outcome EditCommand::Do(ProjectDatabase& p)
{
    if (m_recorded)
        return Replay(p, true);
    try {
        Transaction transaction(DefaultWorkspace());
        ChangeRecorder recorder(*p.Db);
        Outcome outcome = Edit(p, recorder);
        if (!outcome.Ok())
            return outcome;  // rolled back by the transaction
        ChangeSet changes = recorder.Finish();
        transaction.Commit();
        // Kept only once the commit has succeeded, so after a refusal or a failure the next Do
        // calls Edit again instead of replaying changes that were never made.
        m_changes = std::move(changes);
        m_recorded = true;
        return {};
    } catch (const std::exception& e) {
        return EngineFailure("The edit \"" + m_text + "\" was not made", e);
    }
}

Outcome EditCommand::Undo(ProjectDatabase& p)
{
    return Replay(p, false);
}

Outcome EditCommand::Replay(ProjectDatabase& p, bool after)
{
    try {
        Transaction transaction(DefaultWorkspace());
        ApplyChanges(*p.Db, m_changes, after);
        transaction.Commit();
        return {};
    } catch (const std::exception& e) {
        return EngineFailure(std::string(after ? "The edit \"" : "The undo of \"") + m_text + "\" was not made", e);
    }
}
