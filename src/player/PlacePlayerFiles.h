#pragma once
// Finish's player generation, made so that a kill, a full disk or a failing
// statement at any moment leaves a usable player folder: generation writes
// into a hidden folder inside PlayerDir; only when every file there is
// complete are they recorded as the wizard's own (a pending manifest beside
// the manifest), moved over the old ones one by one, and the pending manifest
// made the manifest. A later Finish takes a file that matches either
// manifest for the wizard's own, so that a Finish cut short between two moves
// keeps no copy of the wizard's own files as the author's. The player
// executable itself is left to the compiler, which replaces it only once the
// new one is whole.
#include "platform/ui/Outcome.h"

struct WizardSettings;

// The hidden folder of PlayerDir that generation writes into.
inline constexpr const char* kGenerationFolder = ".Generating";

// Generates the player's files (GeneratePlayer) and puts them in place as
// above. Fails, with the caption of a player that was not built and the
// files and reasons, when a file could not be made or moved; the player
// folder then holds the files from before (or, for a move that failed part
// way, each file either from before or new, all of them recorded).
Outcome PlacePlayerFiles(const WizardSettings& s);
