/*
 * Builds a project database from a blank copy and times one part of the work, the adding of
 * topics. GenerateProject runs the whole sequence on one open ProjectDatabase, in three
 * transactions: templates, groups and pages first, then the timed topics, then the links from
 * panes to topics. Later stages find earlier rows by position. Group rows are numbered from 1 so
 * that page loops can compute their IDs, and the topic list holds two entries a page in page
 * order. A refused topic or an unsuitable template raises RuntimeError.
 */
#include "Generator.h"

#include "platform/WinPath.h"
#include "engine/Dao.h"
#include "platform/ui/Progress.h"
#include "project/AddContent.h"
#include "project/InstallTemplates.h"
#include "project/OpenProject.h"
#include "project/ProjectDatabase.h"
#include "project/SetPaneTopic.h"
#include "project/TemplateDefinitions.h"

#include <chrono>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr int kPagesPerBrowseSequence = 20;

// The division rounds down and the result is raised to the minimum: 1000 pages at 50 a group give
// 20 groups, while 120 pages would give 2 and so get 4.
int Groups(int pages, int pagesPerGroup, int least) { return std::max(least, pages / pagesPerGroup); }

// Expects a title path ending in a four-character extension, since OpenProject is given the path
// without one.
std::string BasePathOf(const std::string& titleHost)
{
    const std::string windows = WindowsFromHost(titleHost);
    return windows.substr(0, windows.size() - 4);  // without ".PXA"
}

// Writes group IDs 1 to count without gaps. GenerateProject relies on this when it computes a
// page's group as a remainder plus 1 instead of looking it up.
void AddGroups(Recordset& table, int count, const std::string& prefix, bool withTag)
{
    for (int id = 1; id <= count; ++id) {
        table.AddNew();
        table.Fields("Group ID") = id;
        table.Fields("Group Name") = prefix + " " + std::to_string(id);
        if (withTag)
            table.Fields("PXTag") = "K" + std::to_string(id);
        table.Update();
    }
}

// The page's last pane (its picture pane) shows a new media element.
void AddPicture(ProjectDatabase& p, std::int32_t pageId, int n, const std::string& mediaDir)
{
    const std::string file = "PIC" + std::to_string(n) + ".BMP";
    const std::int32_t mediaId = AddMediaElement(p, mediaDir, file, true);
    Recordset& panes = p.Panes;
    // Nothing is searched for here: the row wanted is the one AddPage wrote last, so no other pane
    // may be written between AddPage and this call. The page ID is compared before the row is
    // edited.
    panes.Bookmark(panes.LastModified());
    if (panes.Fields("Page ID").AsLong() != pageId)
        throw RuntimeError(ErrNoCurrentRecord, "the page's template has no picture pane");
    panes.Edit();
    panes.Fields("Media Element ID") = mediaId;
    panes.Fields("EWString") = "{ewl PXIMG,PXIMAGE, !" + file + "}";
    panes.Fields("Options") = "";
    panes.Fields("Non-scrolling") = true;
    panes.Update();
}

}  // namespace

