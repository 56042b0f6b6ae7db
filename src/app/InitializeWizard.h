#pragma once
// Start-up: fills WizardSettings from the installation layout, the command
// line and, for a title given there, the title's own project database.

struct WizardSettings;

// Gives false when the program was ended (a title made by another wizard, a
// project that cannot be read); the caller then shows no window.
bool InitializeWizard(WizardSettings& s);

// Step 7 of start-up: reloads the player choices and the ordering instructions
// of the title at s.TitleFile from its project database; a Null field
// gives the choice's new-title value, a title without an "Instructions" topic
// empty instructions. Gives false after ending the program: with status 0
// after the "Wizard Mismatch" message for a title another wizard made, with
// status 1 after a "Catalog Wizard" message naming the file and the reason
// when the file is missing, is no project database or has no Wizard Info record.
bool ReloadTitleChoices(WizardSettings& s);

// The choices as the title given on the command line stored them, taken when
// start-up reloaded them (before any page changed them).
const WizardSettings& StoredChoices();
