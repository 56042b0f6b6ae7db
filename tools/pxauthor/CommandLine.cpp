/*
 * Runs an import or a build of one title from the command line, with no window. RunCommandLine
 * parses the arguments, opens the title, turns away one that is read-only and hands it to Import
 * or Build, whose result is the exit status. Import reads a sheet, settles which column goes where
 * and runs one import command on the title; Build plans the full build, stops if it would need
 * files from outside, and runs the compiler from the wizard's folder. Paths are brought to Windows
 * form first and turned back into host paths only where a file is opened.
 */
#include "tools/pxauthor/CommandLine.h"

#include "authoring/OpenTitle.h"
#include "authoring/ProductImport.h"
#include "engine/Dao.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "platform/WinPath.h"
#include "project/ProjectDatabase.h"
#include "settings/TitlePaths.h"
#include "sheets/ReadSheet.h"
#include "settings/WizardSettings.h"
#include "titlebuild/BuildTitle.h"
#include "titlebuild/FinishedTitleBuild.h"
#include "titlebuild/OutsideFiles.h"

#include <QFile>

#include <ostream>

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kBadArguments = 2;

const char* const kUsage =
    "Usage: PXAuthor.EXE --import FILE --template NAME [--map MAPFILE] [--key COLUMN] [--sheet NAME] [--dry-run] "
    "[--remove-gone] [--save-map MAPFILE] TITLE\n"
    "       PXAuthor.EXE --build TITLE\n";

// A path as given: a Windows path, or a path of this machine ("/...").
std::string WindowsPathOf(const std::string& path)
{
    // Only a leading slash marks a path of this machine; everything else, relative names included,
    // is completed as a Windows path.
    if (!path.empty() && path[0] == '/')
        return WindowsFromHost(path);
    return FullWindowsPath(path);
}

std::string FolderOf(const std::string& windowsPath)
{
    // The backslash stays on the folder: C:\Data\list.csv gives C:\Data\, and a name without a
    // backslash gives an empty folder.
    const std::size_t slash = windowsPath.find_last_of('\\');
    return slash == std::string::npos ? std::string() : windowsPath.substr(0, slash + 1);
}

struct Arguments {
    bool Import = false, Build = false, DryRun = false, RemoveGone = false;
    std::string File, Template, Map, Key, Sheet, SaveMap, Title;
};

// Fills a from the arguments in any order and returns false with the reason in problem. The caller
// must pass problem empty, because the last line takes an empty text as success. An option given
// twice keeps its last value.
bool Parse(const std::vector<std::string>& args, Arguments& a, std::string& problem)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& into) {
            // A next argument that begins with two dashes counts as another option, not as the
            // value, so a forgotten value is reported instead of swallowing the option after it.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                problem = arg + " needs a value.";
                return false;
            }
            // Moves the loop's own index on, so the value is not read again as a title.
            into = args[++i];
            return true;
        };
        if (arg == "--import") {
            a.Import = true;
            if (!value(a.File))
                return false;
        } else if (arg == "--build") {
            a.Build = true;
        } else if (arg == "--template") {
            if (!value(a.Template))
                return false;
        } else if (arg == "--map") {
            if (!value(a.Map))
                return false;
        } else if (arg == "--key") {
            if (!value(a.Key))
                return false;
        } else if (arg == "--sheet") {
            if (!value(a.Sheet))
                return false;
        } else if (arg == "--save-map") {
            if (!value(a.SaveMap))
                return false;
        } else if (arg == "--dry-run") {
            a.DryRun = true;
        } else if (arg == "--remove-gone") {
            a.RemoveGone = true;
        } else if (arg.rfind("--", 0) == 0) {
            problem = "Unknown option " + arg + ".";
            return false;
        } else if (a.Title.empty()) {
            a.Title = arg;
        } else {
            problem = "Only one title can be named (" + a.Title + ", " + arg + ").";
            return false;
        }
    }
    // Equal flags mean that neither was given or both were; one run does exactly one job.
    if (a.Import == a.Build)
        problem = "Name either --import or --build.";
    else if (a.Title.empty())
        problem = "Name the title's project file.";
    else if (a.Import && a.Template.empty())
        problem = "--import needs --template NAME.";
    return problem.empty();
}

