#pragma once
// How the Title Manager was started, recorded for tests of the programs that
// start it: when PXAUTHOR_RECORD names a host file, that file receives two
// lines (UTF-8, LF): the argument text, then the current directory as Windows
// text. PXAUTHOR_EXIT_AT_ONCE (any value) then asks the program to end with
// status 0 without showing its window.
#include <string>

inline constexpr const char* RecordVariable = "PXAUTHOR_RECORD";
inline constexpr const char* ExitAtOnceVariable = "PXAUTHOR_EXIT_AT_ONCE";

// Writes the record when asked to; a record that cannot be written is reported
// on standard error and otherwise ignored. Gives true when the program should
// end at once.
bool RecordStartIfAsked(const std::string& titleArgument);

// When PXAUTHOR_RELOAD_RECORD names a host file, a running Title Manager
// appends one line to it for each later start it took the title from (the
// title's text as that start gave it), after it has reloaded the title.
inline constexpr const char* ReloadRecordVariable = "PXAUTHOR_RELOAD_RECORD";
void RecordReloadIfAsked(const std::string& titleFile);
