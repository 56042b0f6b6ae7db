#pragma once
// Test fixtures of the project writer: a fake installation (the staged
// resources and configuration file below E:\Pandrel), a title folder on D:,
// the wizard's settings pointing at both, scripted messages and a recording
// progress display; and the sqlite3 shell, to look at a written project file
// without going through the engine.
#include "engine/Dao.h"
#include "platform/ui/Progress.h"
#include "project/ProjectDatabase.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// Runs statements on a host file with the sqlite3 shell; gives its output
// (one row a line, fields joined by "|"), or a text starting "failed:".
inline std::string Sqlite(const std::string& hostFile, const std::string& sql)
{
    QProcess p;
    p.start("sqlite3", {"-bail", "-batch", QString::fromStdString(hostFile), QString::fromStdString(sql)});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return "failed: " + p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

class FakeInstallation : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path root = drives.host('E') + "/Pandrel";
        fs::create_directories(root / "Wizards" / "Catalog");
        fs::copy(StageRoot() + "/Resources", root / "Resources", fs::copy_options::recursive);
        fs::copy_file(StageRoot() + "/Wizards/Catalog/Tremlis.cfg", root / "Wizards" / "Catalog" / "Tremlis.cfg");
        drives.mkdirs('D', "Titles");

        WizardSettings& s = wizardRecord;
        s = WizardSettings{};
        s.AuthorRootDir = "E:\\Pandrel";
        s.WizardDir = "E:\\Pandrel\\Wizards\\Catalog";
        s.ResourcesDir = "E:\\Pandrel\\Resources\\";
        s.TitleFile = "D:\\Titles\\Shop.PXA";
        DeriveTitlePaths(s);
        s.IsNewTitle = true;
        SetNewTitleChoices(s);

        ui = &InstallScriptedUi();
        progress = &InstallRecordingProgress();
    }
    void TearDown() override { CloseProject(p); }

public:
    // The project and the wizard's record the test works on, as a run holds them.
    ProjectDatabase p;
    WizardSettings wizardRecord;

    // Host paths of the title's project file and of a resource.
    std::string TitleHost() const { return drives.host('D') + "/Titles/Shop.PXA"; }
    std::string ResourceHost(const std::string& name) const { return drives.host('E') + "/Pandrel/Resources/" + name; }
    std::string ConfigHost() const { return drives.host('E') + "/Pandrel/Wizards/Catalog/Tremlis.cfg"; }

    // Puts a copy of the blank project at the title's place.
    void CopyBlankToTitle() const
    {
        std::filesystem::copy_file(ResourceHost("BLANK.$$$"), TitleHost(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    TestDrives drives;
    ScriptedUi* ui = nullptr;
    RecordingProgress* progress = nullptr;
};
