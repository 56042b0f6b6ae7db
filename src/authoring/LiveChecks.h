#pragma once
// Checks kept up with the author's edits: the rows the checks read are kept
// in memory, and after an edit (or its undo or redo) only the rows it
// changed are read again, only the texts it changed are read through, and
// only the files of the pictures it changed are looked for; the findings
// follow by the same rules, numbers and messages as CheckTitle's, finding
// for finding. An edit of a table whose rows are not kept, or a change of
// unknown scope (another program, a title opened again), takes a full check.
#include "authoring/Checks.h"
#include "authoring/RowChanges.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ProjectDatabase;

class LiveChecks {
public:
    LiveChecks();
    ~LiveChecks();
    LiveChecks(const LiveChecks&) = delete;
    LiveChecks& operator=(const LiveChecks&) = delete;

    // Reads every row the checks need and checks the title whole.
    const std::vector<CheckFinding>& CheckAll(ProjectDatabase& p, const std::string& titleFolder);
    // After an edit, undo or redo that changed these rows (the images of
    // either side: the rows are read again as the project has them now).
    // Without a check before, or for another title folder, a full check.
    const std::vector<CheckFinding>& Update(ProjectDatabase& p, const std::string& titleFolder, const ChangeSet& changes);
    // The next Update checks the title whole.
    void Forget();
    const std::vector<CheckFinding>& Findings() const { return m_findings; }

    struct Rows;

private:
    void Evaluate();
    std::unique_ptr<Rows> m_rows;
    std::string m_folder;
    bool m_loaded = false;
    std::vector<CheckFinding> m_findings;
};
