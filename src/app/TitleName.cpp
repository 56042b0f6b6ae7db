/*
 * Turns a typed title name into a full project file path and carries out OK on it. The name rules
 * work on the text alone, while picking the folder for a bare name probes the disk.
 * CommitTitleFile then takes one of two ways, depending on whether the file exists. Both make
 * their refusing checks before WizardSettings is touched, show the reason in a message box and
 * answer with a TitleNameOutcome. In both, the settings are updated before an old player is
 * deleted, because PlayerExe is derived from TitleFile.
 */
#include "app/WizardRecord.h"
#include "app/TitleName.h"

#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "platform/RuntimeError.h"
#include "platform/UserFolders.h"
#include "platform/WinPath.h"
#include "player/PlayerTemplate.h"
#include "project/TitleHold.h"
#include "settings/ResourceFiles.h"
#include "settings/TitlePaths.h"
#include "platform/ui/UiService.h"
#include "settings/WizardSettings.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// TitleFile and the paths derived from it must change together. Setting the field alone would
// leave PlayerExe and the others pointing at the previous title.
void SetTitleFile(WizardSettings& s, const std::string& path)
{
    s.TitleFile = path;
    DeriveTitlePaths(s);
}

// Where Finish will write, checked before the dialog lets the title name go:
// the title folder must be writable (or creatable), and the longest path
// Finish makes there (the player's folder and files, the executable) must be
// usable. Each refusal names the folder and the reason; the dialog stays open.
struct Refusal {
    std::string text;
    std::string caption;
};

// No exception from CheckWritableFolder means no refusal. The probe runs on tried while the
// message names folder, so for a folder still to be made the user reads the name that was asked
// for, not the ancestor that was tested. Only RuntimeError becomes a refusal; another exception
// goes on to the caller.
std::optional<Refusal> RefuseUnwritable(const std::string& folder, const std::string& tried)
{
    try {
        CheckWritableFolder(tried);
        return std::nullopt;
    } catch (const RuntimeError& e) {
        if (e.number() == ErrPermissionDenied)
            return Refusal{"The folder " + folder + " cannot be written: permission denied. Please choose a folder "
                           "you may write.",
                           "Folder not writable"};
        return Refusal{"The folder " + folder + " cannot be written: " + e.what() + ". Please choose another folder.",
                       "Folder not writable"};
    }
}

// The folder of a new project, which need not exist yet.
std::optional<Refusal> RefuseFolder(const std::string& folder)
{
    // A non-empty result names a file standing where this path needs a folder, so making the
    // folder could not succeed.
    const std::string file = FileInFolderPath(folder);
    if (!file.empty())
        return Refusal{"The folder " + folder + " cannot be made: " + file + " is a file, not a folder. Please "
                       "enter a valid file name.",
                       "File name error"};
    // The folder itself may be missing, so its nearest existing ancestor is probed. For E:\A\B
    // with only E:\A present, E:\A decides whether B can be made.
    const std::string existing = NearestExistingFolder(folder);
    if (existing.empty())
        return std::nullopt;  // the drive's own checks speak for it
    return RefuseUnwritable(folder, existing);
}

// The paths Finish writes for the title, longest first.
std::optional<Refusal> RefuseLongPaths(const WizardSettings& s, const std::string& path)
{
    // The paths are derived on a copy, so a name that ends up refused leaves the caller's settings
    // as they were.
    WizardSettings title = s;
    title.TitleFile = path;
    DeriveTitlePaths(title);
    std::vector<std::string> written{title.PlayerExe, title.PlayerProjectBase + ".VBP",
                                     SplashPicturePath(title)};
    try {
        // The names come from the wizard's own source folder but are measured under the new
        // title's PlayerDir. If the listing fails, the paths gathered so far are still checked.
        for (const std::string& name : ListFiles(title.WizardDir + "\\" + kPlayerSourceFolder))
            written.push_back(title.PlayerDir + "\\" + name);
    } catch (const std::exception&) {
    }
    // With the longest path in front, the first problem met is reported for the longest file that
    // has one. Paths of equal length keep the order in which they were gathered.
    std::stable_sort(written.begin(), written.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& file : written) {
        const std::string problem = PathLengthProblem(file);
        if (!problem.empty())
            return Refusal{"The name is too long for the folder " + title.TitleDir + ": the title player's file " +
                           FileNamePart(file) + " cannot be made there, as " + problem + ". Please choose a shorter "
                           "name or folder.",
                           "Name too long"};
    }
    return std::nullopt;
}

