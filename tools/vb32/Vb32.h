#pragma once
// The player compiler: "vb32.exe /make <project>" reads <project>.VBP and the
// files it lists, checks them, and writes the executable that its ExeName32
// line names: a copy of the player runtime with the compiled layout appended
// (PlayerPayload.h). What it finds wrong goes, one finding a line, to the log
// <project>.log beside the project (Windows-1252, CR LF), and the exit status
// is 1. A log from an earlier run is removed first.
#include "ProjectFile.h"

#include <string>
#include <vector>

// Runs the compiler on its arguments (without the program name); gives the
// exit status: 0 built, 1 findings, 2 a command line it does not understand.
int RunVb32(const std::vector<std::string>& arguments, const std::string& runtimeHostPath);

// Compiles the project (a Windows path, ".VBP" optional); true when the
// executable was written. Does not write the log.
bool MakePlayer(const std::string& project, const std::string& runtimeHostPath, std::vector<Finding>& findings);

// The Windows path of the project file and of the log for a /make argument.
std::string ProjectFilePath(const std::string& project);
std::string LogFilePath(const std::string& project);
