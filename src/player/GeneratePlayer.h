#pragma once
// Player generation: copies the template project "Player Source" of the
// wizard's directory into PlayerDir and edits its project file and its two
// form files to match the wizard's settings, leaving the project for
// CompilePlayer. Also copies the help file and the splash picture into
// TitleDir. Each statement that fails is passed over and generation goes on;
// it reports nothing.
struct WizardSettings;

void GeneratePlayer(const WizardSettings& s);