// A name that starts with "\\" or a drive names its own folder.
bool NamesItsFolder(const std::string& text)
{
    // Each size test guards the index after it, so empty and one-character texts are simply false.
    // "C:Shop" and "\Shop" are true, "Shop" is false.
    return (!text.empty() && text[0] == '\\') || (text.size() >= 2 && text[1] == ':');
}

// Shows the refusal, if there is one, and tells the caller to stop. Callers join checks with ||,
// so after a first refusal the second check is not run and no second box appears.
bool Refused(const std::optional<Refusal>& refusal)
{
    if (refusal)
        MsgBox(refusal->text, refusal->caption);
    return refusal.has_value();
}

TitleNameOutcome OverwriteProject(WizardSettings& s, const std::string& path, bool changeFiles)
{
    const std::string directory = DirectoryPart(path);
    if (Refused(RefuseUnwritable(directory, directory)) || Refused(RefuseLongPaths(s, path)))
        return TitleNameOutcome::StayOpen;
    // No is the default: Enter must not wipe a project.
    if (MsgBox("File already exists. Overwrite with new project?", "Overwrite Existing Project", MsgButtons::YesNo,
               MsgIcon::None, 2) == MsgResult::No)
        return TitleNameOutcome::StayOpen;
    // A trial run ends here: the settings already name the new title, but no hold is taken and no
    // project is copied.
    if (!changeFiles) {
        SetTitleFile(s, path);
        return TitleNameOutcome::Accepted;
    }
    // A title that another wizard is finishing or building is not replaced
    // under it.
    LockFile hold;
    std::string holder;
    // The hold is taken before the first copy, so a title held elsewhere keeps its files. The
    // holder's name goes into the message.
    if (!HoldTitle(hold, path, &holder)) {
        MsgBox(TitleInUseText(path, holder), "Title in use");
        return TitleNameOutcome::StayOpen;
    }
    // Copying both blanks and deleting the old player count as one operation. A player that cannot
    // be deleted is therefore fatal here, unlike in NewProject.
    try {
        const std::string& resources = s.ResourcesDir;
        CopyFile(resources + kBlankProjectFile, path);
        CopyFile(resources + kBlankLockFile, TitleBasePath(path) + ".LDB");
        // Until this call PlayerExe belongs to the previous title, so it must come before the test
        // and deletion below.
        SetTitleFile(s, path);
        if (FileExists(s.PlayerExe))
            DeleteFile(s.PlayerExe);
    } catch (const std::exception&) {
        MsgBox("An error occurred when trying to overwrite the existing file. It may be marked as read-only. Please "
               "check the file properties or delete the file and rerun the wizard.",
               "Overwrite Failure");
        // The copies may have stopped halfway, so the wizard does not go on with this project. The
        // return gives the caller Ended should control come back.
        EndProgram(1);
        return TitleNameOutcome::Ended;
    }
    return TitleNameOutcome::Accepted;
}

