#pragma once
// Finish and the title build change a title as a whole: each holds the
// title's lock file exclusively while it runs (LockFile, LockMode::Exclusive),
// so that a second wizard or build on the same title is told who holds it
// and stops before it changes anything.
#include "engine/LockFile.h"

#include <string>

// Takes hold of the title whose project file is titleFile. Gives false, with
// the holder's description in holder, when another program holds the title;
// a hold this process has already is taken again at once.
bool HoldTitle(LockFile& hold, const std::string& titleFile, std::string* holder);

// "The title E:\Titles\Shop.PXA is in use by Tremlis (user ann, process
// 4242). Nothing has been changed; ..."
std::string TitleInUseText(const std::string& titleFile, const std::string& holder);
