#pragma once
// Start-up: fills WizardSettings from the installation layout, the command
// line and, for a title given there, the title's own project database.

// Gives false when the program was ended (a title made by another wizard, a
// project that cannot be read); the caller then shows no window.
bool InitializeWizard();

// Step 7 of start-up: reloads the player choices of the title at
// Settings().TitleFile. Gives false after it has told the user why it cannot,
// and ended the program.
bool ReloadTitleChoices();
