#pragma once
// The wizard's record of this run: the one the pages load and store, Finish
// and the completion screen work from. The routines below the app take the
// record as an argument; only the windows and the program reach it here.
#include "settings/WizardSettings.h"

WizardSettings& Settings();
