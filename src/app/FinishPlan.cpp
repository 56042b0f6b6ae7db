/*
 * Works out the list of file actions and changed choices by comparing the wizard's settings with
 * what is on disk and with the stored title. PlanFinish appends items in working order: kept
 * copies, player files, splash and help files, then the project. Write decides between create and
 * replace by looking at the disk, so a plan describes the moment it was made. CheckStoredFile
 * separately gathers the files that need the author's consent. PlanLine and PlanSourceLine turn
 * finished items into text and look nothing up.
 */
#include "app/FinishPlan.h"

#include "platform/FileOps.h"
#include "platform/WinPath.h"
#include "platform/FolderBounds.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"
#include "player/GeneratePlayer.h"
#include "player/PlayerManifest.h"
#include "player/PlayerTemplate.h"
#include "settings/ResourceFiles.h"
#include "settings/PlayerChoices.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"

#include <sys/stat.h>

#include <type_traits>

namespace {

// A path whose check throws counts as absent, so one bad name does not stop the whole plan.
bool Exists(const std::string& path)
{
    try {
        return FileExists(path);
    } catch (const std::exception&) {
        return false;
    }
}

// Compares full paths without regard to case, so a relative and an absolute spelling of one file
// match. When either cannot be made full, the texts are compared as given.
bool SamePath(const std::string& a, const std::string& b)
{
    try {
        return UpperCase(FullWindowsPath(a)) == UpperCase(FullWindowsPath(b));
    } catch (const std::exception&) {
        return UpperCase(a) == UpperCase(b);
    }
}

void Write(std::vector<PlanItem>& items, const std::string& path, const std::string& detail = {},
           const std::string& source = {})
{
    items.push_back({Exists(path) ? PlanItem::Replace : PlanItem::Create, path, detail, source});
}

// Whether both are regular files with the same bytes (neither read unless
// both are regular files of one size).
bool SameRegularFiles(const std::string& a, const std::string& b)
{
    try {
        struct stat sa{}, sb{};
        const std::string ha = HostFromWindows(a), hb = HostFromWindows(b);
        if (::stat(ha.c_str(), &sa) != 0 || ::stat(hb.c_str(), &sb) != 0 || !S_ISREG(sa.st_mode) ||
            !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
            return false;
        return ReadFileBytes(a) == ReadFileBytes(b);
    } catch (const std::exception&) {
        // A file that cannot be read counts as different, which sends the caller on to its folder
        // check.
        return false;
    }
}

// The template file that a generated player file starts from.
std::string PlayerTemplateFile(const WizardSettings& s, const std::string& name)
{
    const std::string folder = s.WizardDir + "\\" + kPlayerSourceFolder + "\\";
    // Only the project file is named after the title: for a title with the base name Shop,
    // Shop.VBP comes from kTemplateProjectFile, while other files keep their name in the template
    // folder.
    return folder + (EqualsNoCase(name, TitleBaseName(s.TitleFile) + ".VBP") ? kTemplateProjectFile : name);
}

// A file that the stored title names and Finish copies beside it, when it
// came from the title rather than from the author in this run and lies
// outside the title's folder and the installation's resources.
void CheckStoredFile(FinishPlan& plan, const WizardSettings& s, const WizardSettings* stored,
                     const std::string& path, const std::string& storedPath, const std::string& copy, const char* what)
{
    // A path that differs from the stored one was chosen in this run, so it needs no question.
    if (!stored || s.IsNewTitle || path.empty() || !SamePath(path, storedPath))
        return;
    // A file whose copy beside the title (from an earlier Finish) is the
    // same brings nothing new into the title.
    if (SameRegularFiles(path, copy))
        return;
    std::string full;
    try {
        full = FullWindowsPath(path);
    } catch (const std::exception&) {
        return;
    }
    // An empty reason means the file lies within one of the two folders.
    const std::string reason = OutsideFoldersReason(full, {s.TitleDir, s.ResourcesDir});
    if (!reason.empty())
        plan.outside.push_back({full, path, std::string("the ") + what + " the title names", reason});
}

// A choice as the list shows it.
std::string Shown(bool b) { return b ? "yes" : "no"; }
std::string Shown(const std::string& text) { return text.empty() ? "(none)" : text; }
// The type of the choice's member picks the overload. A location without a name shows as its
// number.
std::string Shown(std::uint8_t location)
{
    const char* name = ButtonPositionName(location);
    return name ? std::string(name) : std::to_string(location);
}

}  // namespace

FinishPlan PlanFinish(const WizardSettings& s, const WizardSettings* stored)
{
    FinishPlan plan;
    std::vector<PlanItem>& items = plan.items;

    // The author's own changes, copied aside before anything is replaced.
    plan.keep = FindAuthorEdits(s);
    for (const AuthorEdit& edit : plan.keep)
        items.push_back({PlanItem::Keep, s.PlayerDir + "\\" + edit.copyName, s.PlayerDir + "\\" + edit.name});

    // The player folder, the player and the copies beside it.
    for (const std::string& name : GeneratedPlayerFiles(s))
        Write(items, s.PlayerDir + "\\" + name, {}, PlayerTemplateFile(s, name));
    Write(items, s.PlayerDir + "\\" + kPlayerManifestFile);
    Write(items, s.PlayerExe);
    const std::string splash = SplashPicturePath(s);
    if (!s.SplashPageName.empty()) {
        // When the chosen picture already is the copy beside the title, nothing is copied and no
        // item is listed.
        if (!SamePath(s.SplashPageName, splash)) {
            Write(items, splash, {}, s.SplashPageName);
            CheckStoredFile(plan, s, stored, s.SplashPageName, stored ? stored->SplashPageName : "", splash,
                            "splash screen");
        }
    } else if (Exists(splash)) {
        // With no splash screen chosen, a picture left at that place would be out of date, so it
        // goes.
        items.push_back({PlanItem::Delete, splash, {}});
    }
    if (const std::optional<std::string> help = HelpFileCopy(s); help && !SamePath(s.HelpFileName, *help)) {
        Write(items, *help, {}, s.HelpFileName);
        CheckStoredFile(plan, s, stored, s.HelpFileName, stored ? stored->HelpFileName : "", *help, "help file");
    }

    // The project.
    if (s.IsNewTitle || !stored) {
        // A new title has no stored choices to compare. Returning here also guarantees that stored
        // is not null in the comparisons below.
        Write(items, s.TitleFile, "a new project: the page templates, a home page and two sample pages",
              s.ResourcesDir + kBlankProjectFile);
        Write(items, TitleBasePath(s.TitleFile) + ".LDB", {}, s.ResourcesDir + kBlankLockFile);
        return plan;
    }
    items.push_back({PlanItem::Replace, s.TitleFile, "the stored choices and the ordering instructions"});
    Write(items, TitleBasePath(s.TitleFile) + ".LDB", "who holds the title, while Finish runs");
    for (const NamedChoice& choice : kNamedChoices)
        std::visit(
            [&](auto member) {
                // The member pointer reads the same choice from both settings, and the shown texts
                // are compared: a flag turned off gives the choice's name followed by ": yes ->
                // no".
                const std::string was = Shown(stored->*member), now = Shown(s.*member);
                if (was != now)
                    items.push_back({PlanItem::Change, s.TitleFile, std::string(choice.Name) + ": " + was + " -> " + now});
            },
            choice.Member);
    // Reported without the old and new text, unlike the named choices.
    if (stored->OrderInstructions != s.OrderInstructions)
        items.push_back({PlanItem::Change, s.TitleFile, "Ordering instructions: changed"});
    return plan;
}

// The indent is eight characters, the width of the verb column in PlanLine, so "from" stands below
// the path.
std::string PlanSourceLine(const PlanItem& item)
{
    return item.source.empty() ? std::string() : "        from " + item.source;
}

std::string PlanLine(const PlanItem& item)
{
    switch (item.kind) {
    case PlanItem::Create: return "create  " + item.path + (item.detail.empty() ? "" : " (" + item.detail + ")");
    case PlanItem::Replace: return "replace " + item.path + (item.detail.empty() ? "" : " (" + item.detail + ")");
    case PlanItem::Delete: return "delete  " + item.path;
    // For Keep, path is the copy to be made and detail the file it is made from, hence the
    // reversed order.
    case PlanItem::Keep: return "keep    " + item.detail + " as " + item.path + " (your changes)";
    case PlanItem::Change: return "change  " + item.detail;
    }
    // Reached only by a kind outside the enumeration, as each listed one returns above.
    return {};
}