std::string HostText(const std::string& windowsPath, bool& ok)
{
    QFile file(QString::fromStdString(HostFromWindows(windowsPath)));
    // Kept apart from the text because an empty file and an unreadable one both give an empty
    // string.
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll().toStdString() : std::string();
}

// Imports the sheet's rows into the title by one command and prints the report. A bad template or
// map file counts as bad arguments; a bad sheet, a failed import or any refused row gives
// kRefused.
int Import(const Arguments& a, OpenTitle& title, std::ostream& out, std::ostream& err)
{
    const std::string sheetFile = WindowsPathOf(a.File);
    Sheet sheet = ReadSheetFile(HostFromWindows(sheetFile), a.Sheet);
    if (!sheet.Error.empty()) {
        err << sheet.Error << "\n";
        return kRefused;
    }
    // Must come before the header row is used below: front() needs a row, and the unsigned size
    // minus 1 would wrap round on an empty sheet.
    if (sheet.Rows.empty()) {
        err << "The sheet " << sheetFile << " has no rows: its first row must name the columns.\n";
        return kRefused;
    }
    const std::int32_t templateId = FindTemplate(title.Project(), a.Template);
    if (templateId == 0) {
        err << "The title has no template \"" << a.Template << "\".\n";
        return kBadArguments;
    }
    const auto panes = TemplatePaneNames(title.Project(), templateId);
    ImportMap map;
    if (!a.Map.empty()) {
        bool ok = false;
        const std::string text = HostText(WindowsPathOf(a.Map), ok);
        if (!ok) {
            err << "The map file " << a.Map << " cannot be read.\n";
            return kBadArguments;
        }
        std::string problem;
        map = ReadMapFile(text, &problem);
        if (!problem.empty()) {
            err << problem << "\n";
            return kBadArguments;
        }
        // A key column named on the command line wins over the one in the map file.
        if (!a.Key.empty())
            map.KeyColumn = a.Key;
    } else {
        std::vector<std::string> names;
        for (const auto& [name, picture] : panes)
            names.push_back(name);
        // Without a map file the sheet's first row is matched against the names of the template's
        // panes.
        map = MapByHeaders(sheet.Rows.front(), names, a.Key);
    }
    // Done before the import, so the map is saved in a dry run as well. A failure is only
    // reported; the import goes on and the exit status does not show it.
    if (!a.SaveMap.empty()) {
        QFile file(QString::fromStdString(HostFromWindows(WindowsPathOf(a.SaveMap))));
        const std::string text = WriteMapFile(map);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
            err << "The map file " << a.SaveMap << " could not be written.\n";
    }
    ImportOptions options;
    options.TemplateId = templateId;
    options.SheetFolder = FolderOf(sheetFile);
    options.TitleFolder = FolderOf(title.TitleFile());
    options.DryRun = a.DryRun;
    options.RemoveGone = a.RemoveGone;
    // Printed before the sheet is moved into the command, which leaves nothing here to count. The
    // header row is not counted: 41 rows read are told as 40.
    out << "Sheet " << sheetFile << " (" << sheet.Encoding;
    if (sheet.Separator)
        out << ", separated by " << (sheet.Separator == '\t' ? std::string("tabs") : std::string("\"") + sheet.Separator + "\"");
    out << "), " << sheet.Rows.size() - 1 << " rows.\n";
    auto command = std::make_unique<ImportProductsCommand>(std::move(sheet), std::move(map), options);
    // Taken before the command is handed over to the title; the shared handle keeps the report
    // readable once the command is out of reach.
    const std::shared_ptr<const ImportReport> report = command->ReportHandle();
    const Outcome done = title.Do(std::move(command));
    if (!done.Ok() && !a.DryRun) {
        err << (done.Failure() ? done.Failure()->text : std::string("The import failed.")) << "\n";
        return kRefused;
    }
    if (a.DryRun) {
        // The dry run's own refusal says it wrote nothing; any other says why it stopped.
        const std::string text = done.Failure() ? done.Failure()->text : "";
        // A dry run is known to have gone well by how the command's refusal begins. Changing that
        // wording in the command means changing it here too, or each dry run would end as refused.
        if (text.rfind("A dry run", 0) != 0) {
            err << text << "\n";
            return kRefused;
        }
        out << "A dry run: nothing was written.\n";
    }
    out << report->Text();
    // Even one refused row makes the status kRefused, so a calling script notices it although the
    // command itself went through.
    return report->Refused > 0 ? kRefused : kDone;
}

