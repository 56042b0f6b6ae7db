#pragma once
// Failures of the database engine layer: every one is a RuntimeError carrying
// one of the engine's numbers of RuntimeError.h (3000 and up) and a text;
// failures of SQLite itself carry SQLite's own message.
#include "platform/RuntimeError.h"

#include <string>

// Throws RuntimeError(number, text).
[[noreturn]] void RaiseDaoError(int number, const std::string& text);
