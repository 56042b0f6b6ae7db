#pragma once
// The work behind Finish, callable without windows: the player generated and
// compiled, the choices and starting content written into the project, and
// the hand-over to the Title Manager.

// BuildDir = TitleDir, GeneratePlayer, CompilePlayer, SaveWizardResults.
// An existing title with a page that holds the context string of the
// ordering instructions topic is refused (with the page's title) before
// anything is written. The project is written also when the compile failed.
// Gives true when all of it was done; otherwise the user has been told what
// failed.
bool BuildPlayerAndProject();

// Changes to AuthorRootDir and starts "PXAuthor.EXE " + TitleFile (unquoted)
// in a normal window, without waiting. Gives false after telling the user
// when the Title Manager cannot be started.
bool StartTitleManager();