int Build(OpenTitle& title, std::ostream& out, std::ostream& err)
{
    const std::string titleFile = title.TitleFile();
    WizardSettings places;
    places.TitleFile = titleFile;
    DeriveTitlePaths(places);
    std::string root = ProgramDirectory();
    if (!root.empty() && root.back() == '\\')
        root.pop_back();
    const std::string resources = root + "\\Resources\\";
    // The build folder and the title's folder are the same here, so the build takes place beside
    // the title.
    const std::string buildDir = places.TitleDir;
    // The full build the Title Manager's Build makes.
    FinishedTitleBuild plan;
    const Outcome planned = PlanFinishedTitleBuild(title.Project(), buildDir, places.TitleDir, resources, plan);
    if (!planned.Ok()) {
        err << (planned.Failure() ? planned.Failure()->text : std::string("The title was not built.")) << "\n";
        return kRefused;
    }
    // Without a window nobody is asked: files from outside the title stop the build.
    if (!plan.Outside.empty()) {
        err << "The title was not built: it names files from outside its folder:\n" << OutsideFilesList(plan.Outside) << "\n";
        return kRefused;
    }
    const BuildOptions& options = plan.Options;
    bool told = false;
    // The build's messages go to standard output as they come; told remembers that there was one,
    // so a failure without its own text does not get a general line on top.
    const Notify notify = [&](const MessageRequest& message) {
        out << message.text << "\n";
        told = true;
    };
    // The title compiler is found as the wizard finds it: from the wizard's folder.
    const std::string before = CurrentDirectory();
    // Set inside the try along with the change of folder: a missing wizard folder then ends as a
    // failed build with a message, not as an exception out of the run.
    Outcome built;
    try {
        ChangeDirectory(root + "\\Wizards\\Catalog");
        built = BuildTitle(title.Project(), notify, buildDir, TitleBasePath(titleFile), options);
    } catch (const std::exception& e) {
        built = Outcome::Failed(std::string("The title was not built: ") + e.what(), kBuildFailedCaption);
    }
    // The old folder is restored whether the build went well or not. Failing to do so is ignored,
    // since it does not change what the build gave.
    try {
        ChangeDirectory(before);
    } catch (const std::exception&) {
    }
    // The failure's own text comes first; the general line is used only when neither it nor a
    // message has told the user anything.
    if (!built.Ok()) {
        if (built.Failure())
            err << built.Failure()->text << "\n";
        else if (!told)
            err << "The title was not built.\n";
        return kRefused;
    }
    out << "Built " << TitleBasePath(titleFile) << ".P14\n";
    return kDone;
}

}  // namespace

bool IsCommandLineRun(const std::vector<std::string>& args)
{
    // Looks at every position, as the title may come before the option. Both options together also
    // count, so that Parse gets to report the mistake.
    for (const std::string& arg : args)
        if (arg == "--import" || arg == "--build")
            return true;
    return false;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    Arguments a;
    std::string problem;
    if (!Parse(args, a, problem)) {
        // The usage is shown only for arguments that do not parse; a title that will not open gets
        // just its reason.
        err << problem << "\n" << kUsage;
        return kBadArguments;
    }
    OpenTitle title;
    const Outcome opened = title.Open(WindowsPathOf(a.Title));
    if (!opened.Ok()) {
        err << (opened.Failure() ? opened.Failure()->text : "The title cannot be opened.") << "\n";
        return kBadArguments;
    }
    // Checked for both jobs before either starts, so a dry run on a read-only title is turned away
    // too.
    if (title.ReadOnly()) {
        err << title.ReadOnlyNotice() << "\n";
        return kBadArguments;
    }
    return a.Import ? Import(a, title, out, err) : Build(title, out, err);
}
