#pragma once
// PXAuthor.EXE without a window:
//   --import FILE --template NAME [--map MAPFILE] [--key COLUMN] [--sheet NAME]
//            [--dry-run] [--remove-gone] [--save-map MAPFILE] TITLE
//   --build TITLE
// The import's report goes to standard output. Exit status 0: done (every
// row taken); 1: rows refused, or the import or build failed; 2: bad arguments.
#include <iosfwd>
#include <string>
#include <vector>

// True when the arguments ask for a run without a window.
bool IsCommandLineRun(const std::vector<std::string>& args);
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
