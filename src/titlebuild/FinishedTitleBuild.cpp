/*
 * Planning reads the project twice, its settings and then its media elements, and a failed read
 * becomes a message instead of an exception. Files found outside stay apart from the build options
 * until the second function copies their paths over.
 */
#include "titlebuild/FinishedTitleBuild.h"

#include "platform/RuntimeError.h"
#include "project/ProjectDatabase.h"
#include "project/WizardInfo.h"

namespace {

Outcome Unreadable(const RuntimeError& e)
{
    return Outcome::Failed(std::string("The title was not built: its project cannot be read (") + e.what() + ").",
                           kBuildFailedCaption);
}

}  // namespace

Outcome PlanFinishedTitleBuild(ProjectDatabase& p, const std::string& buildDir, const std::string& titleDir,
                               const std::string& resourcesDir, FinishedTitleBuild& plan)
{
    // A plan used before starts empty, so files let in earlier don't carry over.
    plan = FinishedTitleBuild{};
    plan.Options.resourcesDir = resourcesDir;
    try {
        Recordset& info = p.WizardInfo;
        info.MoveFirst();
        plan.Options.writeToc = info.Fields(kHasTocField).AsBool();
    } catch (const RuntimeError& e) {
        return Unreadable(e);
    }
    try {
        plan.Outside = MediaFromOutside(*p.Db, buildDir, {titleDir, resourcesDir});
    } catch (const RuntimeError& e) {
        return Unreadable(e);
    }
    return {};
}

void LetOutsideFilesIn(FinishedTitleBuild& plan)
{
    // Outside keeps its entries, so a second call would add each path again.
    for (const OutsideFile& file : plan.Outside)
        plan.Options.outsideFiles.push_back(file.Path);
}
