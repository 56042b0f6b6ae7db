/*
 * Checks and completes the path of a title, then commits it. The text functions change nothing
 * outside: IsValidTitleName judges the name, CompleteTitleExtension and CompleteTitleLocation fill
 * it in. CommitTitleFile has the effects: it goes to OverwriteProject when the file exists and to
 * NewProject when it does not, and both put the path into the shared settings through
 * SetTitleFile. The outcome tells the caller whether the path was accepted, the dialog should stay
 * open or the program is ending.
 */
#include "pages/TitleName.h"

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "settings/ResourceFiles.h"
#include "settings/TitlePaths.h"
#include "platform/ui/UiService.h"
#include "settings/WizardSettings.h"

namespace {

void SetTitleFile(const std::string& path)
{
    Settings().TitleFile = path;
    // Derived at once, as both callers go on to read PlayerExe for the new title.
    DeriveTitlePaths(Settings());
}

TitleNameOutcome OverwriteProject(const std::string& path)
{
    if (MsgBox("File already exists. Overwrite with new project?", "Overwrite Existing Project", MsgButtons::YesNo) ==
        MsgResult::No)
        return TitleNameOutcome::StayOpen;
    try {
        const std::string& resources = Settings().ResourcesDir;
        CopyFile(resources + kBlankProjectFile, path);
        CopyFile(resources + kBlankLockFile, TitleBasePath(path) + ".LDB");
        // Set after both copies, so a failed copy leaves the former TitleFile in place.
        SetTitleFile(path);
        if (FileExists(Settings().PlayerExe))
            DeleteFile(Settings().PlayerExe);
    } catch (const std::exception&) {
        MsgBox("An error occurred when trying to overwrite the existing file. It may be marked as read-only. Please "
               "check the file properties or delete the file and rerun the wizard.",
               "Overwrite Failure");
        EndProgram(1);
        return TitleNameOutcome::Ended;
    }
    return TitleNameOutcome::Accepted;
}

TitleNameOutcome NewProject(const std::string& path)
{
    const std::string directory = DirectoryPart(path);
    try {
        // Entering the directory is the test that it can be used; on success it stays the current
        // one.
        ChangeDriveAndDir(directory);
    } catch (const RuntimeError& e) {
        if (e.number() == ErrPathNotFound) {
            // The directory is made at Finish, with the player's folder.
            if (MsgBox("Directory " + directory + " does not exist. Create now ?", "Create Directory",
                       MsgButtons::YesNo) == MsgResult::No)
                return TitleNameOutcome::StayOpen;
        } else if (e.number() == ErrDeviceUnavailable) {
            MsgBox("Please enter a valid drive.", "Drive error");
            return TitleNameOutcome::StayOpen;
        } else {
            MsgBox("Please enter a valid file name.", "File name error");
            return TitleNameOutcome::StayOpen;
        }
    } catch (const std::exception&) {
        MsgBox("Please enter a valid file name.", "File name error");
        return TitleNameOutcome::StayOpen;
    }
    // Every refusal has returned by now, so StayOpen leaves the settings as they were.
    SetTitleFile(path);
    // An old player of that name would be taken for the new one; when it
    // cannot be deleted the wizard goes on, as Finish replaces it.
    try {
        if (FileExists(Settings().PlayerExe))
            DeleteFile(Settings().PlayerExe);
    } catch (const std::exception&) {
    }
    return TitleNameOutcome::Accepted;
}

}  // namespace

bool IsValidTitleName(const std::string& text)
{
    if (text.empty() || Utf8CharacterCount(text) > 250)
        return false;
    if (text.find(":.") != std::string::npos || text.find("\\.") != std::string::npos)
        return false;
    if (text[0] == '.')
        return false;
    if (text.find("\\\\") != std::string::npos || text.find('/') != std::string::npos)
        return false;
    // A colon is refused from the third character on: "C:\a" passes, "ab:c" does not.
    if (text.size() > 2 && text.find(':', 2) != std::string::npos)
        return false;
    return text.find_first_of("*?><|\"") == std::string::npos;
}

bool IsRefusedTitleKey(char32_t c)
{
    return c == U'/' || c == U'*' || c == U'?' || c == U'<' || c == U'>' || c == U'|' || c == U'"';
}

std::string CompleteTitleExtension(const std::string& text)
{
    const std::string name = FileNamePart(text);
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return text + ".PXA";
    // Keeps the text up to and including the first dot of the name. "C:\T\My.old.txt" has 15
    // characters, 10 of them the name with its dot at index 2, so 8 are kept and the result is
    // "C:\T\My.PXA".
    return text.substr(0, text.size() - name.size() + dot + 1) + "PXA";
}

std::string CompleteTitleLocation(const std::string& text, const std::string& authorRootDir)
{
    // A drive or a leading backslash marks a path that is kept as it is; "Demo.PXA" goes under
    // authorRootDir.
    if ((!text.empty() && text[0] == '\\') || (text.size() >= 2 && text[1] == ':'))
        return text;
    return authorRootDir + "\\" + text;
}

TitleNameOutcome CommitTitleFile(const std::string& path)
{
    return FileExists(path) ? OverwriteProject(path) : NewProject(path);
}
