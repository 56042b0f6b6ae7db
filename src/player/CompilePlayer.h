#pragma once
// Player compilation: runs the player compiler on the generated project in
// PlayerDir and waits for it. The compiler writes the executable that the
// project's ExeName32 line names (PlayerExe).
#include "platform/ui/Outcome.h"

#include <string>

struct WizardSettings;

// Compiles PlayerProjectBase with PlayerDir as the current directory, then
// makes the directory current again that was current before. Succeeds when
// the compiler ended with exit status 0 and wrote PlayerExe. Otherwise the
// message says what failed (no compiler registered, the player folder or the
// compiler not usable, the compiler's exit status or the signal that stopped
// it, with its log or, without one, a full disk; no executable written) and
// whether the player from before is kept.
Outcome CompilePlayer(const WizardSettings& s);

// The full path of "vb32.exe" as the authoring library has it registered;
// "" when it is not registered.
std::string FindCompilerPath();

// The caption of the messages that say why the player was not built.
inline constexpr const char* kCompileFailedCaption = "Title Player Not Built";
