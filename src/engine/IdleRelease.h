#pragma once
// A task for the program's event loop, for the engine's read transactions.
// Private to the engine layer.
#include <functional>

// Has the task run once the event loop of the program's main thread has run
// for a moment (a tenth of a second). Gives false, and does nothing, where
// there is no such loop: no application object, or another thread.
bool RunWhenEventLoopRuns(std::function<void()> task);
