// Benchmark of the title build: a generated project of N pages (three topics
// each, one a page topic, two shown in the page's other panes or in none, a
// picture pane, keywords, browse and search groups, entry commands) built
// with the compiler off. Prints the time of each size; not a test.
//
//   build_bench [pages...]     default: 500 1000 2000
#include "titlebuild/BuildTitle.h"
#include "platform/WinPath.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "project/AddContent.h"
#include "project/InstallTemplates.h"
#include "project/OpenProject.h"
#include "project/ProjectDatabase.h"
#include "project/SetPaneTopic.h"

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Appends one record: AddNew starts it, the named fields are set, and Update stores it. Update has
// to come last, since in DAO a new record that is not updated is lost.
void Row(Recordset& cursor, std::initializer_list<std::pair<const char*, Variant>> fields)
{
    cursor.AddNew();
    for (const auto& [name, value] : fields)
        cursor.Fields(name) = value;
    cursor.Update();
}

// Fills an open, blank project: first the one template that every page shares and ten groups of
// each kind, then the pages. With the INSTRUCTIONS topic, N pages give 3N + 1 topics, the number
// main prints: 500 pages make 1501.
void Generate(ProjectDatabase& p, int pages)
{
    Row(p.WizardInfo, {{"Wizard Name", "Catalog"}});
    Row(p.ProjectInfo, {{"Popup BackColor", 0xE0FFFF}});
    AddTopic(p, "INSTRUCTIONS", "Instructions", true, "Ordering instructions", 0);
    TemplateDef item;
    item.Name = "Item";
    item.Tag = "MasterPane(1);PaneColors(1,%A1,%B1);PaneColors(2,%A2,%B2);PaneTopic(2,%2);PaneTopic(3,%3)";
    item.HasMasterPane = true;
    item.Panes = {{"Description", "", 1, true, 1}, {"Details", "", 1, false, 2}, {"Picture", "", 2, false, 3}};
    const std::int32_t layout = CreateTemplate(p, item);
    for (int g = 1; g <= 10; ++g) {
        Row(p.BrowseGroups, {{"Group ID", g}, {"Group Name", "Sequence " + std::to_string(g)}});
        Row(p.SearchGroups, {{"Group ID", g}, {"Group Name", "Group " + std::to_string(g)}});
        Row(p.KeywordGroups, {{"Group ID", g}, {"Group Name", "Keywords " + std::to_string(g)}, {"PXTag", "K" + std::to_string(g)}});
    }
    const std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\keepn\\b Title\\par\\pard\\b0 "
                             "A paragraph of description text for the item.\\par}";
    // One transaction spans all the pages, so that their many small writes are committed together
    // and not one by one.
    DefaultWorkspace().BeginTrans();
    for (int n = 1; n <= pages; ++n) {
        const std::string name = std::to_string(n);
        const std::int32_t page = AddPage(p, "P" + name, "Page " + name, layout);
        const std::int32_t master = AddTopic(p, "M" + name, "M" + name, true, text, 0);
        // The flag is true for even n and false for odd n, so that the details topics are a
        // mixture of both kinds.
        const std::int32_t details = AddTopic(p, "D" + name, "D" + name, n % 2 == 0, text, 0);
        AddTopic(p, "X" + name, "X" + name, false, text, 0);  // in no pane
        SetPaneTopic(p, master, page, 1);
        SetPaneTopic(p, details, page, 2);
        const std::int32_t media = AddMediaElement(p, "E:\\Media\\", "PIC" + name + ".BMP", true);
        // The picture goes straight into the row of the page's third pane. An UPDATE that matches
        // no row changes nothing, so the page and its panes must exist by now.
        p.Db->Execute("UPDATE [Panes] SET [Media Element ID] = " + std::to_string(media) +
                      ", [EWString] = '{ewl PXIMG,PXIMAGE, !PIC.BMP}' WHERE ([Page ID]=" + std::to_string(page) +
                      ") AND ([Page Index]=3)");
        // n % 10 + 1 spreads the pages over groups 1 to 10: page 9 goes to group 10, page 10 to
        // group 1. The position is the page number itself, so within a group it rises in steps of
        // ten: 10, 20, 30 in group 1.
        p.Db->Execute("UPDATE [Page Instances] SET [Browse Group ID] = " + std::to_string(n % 10 + 1) +
                      ", [Browse Group Position] = " + std::to_string(n) + " WHERE [Page ID]=" + std::to_string(page));
        Row(p.SearchGroupLookup, {{"Group ID", n % 10 + 1}, {"Page ID", page}});
        Row(p.KeywordLookup, {{"Page ID", page}, {"Group ID", n % 10 + 1}, {"Keyword", "word" + name}});
        Row(p.OnEntryCommands, {{"Page ID", page}, {"Command", "Beep()"}});
        Row(p.TableOfContents, {{"TOC Text", "Page " + name}, {"Page ID", page}, {"Indent", std::uint8_t{1}}});
    }
    DefaultWorkspace().CommitTrans();
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {500, 1000, 2000};
    const char* blank = std::getenv("CW_BLANK_PROJECT");
    if (!blank) {
        std::fprintf(stderr, "CW_BLANK_PROJECT must name the staged BLANK.$$$\n");
        return 2;
    }
    InstallScriptedUi();
    InstallRecordingProgress();
    for (const int pages : sizes) {
        // Each size gets a fresh folder, mapped as drive E, so that the drive-letter paths below
        // lead into it. The folder is deleted at the end of the pass; p is declared after it and
        // is therefore destroyed before it.
        QTemporaryDir dir;
        DriveTable table;
        table['E'] = dir.path().toStdString();
        SetDriveTable(table);
        std::filesystem::create_directories(dir.path().toStdString() + "/Titles");
        // The blank project is copied, never opened in place, so every size starts from the same
        // empty state.
        std::filesystem::copy_file(blank, dir.path().toStdString() + "/Titles/Bench.PXA");
        ProjectDatabase p;
        if (!OpenProject(p, "E:\\Titles\\Bench").Ok())
            return 1;
        CloseProgress();
        Generate(p, pages);
        // Opening and filling the project are left out of the time; only the build and the showing
        // of its outcome are in it.
        const auto start = std::chrono::steady_clock::now();
        const bool built = ShowOutcome(BuildTitle(p, ShowMessage, "E:\\Titles", "E:\\Titles\\Bench", {.writeToc = true, .keepTopicFiles = true, .keepProjectFile = true, .runCompiler = false}));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A failed build is marked in its line, and the run goes on with the next size. 2.5 s for
        // 500 pages shows as 5.00 ms a page.
        std::printf("%5d pages, %5d topics: %s in %.2f s (%.2f ms a page)\n", pages, 3 * pages + 1,
                    built ? "built" : "FAILED", seconds, 1000 * seconds / pages);
        CloseProject(p);
    }
    return 0;
}
