#pragma once
// The project writer: makes sure the title's project database exists, opens
// it for the rest of the run, resets the template pane colours, stores the
// wizard's settings and the ordering instructions topic and, for a new title,
// installs the page templates and adds the starting content.
//
// Everything after the blank copy runs in one engine transaction: when a step
// fails, nothing of it stays in the project, the user is told which step
// failed and why, and false is given.
bool SaveWizardResults();
