/*
 * Derives a title's folder and file paths from TitleFile by text alone; SplashPicturePath reads
 * the TitleDir that DeriveTitlePaths sets, so it relies on that call.
 */
#include "settings/TitlePaths.h"

#include "platform/PathHelpers.h"
#include "settings/WizardSettings.h"

std::string TitleBasePath(const std::string& titleFile)
{
    const std::string name = FileNamePart(titleFile);
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return titleFile;
    // The cut is at the first dot of the name, and dots in folders don't count: C:\a.b\My.v2.PXA
    // gives C:\a.b\My.
    return titleFile.substr(0, titleFile.size() - name.size() + dot);
}

std::string TitleBaseName(const std::string& titleFile) { return FileNamePart(TitleBasePath(titleFile)); }

std::string TitleFileFromArgument(const std::string& argument)
{
    // A dot anywhere in the name counts as an extension: My becomes My.PXA, but My.v2 stays.
    if (FileNamePart(argument).find('.') == std::string::npos)
        return argument + ".PXA";
    return argument;
}

void DeriveTitlePaths(WizardSettings& s)
{
    const std::string base = TitleBaseName(s.TitleFile);
    s.TitleDir = DirectoryPart(s.TitleFile);
    s.PlayerDir = s.TitleDir + "\\" + base + " Player";
    s.PlayerProjectBase = s.PlayerDir + "\\" + base;
    s.PlayerExe = s.TitleDir + "\\" + base + ".exe";
}

std::string SplashPicturePath(const WizardSettings& s) { return s.TitleDir + "\\" + TitleBaseName(s.TitleFile) + ".BMP"; }
