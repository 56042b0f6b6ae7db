#pragma once
// The project writer: makes sure the title's project database exists, opens
// it for the rest of the run, resets the template pane colours, stores the
// wizard's settings and the ordering instructions topic and, for a new title,
// installs the page templates and adds the starting content.
//
// Everything after the blank copy runs in one engine transaction: when a step
// fails, nothing of it stays in the project and the message given says which
// step failed and why.
//
// After success the project stays open in p for the completion screen
// and the title build. After a failure it is closed, so that another Finish
// of the same run starts again from the blank copy (a new title) or from the
// file as it was (an existing title). When the project cannot be opened, the
// message is OpenProject's ("Error Opening Project ...") alone.
//
// The ordering instructions topic is the wizard's own: the topic named
// INSTRUCTIONS or the one with the context string Instructions (the Title
// Manager may have renamed either); whichever still matches is replaced.
#include "platform/ui/Outcome.h"

#include <optional>
#include <string>

struct ProjectDatabase;

struct WizardSettings;

Outcome SaveWizardResults(ProjectDatabase& p, const WizardSettings& s);

// The title of a page of an existing title's project that holds the context
// string the ordering instructions topic needs ("Instructions", in any case),
// found before anything is written; nothing when no page holds it, for a new
// title, or when the project cannot be read (the writer reports that).
std::optional<std::string> PageHoldingInstructionsContext(const WizardSettings& s);
