#pragma once
// The full build of a finished title, as the completion screen and the Title
// Manager run it: BuildTitle into the title's build folder with Has TOC of
// the project's first Wizard Info row, and the files the project names from
// outside the title let in only when the author says so.
#include "titlebuild/BuildTitle.h"
#include "titlebuild/OutsideFiles.h"
#include "platform/ui/Outcome.h"

#include <string>
#include <vector>

struct ProjectDatabase;

struct FinishedTitleBuild {
    BuildOptions Options;
    // Files from outside the title's folder and the installation's resources:
    // the author is asked (OutsideFilesQuestion) and, on Yes, they go into
    // Options.outsideFiles (LetOutsideFilesIn).
    std::vector<OutsideFile> Outside;
};

// Reads what the build needs from the project. Fails, with the message to
// show, when the project cannot be read.
Outcome PlanFinishedTitleBuild(ProjectDatabase& p, const std::string& buildDir, const std::string& titleDir,
                               const std::string& resourcesDir, FinishedTitleBuild& plan);

void LetOutsideFilesIn(FinishedTitleBuild& plan);
