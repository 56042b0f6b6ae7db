#pragma once
// Page templates of a new title, from the wizard's configuration file.
#include "project/TemplateDefinitions.h"

#include <cstdint>

struct ProjectDatabase;

struct WizardSettings;

// Reads every template definition of s.WizardDir + "\Tremlis.cfg" and creates
// each in the open project, in file order. Raises RuntimeError for a missing
// or short file (the file's reader names it and the missing value) and for
// engine failures; templates created before a failure stay in the project.
void InstallTemplates(ProjectDatabase& p, const WizardSettings& s);

// Adds one Templates row (Panes = the number of pane definitions) and one
// Template Panes row per pane, in order, through the open project's cursors;
// gives the Template ID. The Templates cursor's current row is the new one.
std::int32_t CreateTemplate(ProjectDatabase& p, const TemplateDef& definition);
