#include "player/GeneratePlayer.h"

#include "player/ButtonBar.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "player/FormEdits.h"
#include "platform/PathHelpers.h"
#include "player/PlayerFiles.h"
#include "player/PlayerTemplate.h"
#include "platform/RuntimeError.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"

#include <cstdint>
#include <vector>

namespace {

// One statement of generation: a failure is passed over.
template <typename Statement>
void Attempt(Statement statement)
{
    try {
        statement();
    } catch (const std::exception&) {
    }
}

// A statement that writes one of the player's files: a failure is passed
// over too, but noted with the file's name, since the files are then not
// what generation should have left.
template <typename Statement>
void AttemptFile(std::vector<std::string>& failures, const std::string& name, Statement statement)
{
    try {
        statement();
    } catch (const std::exception& e) {
        failures.push_back(name + " (" + e.what() + ")");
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

void PreparePlayerFolder(const WizardSettings& s)
{
    try {
        ChangeDriveAndDir(s.PlayerDir);
    } catch (const RuntimeError& e) {
        if (e.number() == ErrPathNotFound) {
            CreateDirectoryPath(s.PlayerDir);
            return;
        }
    }
    // The working player stays until the compiler has a new one to put in
    // its place.
}

void CopyTemplate(const WizardSettings& s, std::vector<std::string>& failures)
{
    const std::string source = s.WizardDir + "\\" + kPlayerSourceFolder;
    std::vector<std::string> files;
    AttemptFile(failures, kPlayerSourceFolder, [&] { files = ListFiles(source); });
    for (const std::string& name : files)
        AttemptFile(failures, name, [&] { CopyFile(source + "\\" + name, s.PlayerDir + "\\" + name); });
}

// Lines of the template project, with every ExeName32 line naming PlayerExe.
void WriteProjectFile(const WizardSettings& s, std::vector<std::string>& failures)
{
    const std::string templatePath = s.PlayerDir + "\\" + kTemplateProjectFile;
    const std::string projectPath = s.PlayerProjectBase + ".VBP";
    // The template is read whole first: for a title named like the template
    // both are the same file.
    std::vector<std::string> lines;
    AttemptFile(failures, kTemplateProjectFile, [&] {
        TextInputFile in = OpenTextInput(templatePath);
        while (!AtEndOfFile(in))
            lines.push_back(ReadLine(in));
    });
    std::string out;
    for (const std::string& line : lines) {
        if (UpperCase(line.substr(0, 9)) == "EXENAME32")
            out += std::string(kExeNameKey) + "\"" + AnsiFromUtf8(s.PlayerExe) + "\"";
        else
            out += line;
        out += "\r\n";
    }
    AttemptFile(failures, FileNamePart(projectPath), [&] { WriteFileBytes(projectPath, out); });
    if (!SamePath(templatePath, projectPath))
        Attempt([&] { DeleteFile(templatePath); });
}

void EditOrderForm(const WizardSettings& s, std::vector<std::string>& failures)
{
    std::int32_t form = 0;
    AttemptFile(failures, kOrderFormFile, [&] { form = OpenFormFile(s.PlayerDir + "\\" + kOrderFormFile); });
    Attempt([&] { SetFormProperty(form, kLabelClass, "lblInstructions", "Caption", s.OrderInstructions); });
    if (form)
        AttemptFile(failures, kOrderFormFile, [&] { CloseFormFile(form); });
}

void EditMainForm(const WizardSettings& s, std::vector<std::string>& failures)
{
    std::int32_t form = 0;
    AttemptFile(failures, kMainFormFile, [&] { form = OpenFormFile(s.PlayerDir + "\\" + kMainFormFile); });
    auto hide = [&](const char* menu) { Attempt([&] { SetFormProperty(form, kMenuClass, menu, "Visible", "0"); }); };
    auto remove = [&](const char* button) { Attempt([&] { RemoveBarButton(form, button, s.ButtonLocation); }); };
    // Removals for features turned off are made only on a player with buttons.
    auto removeFeature = [&](const char* button) {
        if (s.HasButtons)
            remove(button);
    };

    if (!s.HasMenus)
        for (const char* menu : {"mnuFile", "mnuSearch", "mnuEdit", "mnuHelp"})
            hide(menu);

    if (s.HasButtons)
        Attempt([&] { LayoutButtonBar(form, s.ButtonLocation); });
    else
        for (const char* button : {"btnHome", "btnOrder", "btnViewOrder", "btnNext", "btnPrev", "btnFind", "btnIndex", "btnBack",
                                   "btnHistory"})
            remove(button);

    if (!s.HasBrowse) {
        removeFeature("btnNext");
        removeFeature("btnPrev");
    }

    // The commands of features turned off are hidden with or without a menu
    // bar: the player offers the commands of a player without one by its
    // keys and its page's context menu, and learns from these which there are.
    auto hideSearchCommands = [&] {
        for (const char* menu : {"mnuSpace4", "mnuTextSearch", "mnuShow", "mnuClear"})
            hide(menu);
    };
    auto hideIndexCommands = [&] {
        hide("mnuSpace3");
        hide("mnuIndex");
    };
    if (!s.HasSearch && !s.HasKeyword) {
        removeFeature("btnFind");
        removeFeature("btnIndex");
        if (s.HasMenus) {
            hide("mnuSearch");
        } else {
            hideSearchCommands();
            hideIndexCommands();
        }
    } else {
        if (!s.HasSearch) {
            removeFeature("btnFind");
            hideSearchCommands();
        }
        if (!s.HasKeyword) {
            removeFeature("btnIndex");
            hideIndexCommands();
        }
    }

    if (!s.HasBack)
        removeFeature("btnBack");
    if (!s.HasHistory)
        removeFeature("btnHistory");

    if (!s.HasSelect)
        for (const char* menu : {"mnuSpace2", "mnuCopy", "mnuSelectAll"})
            hide(menu);
    if (!s.HasPrinting)
        for (const char* menu : {"mnuSpace0", "mnuPrintCurrent", "mnuPrintSetup"})
            hide(menu);

    if (const std::optional<std::string> copy = HelpFileCopy(s)) {
        const std::string name = FileNamePart(*copy);
        Attempt([&] { CopyFile(s.HelpFileName, *copy); });
        Attempt([&] { SetFormProperty(form, kCommonDialogClass, "CommonDialog1", "HelpFile", "\"" + name + "\""); });
    } else {
        hide("mnuHelpTopics");
    }

    const std::string splash = SplashPicturePath(s);
    if (!s.SplashPageName.empty())
        Attempt([&] { CopyFile(s.SplashPageName, splash); });
    else
        Attempt([&] {
            if (FileExists(splash))
                DeleteFile(splash);
        });

    if (form)
        AttemptFile(failures, kMainFormFile, [&] { CloseFormFile(form); });
}

}  // namespace

std::optional<std::string> HelpFileCopy(const WizardSettings& s)
{
    if (!s.HasHelp || !FileExists(s.HelpFileName))
        return std::nullopt;
    return s.TitleDir + "\\" + FileNamePart(s.HelpFileName);
}

std::vector<std::string> GeneratePlayer(const WizardSettings& s)
{
    std::vector<std::string> failures;
    Attempt([&] { PreparePlayerFolder(s); });
    CopyTemplate(s, failures);
    WriteProjectFile(s, failures);
    EditOrderForm(s, failures);
    EditMainForm(s, failures);
    return failures;
}
