/*
 * Builds a wizard-written title on the test drives and, if asked, opens it. The first function
 * lays out a fake installation on E:, fills the wizard's settings by hand and saves them as a
 * project on D:. The second runs the first and then opens the file. They report in opposite ways:
 * an empty string means failure from the first and success from the second.
 */
#include "WizardTitleFile.h"

#include "authoring/OpenTitle.h"
#include "platform/ui/Outcome.h"
#include "project/ProjectDatabase.h"
#include "project/SaveWizardResults.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"
#include "support/TestDrives.h"

#include <filesystem>

std::string WriteWizardTitleFile(TestDrives& drives, std::string* why)
{
    namespace fs = std::filesystem;
    const fs::path root = drives.host('E') + "/Pandrel";
    fs::create_directories(root / "Wizards" / "Catalog");
    fs::copy(StageRoot() + "/Resources", root / "Resources", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::copy_file(StageRoot() + "/Wizards/Catalog/Tremlis.cfg", root / "Wizards" / "Catalog" / "Tremlis.cfg",
                  fs::copy_options::overwrite_existing);
    drives.mkdirs('D', "Titles");

    WizardSettings s;
    s.AuthorRootDir = "E:\\Pandrel";
    s.WizardDir = "E:\\Pandrel\\Wizards\\Catalog";
    s.ResourcesDir = "E:\\Pandrel\\Resources\\";
    s.TitleFile = "D:\\Titles\\Shop.PXA";
    DeriveTitlePaths(s);
    s.IsNewTitle = true;
    SetNewTitleChoices(s);

    ProjectDatabase p;
    const Outcome written = SaveWizardResults(p, s);
    // Closed before the result is looked at, so the project is not left open on either path and
    // the caller can open the file itself.
    CloseProject(p);
    if (!written.Ok()) {
        if (why)
            *why = written.Failure() ? written.Failure()->text : "the project was not written";
        return "";
    }
    return s.TitleFile;
}

std::string OpenWizardTitle(TestDrives& drives, OpenTitle& title)
{
    std::string why;
    const std::string file = WriteWizardTitleFile(drives, &why);
    if (file.empty())
        return why;
    const Outcome opened = title.Open(file);
    if (!opened.Ok())
        return opened.Failure() ? opened.Failure()->text : "the title did not open";
    return "";
}
