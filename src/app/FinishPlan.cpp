#include "app/FinishPreview.h"

#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"
#include "player/PlayerManifest.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"

namespace {

bool Exists(const std::string& path)
{
    try {
        return FileExists(path);
    } catch (const std::exception&) {
        return false;
    }
}

bool SamePath(const std::string& a, const std::string& b)
{
    try {
        return UpperCase(FullWindowsPath(a)) == UpperCase(FullWindowsPath(b));
    } catch (const std::exception&) {
        return UpperCase(a) == UpperCase(b);
    }
}

void Write(std::vector<PreviewItem>& items, const std::string& path, const std::string& detail = {})
{
    items.push_back({Exists(path) ? PreviewItem::Replace : PreviewItem::Create, path, detail});
}

std::string YesNo(bool b) { return b ? "yes" : "no"; }
std::string Shown(const std::string& text) { return text.empty() ? "(none)" : text; }

void Compare(std::vector<PreviewItem>& items, const std::string& file, const char* name, const std::string& was,
             const std::string& now)
{
    if (was != now)
        items.push_back({PreviewItem::Change, file, std::string(name) + ": " + was + " -> " + now});
}

}  // namespace

std::vector<PreviewItem> PreviewFinish(const WizardSettings& s, const WizardSettings* stored)
{
    std::vector<PreviewItem> items;

    // The author's own changes, copied aside before anything is replaced.
    for (const AuthorEdit& edit : FindAuthorEdits(s))
        items.push_back({PreviewItem::Keep, s.PlayerDir + "\\" + edit.copyName, s.PlayerDir + "\\" + edit.name});

    // The player folder, the player and the copies beside it.
    for (const std::string& name : GeneratedPlayerFiles(s))
        Write(items, s.PlayerDir + "\\" + name);
    Write(items, s.PlayerDir + "\\" + kPlayerManifestFile);
    Write(items, s.PlayerExe);
    const std::string splash = s.TitleDir + "\\" + TitleBaseName(s.TitleFile) + ".BMP";
    if (!s.SplashPageName.empty()) {
        if (!SamePath(s.SplashPageName, splash))
            Write(items, splash);
    } else if (Exists(splash)) {
        items.push_back({PreviewItem::Delete, splash, {}});
    }
    if (s.HasHelp && Exists(s.HelpFileName)) {
        const std::string help = s.TitleDir + "\\" + FileNamePart(s.HelpFileName);
        if (!SamePath(s.HelpFileName, help))
            Write(items, help);
    }

    // The project.
    if (s.IsNewTitle || !stored) {
        Write(items, s.TitleFile, "a new project: the page templates, a home page and two sample pages");
        Write(items, TitleBasePath(s.TitleFile) + ".LDB");
        return items;
    }
    items.push_back({PreviewItem::Replace, s.TitleFile, "the stored choices and the ordering instructions"});
    const std::string& f = s.TitleFile;
    const WizardSettings& o = *stored;
    Compare(items, f, "Splash screen", Shown(o.SplashPageName), Shown(s.SplashPageName));
    Compare(items, f, "Full-text search", YesNo(o.HasSearch), YesNo(s.HasSearch));
    Compare(items, f, "Keyword index", YesNo(o.HasKeyword), YesNo(s.HasKeyword));
    Compare(items, f, "Browse sequences", YesNo(o.HasBrowse), YesNo(s.HasBrowse));
    Compare(items, f, "History list", YesNo(o.HasHistory), YesNo(s.HasHistory));
    Compare(items, f, "Backtrack", YesNo(o.HasBack), YesNo(s.HasBack));
    Compare(items, f, "Print", YesNo(o.HasPrinting), YesNo(s.HasPrinting));
    Compare(items, f, "Copy", YesNo(o.HasSelect), YesNo(s.HasSelect));
    Compare(items, f, "Help", YesNo(o.HasHelp), YesNo(s.HasHelp));
    Compare(items, f, "Help file", Shown(o.HelpFileName), Shown(s.HelpFileName));
    Compare(items, f, "Menu bar", YesNo(o.HasMenus), YesNo(s.HasMenus));
    Compare(items, f, "Button bar", YesNo(o.HasButtons), YesNo(s.HasButtons));
    const auto position = [](std::uint8_t p) {
        static const char* const names[] = {"Top", "Bottom", "Left", "Right"};
        return p < 4 ? std::string(names[p]) : std::to_string(p);
    };
    Compare(items, f, "Button bar position", position(o.ButtonLocation), position(s.ButtonLocation));
    if (o.OrderInstructions != s.OrderInstructions)
        items.push_back({PreviewItem::Change, f, "Ordering instructions: changed"});
    return items;
}

std::string PreviewLine(const PreviewItem& item)
{
    switch (item.kind) {
    case PreviewItem::Create: return "create  " + item.path + (item.detail.empty() ? "" : " (" + item.detail + ")");
    case PreviewItem::Replace: return "replace " + item.path + (item.detail.empty() ? "" : " (" + item.detail + ")");
    case PreviewItem::Delete: return "delete  " + item.path;
    case PreviewItem::Keep: return "keep    " + item.detail + " as " + item.path + " (your changes)";
    case PreviewItem::Change: return "change  " + item.detail;
    }
    return {};
}