// Entering the folder serves as the test of drive and directory, and the error number sorts the
// failures. A missing folder is the one failure that can still lead to acceptance: after Yes,
// control leaves the handler and goes on to the length check.
TitleNameOutcome NewProject(WizardSettings& s, const std::string& path, bool changeFiles)
{
    const std::string directory = DirectoryPart(path);
    try {
        // On success this also moves the process's current directory, which stays changed even if
        // a later check turns the name down.
        ChangeDriveAndDir(directory);
        if (Refused(RefuseUnwritable(directory, directory)))
            return TitleNameOutcome::StayOpen;
    } catch (const RuntimeError& e) {
        if (e.number() == ErrPermissionDenied) {
            // Called for its message only, since the name is turned down whatever it returns.
            Refused(RefuseUnwritable(directory, directory));
            return TitleNameOutcome::StayOpen;
        }
        if (e.number() == ErrPathNotFound) {
            // Only a folder that can be made is offered.
            if (Refused(RefuseFolder(directory)))
                return TitleNameOutcome::StayOpen;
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
    // This runs for existing and missing folders alike, and before SetTitleFile, so a name that is
    // too long changes no setting.
    if (Refused(RefuseLongPaths(s, path)))
        return TitleNameOutcome::StayOpen;
    SetTitleFile(s, path);
    if (!changeFiles)
        return TitleNameOutcome::Accepted;
    // An old player of that name would be taken for the new one; when it
    // cannot be deleted the wizard goes on, as Finish replaces it.
    try {
        if (FileExists(s.PlayerExe))
            DeleteFile(s.PlayerExe);
    } catch (const std::exception&) {
    }
    return TitleNameOutcome::Accepted;
}

}  // namespace

bool IsValidTitleName(const std::string& text)
{
    // Empty text must be ruled out first, as text[0] is read below. The limit counts characters,
    // not bytes: 200 two-byte letters take 400 bytes and still pass.
    if (text.empty() || Utf8CharacterCount(text) > 250)
        return false;
    // These pairs put a dot right after the drive or a folder, as in "C:.x" or "C:\.x". That also
    // rules out "\..\" inside a path.
    if (text.find(":.") != std::string::npos || text.find("\\.") != std::string::npos)
        return false;
    if (text[0] == '.')
        return false;
    // Two backslashes in a row also rule out network paths of the form \\host\share.
    if (text.find("\\\\") != std::string::npos || text.find('/') != std::string::npos)
        return false;
    // The search starts at index 2 so that the drive colon at index 1 passes: "C:\a" is accepted,
    // "C:\a:b" is not.
    if (text.size() > 2 && text.find(':', 2) != std::string::npos)
        return false;
    return text.find_first_of("*?><|\"") == std::string::npos;
}

// IsValidTitleName refuses these characters too, which covers text that did not arrive key by key.
// Backslash and colon remain typeable because a path needs them.
bool IsRefusedTitleKey(char32_t c)
{
    return c == U'/' || c == U'*' || c == U'?' || c == U'<' || c == U'>' || c == U'|' || c == U'"';
}

std::string CompleteTitleExtension(const std::string& text)
{
    // Only the file name part is searched, so a dot in a folder name is not taken for the start of
    // an extension.
    const std::string name = FileNamePart(text);
    const size_t dot = name.find('.');
    if (dot == std::string::npos)
        return text + ".PXA";
    // Keeps everything up to and including the first dot of the name. For "C:\T\shop.v1.txt" that
    // is 16 - 11 + 4 + 1 = 10 characters, "C:\T\shop.", and the result is "C:\T\shop.PXA".
    return text.substr(0, text.size() - name.size() + dot + 1) + "PXA";
}

std::string CompleteTitleLocation(const std::string& text, const std::string& authorRootDir)
{
    if (NamesItsFolder(text))
        return text;
    return authorRootDir + "\\" + text;
}

// The folder is probed on each call, so the answer follows the current rights. When the user has
// no titles folder, the root is returned although the probe failed, and the refusal is left to the
// checks on OK.
std::string RelativeTitleFolder(const std::string& authorRootDir)
{
    try {
        CheckWritableFolder(authorRootDir);
        return authorRootDir;
    } catch (const std::exception&) {
    }
    const std::string own = UserTitlesFolder();
    return own.empty() ? authorRootDir : own;
}

std::string CompleteTitleName(const std::string& text, const std::string& authorRootDir)
{
    const std::string withExtension = CompleteTitleExtension(text);
    if (NamesItsFolder(withExtension))
        return withExtension;
    const std::string folder = RelativeTitleFolder(authorRootDir);
    // A folder other than the root can only be the user's own titles folder, so nothing is made
    // when the root is used.
    if (folder != authorRootDir) {
        try {
            MakeUserTitlesFolder();
        } catch (const std::exception&) {
            // The folder's own checks on OK say what is wrong.
        }
    }
    return CompleteTitleLocation(withExtension, folder);
}

std::string TitleFolderNote(const std::string& authorRootDir)
{
    std::string drives;
    const DriveTable& table = CurrentDriveTable();
    std::vector<std::string> named;
    // A drive is named when its root directory exists; kDocumentsDrive is named even when it does
    // not.
    for (const auto& [letter, host] : table)
        if (DirectoryExists(std::string(1, letter) + ":\\") || letter == kDocumentsDrive)
            named.push_back(std::string(1, letter) + ": (" + host + ")");
    // Joins the entries as prose: one stands alone, two give "a and b", three give "a, b and c".
    for (size_t i = 0; i < named.size(); ++i)
        drives += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
    return "A name alone, such as Shop, is kept in " + RelativeTitleFolder(authorRootDir) + ". The drives are " +
           drives + ".";
}

bool HoldsControlCharacter(const std::string& text)
{
    // Without the cast, a signed char would make the UTF-8 bytes of an accented letter negative,
    // and they would count as below 0x20.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

TitleNameOutcome CommitTitleFile(WizardSettings& s, const std::string& path, bool changeFiles)
{
    // A line break would split the player project file's ExeName32 line.
    if (HoldsControlCharacter(path)) {
        MsgBox(kControlCharacterText, "File name error");
        return TitleNameOutcome::StayOpen;
    }
    return FileExists(path) ? OverwriteProject(s, path, changeFiles) : NewProject(s, path, changeFiles);
}
