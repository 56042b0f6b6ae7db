#pragma once
// Player generation: copies the template project "Player Source" of the
// wizard's directory into PlayerDir and edits its project file and its two
// form files to match the wizard's settings, leaving the project for
// CompilePlayer. Also copies the help file and the splash picture into
// TitleDir. Each statement that fails is passed over and generation goes on.
// An old player executable is left for the compiler to replace.
#include <optional>
#include <string>
#include <vector>

struct WizardSettings;

// Gives the failures of the statements that make the player's files (copying
// the template, reading it, writing the project file, opening and writing
// the form files), each as "<file name> (<reason>)"; empty when the player
// folder holds every file complete.
std::vector<std::string> GeneratePlayer(const WizardSettings& s);

// The help file's copy in TitleDir that generation makes: with HasHelp, when
// HelpFileName names a file that exists; nothing otherwise (the player's
// Help Topics menu is hidden then).
std::optional<std::string> HelpFileCopy(const WizardSettings& s);
