#pragma once
// Player generation: copies the template project "Player Source" of the
// wizard's directory into PlayerDir and edits its project file and its two
// form files to match the wizard's settings, leaving the project for
// CompilePlayer. Also copies the help file and the splash picture into
// TitleDir. Each statement that fails is passed over and generation goes on;
// it reports nothing.
#include <optional>
#include <string>

struct WizardSettings;

void GeneratePlayer(const WizardSettings& s);

// The help file's copy in TitleDir that generation makes: with HasHelp, when
// HelpFileName names a file that exists; nothing otherwise (the player's
// Help Topics menu is hidden then).
std::optional<std::string> HelpFileCopy(const WizardSettings& s);
