#pragma once
// What the running program knows of itself: its own directory and executable
// name (as Windows text), its command-line text, and ending it at once.
#include <functional>
#include <string>

// Takes the identity from the running executable and the command line from argv.
void InitProgramInfo(int argc, char** argv);
// The directory of the program's executable, e.g. "Z:\opt\pandrel\Wizards\Catalog".
std::string ProgramDirectory();
// The executable's file name without directory and extension ("Tremlis").
std::string ProgramExeName();
// The argument text: everything after the program name, taken whole.
std::string CommandLineText();
// Tests give the program another place, name or argument text.
void SetProgramIdentity(const std::string& directory, const std::string& exeName);
void SetCommandLineText(const std::string& text);

// Ends the program at once with the status. Tests install a handler that
// records the call instead; the caller returns right after EndProgram.
using EndProgramHandler = std::function<void(int status)>;
void SetEndProgramHandler(EndProgramHandler handler);
void EndProgram(int status);
