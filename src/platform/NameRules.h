#pragma once
// Rules for names read from a project or a title project file that become
// file names or lines of a text file. Such files come from other authors, so
// a name must never reach outside its folder, name a device, cut a path
// short or add lines of its own.
#include <string>

// Why the name cannot be the name of a file in a folder ("" when it can): it
// holds a path separator ("\" or "/") or a colon, is "." or "..", holds a NUL
// or another control character, or is a reserved device name (CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$, with or without an
// extension, trailing dots and blanks aside). The reason reads after "it".
std::string FileNameFault(const std::string& name);

// Why the text cannot stand on one line of a text file ("" when it can): it
// holds a NUL, a line break or another control character (tab aside).
std::string LineTextFault(const std::string& text);
