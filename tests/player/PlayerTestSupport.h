#pragma once
// Helpers of the player tests: a title's settings over the staged template,
// and reading the generated form files back through the authoring library.
#include "player/FormEdits.h"
#include "platform/PathHelpers.h"
#include "platform/RuntimeError.h"
#include "support/TestDrives.h"
#include "settings/TitlePaths.h"
#include "platform/WinPath.h"
#include "settings/WizardSettings.h"
#include "qbyutil/qbyutil.h"

#include <array>
#include <fstream>
#include <sstream>
#include <optional>
#include <set>
#include <string>

// (Not ReadHostFile: that is the platform's own, and another function of
// that name and argument here would take its place at link time.)
inline std::string HostFileBytes(const std::string& host)
{
    std::ifstream in(host, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The staged wizard directory (holding "Player Source"), as Windows text.
inline std::string StagedWizardDir() { return WindowsFromHost(StageRoot() + "/Wizards/Catalog"); }

// Fresh settings of a new title at titleFile, with the template of wizardDir.
inline void UseTitle(WizardSettings& s, const std::string& titleFile, const std::string& wizardDir)
{
    s = WizardSettings{};
    s.WizardDir = wizardDir;
    s.TitleFile = titleFile;
    DeriveTitlePaths(s);
    SetNewTitleChoices(s);
}

// A form file open for reading; closing it writes nothing, as nothing is edited.
class FormReader {
public:
    explicit FormReader(const std::string& path) : m_form(OpenFormFile(path)) {}
    ~FormReader() { FormClose(m_form); }
    FormReader(const FormReader&) = delete;
    FormReader& operator=(const FormReader&) = delete;

    std::optional<std::string> get(const char* className, const std::string& control, const char* property) const
    {
        try {
            return GetFormProperty(m_form, className, control, property);
        } catch (const RuntimeError& e) {
            if (e.number() == 423)  // the property is not there
                return std::nullopt;
            throw;
        }
    }
    // Visible unless the form says 0 ("0", or "0   'False" as the designer writes it).
    bool visible(const char* className, const std::string& control) const
    {
        const std::string value = get(className, control, "Visible").value_or("-1");
        return value.substr(0, value.find(' ')) != "0";
    }
    int twips(const std::string& button, const char* property) const
    {
        return std::stoi(get("VB.CommandButton", button, property).value());
    }

private:
    std::int32_t m_form;
};

inline const std::array<const char*, 23> kTemplateMenus = {
    "mnuFile",   "mnuPrintCurrent", "mnuPrintSetup", "mnuSpace0", "mnuExit",  "mnuSearch",    "mnuTextSearch", "mnuShow",
    "mnuShowNext", "mnuShowPrev",   "mnuClear",      "mnuSpace4", "mnuIndex", "mnuSpace3",    "mnuGoHome",     "mnuEdit",
    "mnuCopy",   "mnuSelectAll",    "mnuSpace2",     "mnuOrderForm", "mnuHelp", "mnuHelpTopics", "mnuAbout"};

inline std::set<std::string> HiddenMenus(const std::string& formPath)
{
    FormReader form(formPath);
    std::set<std::string> hidden;
    for (const char* menu : kTemplateMenus)
        if (!form.visible("VB.Menu", menu))
            hidden.insert(menu);
    return hidden;
}
