#pragma once
// What Finish will do with the present choices, worked out without writing
// anything: every file it creates, replaces or deletes, the copies it keeps
// of the author's own changes to generated files and, for an existing title,
// the stored choices it changes. Finish carries the plan out; step 5 and a
// dry run show it.
#include "player/PlayerManifest.h"
#include "titlebuild/OutsideFiles.h"

#include <string>
#include <vector>

struct WizardSettings;

struct PlanItem {
    enum Kind { Create, Replace, Delete, Keep, Change } kind;
    std::string path;    // a Windows path (Keep: the copy that will be made)
    std::string detail;  // Keep: the file kept; Change: "<choice>: <old> -> <new>"
    std::string source;  // the file it is a copy of, "" when none
};

struct FinishPlan {
    std::vector<AuthorEdit> keep;  // copied aside before anything is replaced
    std::vector<PlanItem> items;   // in the order Finish works, the copies first
    // The files Finish would copy beside the title that the existing title
    // names (its stored splash screen or help file, not chosen anew in this
    // run) and that lie outside its folder and the installation's
    // resources: Finish asks before it takes them.
    std::vector<OutsideFile> outside;
};

// stored: the choices as the existing title holds them, or nullptr for a new
// title. Reads the player folder and the title's files; writes nothing.
FinishPlan PlanFinish(const WizardSettings& s, const WizardSettings* stored);

// One line of the list, as step 5 and a dry run show it.
std::string PlanLine(const PlanItem& item);
// The line a dry run shows below a copy: "        from <source>"; "" for
// an item that copies nothing.
std::string PlanSourceLine(const PlanItem& item);

inline constexpr const char* kPlanHeading = "What Finish will do";
