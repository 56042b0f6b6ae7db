/*
 * Asks the lock file for an exclusive hold and words the refusal from the holder text a failed
 * attempt gives.
 */
#include "project/TitleHold.h"

bool HoldTitle(LockFile& hold, const std::string& titleFile, std::string* holder)
{
    return hold.TryTake(titleFile, LockMode::Exclusive, holder);
}

std::string TitleInUseText(const std::string& titleFile, const std::string& holder)
{
    return "The title " + titleFile + " is in use by " + holder +
           ". Nothing has been changed; try again once that program has finished with the title.";
}
