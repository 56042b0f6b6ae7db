#pragma once
// The work behind Finish, callable without windows: the player generated and
// compiled, the choices and starting content written into the project, and
// the hand-over to the Title Manager.
#include "app/FinishPlan.h"
#include "player/PlayerManifest.h"

#include <vector>

struct ProjectDatabase;
struct WizardSettings;

// The project that Finish writes: open from Finish until the program ends,
// for the completion screen and the title build.
ProjectDatabase& FinishedProject();

// Carries out the plan (PlanFinish, made from the present choices just
// before): BuildDir = TitleDir, the plan's copies of the author's edits,
// GeneratePlayer, CompilePlayer, SaveWizardResults.
// An existing title with a page that holds the context string of the
// ordering instructions topic is refused (with the page's title) before
// anything is written; so is a plan with files from outside the title
// (plan.outside) that the author, asked (kOutsideFilesCaption, Yes or No),
// does not let in. The project is written also when the compile failed.
// Generated player files the author has changed since the last Finish are
// first kept as "<name>.mine" (named in kept), as the plan names them; the
// files generated are then recorded in the player folder's manifest.
// Gives true when all of it was done; otherwise the user has been told what
// failed.
bool BuildPlayerAndProject(ProjectDatabase& p, WizardSettings& s, const FinishPlan& plan,
                           std::vector<AuthorEdit>* kept = nullptr);

// Changes to AuthorRootDir and starts "PXAuthor.EXE " + TitleFile (as one
// argument: quoted when it holds a blank; the Title Manager still joins the
// unquoted form's parts)
// in a normal window, without waiting. Gives false after telling the user
// when the Title Manager cannot be started.
bool StartTitleManager(const WizardSettings& s);