// The order is D1, X1, D2, X2 and so on, so page n owns entries 2(n-1) and 2(n-1)+1.
// GenerateProject depends on that when it links topics to panes.
std::vector<GeneratedTopic> GeneratedTopics(int pages)
{
    std::vector<GeneratedTopic> topics;
    topics.reserve(static_cast<size_t>(pages) * 2);
    for (int n = 1; n <= pages; ++n)
        for (const char* part : {"D", "X"}) {
            const std::string name = std::string(part) + std::to_string(n);
            std::string text = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 {\\b Item " +
                               std::to_string(n) + "}\\par ";
            // The numbers make the lines differ between topics: item 3 gets 30 to 35.
            for (int line = 0; line < 6; ++line)
                text += "A sturdy article of the catalog, described in a few plain words, number " +
                        std::to_string(n * 10 + line) + ".\\par ";
            topics.push_back({name, "ctx_" + name, text + "}"});
        }
    return topics;
}

GeneratorResult GenerateProject(const GeneratorOptions& options)
{
    // An existing title at this path is overwritten, and the .LDB file is put beside it under the
    // same base name before the project is opened.
    const fs::path title(options.TitleHost);
    fs::copy_file(options.StageRoot + "/Resources/BLANK.$$$", title, fs::copy_options::overwrite_existing);
    fs::copy_file(options.StageRoot + "/Resources/BLANK.LDB", fs::path(title).replace_extension(".LDB"),
                  fs::copy_options::overwrite_existing);
    const std::string basePath = BasePathOf(options.TitleHost);
    ProjectDatabase p;
    if (!OpenProject(p, basePath).Ok())
        throw RuntimeError(ErrCannotOpenFile, "the generated project did not open");
    CloseProgress();

    Workspace& ws = DefaultWorkspace();
    const int pages = options.Pages;
    // Rounds up so that a last, partly filled sequence still has its group row: 1000 pages need 50
    // sequences, 41 pages need 3.
    const int browseGroups = (pages + kPagesPerBrowseSequence - 1) / kPagesPerBrowseSequence;
    const int searchGroups = Groups(pages, 100, 4);
    const int keywordGroups = Groups(pages, 50, 4);
    const std::string mediaDir = WindowsFromHost(title.parent_path().string()) + "\\Media\\";

    // Templates, groups and pages share this transaction, which must be committed before the file
    // is copied below.
    ws.BeginTrans();
    std::vector<std::int32_t> threePane;
    for (const TemplateDef& definition :
         ReadConfigFile(WindowsFromHost(options.StageRoot + "/Wizards/Catalog/" + ConfigFileName))) {
        const std::int32_t id = CreateTemplate(p, definition);
        if (definition.Panes.size() == 3)
            threePane.push_back(id);
    }
    // The page loop takes a remainder by the size of this list, so an empty list has to stop here.
    if (threePane.empty())
        throw RuntimeError(ErrEngine, "the shipped templates have none of three panes");
    // What the project writer puts in every new title: the project's and the
    // wizard's rows, and the ordering instructions as the first topic.
    p.ProjectInfo.AddNew();
    p.ProjectInfo.Fields("Creation Date") = DateTime::Now();
    p.ProjectInfo.Fields("Last Save Time") = DateTime::Now();
    p.ProjectInfo.Fields("Build Directory") = WindowsFromHost(title.parent_path().string());
    p.ProjectInfo.Update();
    p.WizardInfo.AddNew();
    p.WizardInfo.Fields("Wizard Name") = "Catalog";
    p.WizardInfo.Fields("Wizard EXE Name") = "Tremlis.exe";
    p.WizardInfo.Fields("Home Page Name") = "HOME.RTF";
    p.WizardInfo.Update();
    if (AddTopic(p, "INSTRUCTIONS", "Instructions", true, "{\\rtf1\\ansi To order, call us.\\par}", 0) < 0)
        throw RuntimeError(ErrDuplicateKey, "the ordering instructions were refused");
    AddGroups(p.BrowseGroups, browseGroups, "Sequence", false);
    AddGroups(p.SearchGroups, searchGroups, "Search Group", false);
    AddGroups(p.KeywordGroups, keywordGroups, "Keyword Group", true);

    std::vector<std::int32_t> pageIds;
    for (int n = 1; n <= pages; ++n) {
        // Templates are used in turn. With three of them, page 1 takes index 1, page 2 index 2 and
        // page 3 index 0.
        const std::int32_t pageId = AddPage(p, "P" + std::to_string(n), "Catalog page " + std::to_string(n),
                                            threePane[static_cast<size_t>(n) % threePane.size()]);
        pageIds.push_back(pageId);
        Recordset& pageRows = p.PageInstances;
        // No bookmark is set first, so this edit relies on AddPage leaving the new page as the
        // current record.
        pageRows.Edit();
        // Both values count from 1: page 20 is position 20 of group 1, and page 21 is position 1
        // of group 2.
        pageRows.Fields("Browse Group ID") = (n - 1) / kPagesPerBrowseSequence + 1;
        pageRows.Fields("Browse Group Position") = (n - 1) % kPagesPerBrowseSequence + 1;
        if (n == 1)
            pageRows.Fields("Is Home Page") = true;
        pageRows.Update();
        AddPicture(p, pageId, n, mediaDir);

        // The three keywords go to neighbouring groups, which differ because there are at least
        // four. With 20 groups, page 1 puts keywords 7, 8 and 9 in groups 2, 3 and 4. The
        // remainder by 500 makes keywords recur across pages in a large title.
        for (int k = 0; k < 3; ++k) {
            p.KeywordLookup.AddNew();
            p.KeywordLookup.Fields("Page ID") = pageId;
            p.KeywordLookup.Fields("Group ID") = (n + k) % keywordGroups + 1;
            p.KeywordLookup.Fields("Keyword") = "keyword " + std::to_string((n * 7 + k) % 500);
            p.KeywordLookup.Update();
        }
        p.SearchGroupLookup.AddNew();
        p.SearchGroupLookup.Fields("Group ID") = n % searchGroups + 1;
        p.SearchGroupLookup.Fields("Page ID") = pageId;
        p.SearchGroupLookup.Update();
        p.OnEntryCommands.AddNew();
        p.OnEntryCommands.Fields("Page ID") = pageId;
        p.OnEntryCommands.Fields("Command") = "PaneColors(1,&Hffffff,&Hc0ffff)";
        p.OnEntryCommands.Update();
        p.TableOfContents.AddNew();
        p.TableOfContents.Fields("TOC Text") = "Catalog page " + std::to_string(n);
        p.TableOfContents.Fields("Page ID") = pageId;
        // Indents run 1, 2, 0 and repeat, starting with 1 for the first page.
        p.TableOfContents.Fields("Indent") = std::uint8_t{static_cast<std::uint8_t>(n % 3)};
        p.TableOfContents.Update();
    }
    ws.CommitTrans();
    if (!options.BeforeTopicsHost.empty())
        fs::copy_file(title, options.BeforeTopicsHost, fs::copy_options::overwrite_existing);

    // The topics, added as the project writer adds them: inside one transaction.
    const std::vector<GeneratedTopic> topics = GeneratedTopics(pages);
    std::vector<std::int32_t> ids;
    ids.reserve(topics.size());
    // The list of topics is built before the clock starts, so the time covers the transaction from
    // its beginning through its commit, with the AddTopic calls between.
    const auto start = std::chrono::steady_clock::now();
    ws.BeginTrans();
    for (const GeneratedTopic& topic : topics) {
        const std::int32_t id = AddTopic(p, topic.Name, topic.ContextString, true, topic.Text, 0);
        if (id < 0)
            throw RuntimeError(ErrDuplicateKey, "the topic " + topic.Name + " was refused");
        ids.push_back(id);
    }
    ws.CommitTrans();
    GeneratorResult result;
    result.AddTopicSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.Topics = static_cast<int>(topics.size());

    // Topics came two a page.
    ws.BeginTrans();
    // Page i takes topics 2i and 2i+1 for panes 1 and 2; the first page shows D1 and X1. Pane 3 is
    // left alone because AddPicture has filled it.
    for (size_t i = 0; i < pageIds.size(); ++i) {
        SetPaneTopic(p, ids[i * 2], pageIds[i], 1);
        SetPaneTopic(p, ids[i * 2 + 1], pageIds[i], 2);
    }
    ws.CommitTrans();
    CloseProject(p);
    return result;
}
