#pragma once
// The title a start of PXAuthor.EXE names. The wizard passes the title's path
// unquoted, so a path with blanks arrives as several arguments: they are
// joined again with one blank each, as the title compiler joins them. A host
// path (one that starts with "/") is taken by its Windows name through the
// drive table; a relative Windows path is made full from the current
// directory, so that every start on one file names it the same way.
#include <string>
#include <vector>

// The title file as full Windows text, or "" when no argument was given.
std::string TitleFromArguments(const std::vector<std::string>& arguments);
