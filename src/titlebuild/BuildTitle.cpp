#include "titlebuild/BuildTitle.h"

#include "titlebuild/BuildText.h"
#include "titlebuild/OutsideFiles.h"
#include "titlebuild/ProjectNameCheck.h"
#include "titlebuild/TitleProjectFile.h"
#include "titlebuild/TopicLookups.h"
#include "titlebuild/TopicRtf.h"
#include "platform/CodePage.h"
#include "platform/FileOps.h"
#include "platform/HostFiles.h"
#include "platform/NameRules.h"
#include "platform/PathHelpers.h"
#include "platform/Process.h"
#include "platform/RuntimeError.h"
#include "platform/ShownText.h"
#include "platform/TextCase.h"
#include "platform/WinPath.h"
#include "platform/ui/Progress.h"
#include "platform/ui/Outcome.h"
#include "project/InstructionsTopic.h"
#include "project/ProjectDatabase.h"
#include "project/TitleHold.h"
#include "project/WizardInfo.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kCreatingPxp = "Creating PXP File...";

Outcome NotBuilt(const std::string& why)
{
    return Outcome::Failed("The title was not built: " + why, kBuildFailedCaption);
}

void Action(const std::string& what) { ShowProgressAction(std::string(kCreatingPxp) + " \r\n" + what); }

void DeleteIfPresent(const std::string& path)
{
    if (FileExists(path))
        DeleteFile(path);
}

void MoveIfPresent(const std::string& from, const std::string& to)
{
    if (FileExists(from))
        RenameFile(from, to);
}

// When the compiled title was last written; nothing when it is not there.
std::optional<std::filesystem::file_time_type> WrittenAt(const std::string& path)
{
    try {
        std::error_code error;
        const auto time = std::filesystem::last_write_time(HostFromWindows(path), error);
        if (!error)
            return time;
    } catch (const RuntimeError&) {
    }
    return std::nullopt;
}

// The first lines of the compiler's log, "" when there is none. The log
// quotes names from the project, which may hold control characters: they
// are shown as escapes, never sent to a terminal as they are.
std::string LogStart(const std::string& logPath)
{
    std::string log;
    try {
        log = Utf8FromAnsi(ReadFileBytes(logPath));
    } catch (const RuntimeError&) {
        return {};
    }
    std::istringstream in(log);
    std::string line, out;
    for (int n = 0; n < kLogLinesShown && std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out += (n ? "\r\n" : "") + ShownText(line);
    }
    return TrimWhitespace(out);
}

std::int32_t BuildSteps(ProjectDatabase& p)
{
    std::int32_t steps = 0;
    for (Recordset* cursor : {&p.TableOfContents, &p.Topics, &p.BrowseGroups, &p.SearchGroups, &p.KeywordGroups,
                              &p.MediaElements, &p.PageInstances})
        steps += CountRecords(*cursor);
    return steps;
}

// The copies of the files from outside the title that the author let in:
// a folder of the build's own in the build folder ("__Outside", or
// "__Outside2" ... when that name is taken), one copy a file name there.
struct OutsideCopies {
    std::string Folder;                          // "" when none was made
    std::vector<std::string> Files;              // the copies made
    std::map<std::string, std::string> Lines;    // listed line -> the copy's line, relative to ROOT
};

OutsideCopies CopyOutsideFiles(const std::string& buildDir, const std::vector<OutsideFile>& outside)
{
    OutsideCopies copies;
    if (outside.empty())
        return copies;
    std::string name;
    for (int n = 1; copies.Folder.empty(); ++n) {
        name = n == 1 ? std::string("__Outside") : "__Outside" + std::to_string(n);
        if (n > 100 || !FileExists(buildDir + "\\" + name)) {
            MakeDirectory(buildDir + "\\" + name);
            copies.Folder = buildDir + "\\" + name;
        }
    }
    std::set<std::string> taken;
    for (const OutsideFile& file : outside) {
        const std::string fileName = FileNamePart(file.Path);
        // A second file of the same name stays as listed: the compiler
        // refuses it, and says so.
        if (!taken.insert(UpperCase(fileName)).second)
            continue;
        const std::string copy = copies.Folder + "\\" + fileName;
        CopyFile(file.Path, copy);
        copies.Files.push_back(copy);
        copies.Lines[file.Listed] = name + "\\" + fileName;
    }
    return copies;
}

void RemoveOutsideCopies(OutsideCopies& copies)
{
    for (const std::string& copy : copies.Files) {
        try {
            DeleteIfPresent(copy);
        } catch (const std::exception&) {
        }
    }
    if (!copies.Folder.empty()) {
        std::error_code ignored;
        try {
            std::filesystem::remove(HostFromWindows(copies.Folder), ignored);
        } catch (const std::exception&) {
        }
    }
    copies = OutsideCopies{};
}

// The wizard marker file, after the first Wizard Info row (made current);
// "" when the wizard's name cannot be a file name.
std::string MarkerFile(ProjectDatabase& p, const std::string& buildDir)
{
    Recordset& info = p.WizardInfo;
    info.MoveFirst();
    const std::string name = TextOf(info.Fields(kWizardNameField));
    return FileNameFault(name).empty() ? buildDir + "\\" + name + ".$$$" : std::string();
}

std::string GroupLine(const std::string& prefix, const NamedIdEntry& group)
{
    return "group=" + prefix + std::to_string(group.ID) + ", \"" + group.Name + "\"";
}

// Steps 2 to 7: every file written into the build directory while the
// progress window reports. Gives the path of the marker file, or nothing
// when the page file could not be made (its notice has gone out).
std::optional<std::string> WriteBuildFiles(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, const std::string& base, bool writeToc,
                                           const std::map<std::string, std::string>& copies)
{
    OpenProgress(BuildSteps(p));
    ShowProgressAction(kCreatingPxp);

    const std::string marker = MarkerFile(p, buildDir);
    WriteFileBytes(marker, "");
    if (writeToc)
        WriteFileBytes(buildDir + "\\__TOC__", TableOfContentsText(p));

    TextLines pxp;
    pxp << "" << "[WARNIGNORE]" << "4686" << "" << "[OPTIONS]" << "ROOT=." << "BATCH=TRUE" << "Title=" + base
        << "WARNING=3" << "MAKE=FULL" << "CONTENTS=" + PageContextString(p, HomePageId(p)) << "" << "[FILES]";

    Action("Creating RTF Files...");
    Recordset& topics = p.Topics;
    topics.Index(kPrimaryKeyIndex);
    // The ordering instructions go into the order form, never into a page.
    const std::optional<std::int32_t> instructions = FindInstructionsTopic(*p.Db);
    if (CountRecords(topics) > 0) {
        for (topics.MoveFirst(); !topics.Eof(); topics.MoveNext()) {
            const std::int32_t topicId = topics.Fields("Topic ID").AsLong();
            if (topicId == instructions)
                continue;
            // The panes that show the topic are read once, for the choice of
            // the writer and for the writer itself.
            const TopicPanes panes = PanesOfTopic(p, topicId);
            if (IsMasterPaneTopic(p, panes))
                WritePageTopicRtf(p, notify, buildDir, topicId, panes);
            else
                WriteSecondaryTopicRtf(p, notify, buildDir, topicId, panes);
            pxp << TextOf(topics.Fields("Topic Name")) + ".RTF";
            StepProgress(1);
        }
    }
    if (!WritePagesRtf(p, notify, buildDir + "\\__Pages.RTF"))
        return std::nullopt;
    pxp << "__Pages.RTF" << "";

    Action("Writing Keyword Groups...");
    const NamedIdList keywordGroups = LoadGroupList(p, GroupKind::Keyword, GroupProgress::StepEachRow);
    pxp << "[KEYINDEX]";
    for (const NamedIdEntry& group : keywordGroups.Entries) {
        if (KeywordGroupIsUsed(p, group.ID))
            pxp << "keyword=" + KeywordGroupTag(p, group.ID) + ", \"" + group.Name + "\"";
        StepProgress(1);
    }
    pxp << "" << "[FTINDEX]";
    for (const char* line : kFtIndexLines)
        pxp << line;
    pxp << "";

    Action("Writing Browse Groups...");
    std::vector<std::string> groupLines;
    for (const NamedIdEntry& group : LoadGroupList(p, GroupKind::Browse, GroupProgress::StepEachRow).Entries) {
        groupLines.push_back(GroupLine("_", group));
        StepProgress(1);
    }
    Action("Writing Search Groups...");
    for (const NamedIdEntry& group : LoadGroupList(p, GroupKind::Search, GroupProgress::StepEachRow).Entries) {
        groupLines.push_back(GroupLine("", group));
        StepProgress(1);
    }
    pxp << "[GROUPS]";
    for (const std::string& line : groupLines)
        pxp << line;
    pxp << "" << "[DLLMAPS]";
    for (const char* line : kDllMapLines)
        pxp << line;
    pxp << "";

    Action("Listing Baggage Files...");
    pxp << "[BAGGAGE]" << marker;
    if (writeToc)
        pxp << "__TOC__";
    Recordset& media = p.MediaElements;
    if (CountRecords(media) > 0) {
        for (media.MoveFirst(); !media.Eof(); media.MoveNext()) {
            const std::string listed = TextOf(media.Fields("Path")) + TextOf(media.Fields("File Name"));
            const auto copy = copies.find(listed);
            pxp << (copy == copies.end() ? listed : copy->second);
            StepProgress(1);
        }
    }
    WriteFileBytes(buildDir + "\\" + base + ".PXP", pxp.Bytes());
    CloseProgress();
    return marker;
}

void SetLastBuildTime(ProjectDatabase& p)
{
    Recordset& info = p.ProjectInfo;
    // A project without its Project Info record gets one, rather than a
    // build that fails on it.
    if (CountRecords(info) > 0) {
        info.MoveFirst();
        info.Edit();
    } else {
        info.AddNew();
    }
    info.Fields("Last Build Time") = DateTime::Now();
    info.Update();
    info.Bookmark(info.LastModified());
}

// Steps 12 to 14: the intermediate files removed as the Keep flags say.
// The temporary files that the title compiler (process) writes its outputs
// under, "~<output name>.<process>.<n>.tmp" beside them: a compiler that was
// killed leaves them behind.
void RemoveCompilerTemporaries(const std::string& dir, const std::vector<std::string>& outputs, int process)
{
    for (const std::string& name : ListFiles(dir)) {
        for (const std::string& output : outputs) {
            const std::string start = "~" + output + "." + std::to_string(process) + ".";
            if (name.size() <= start.size() + 4 || !EqualsNoCase(name.substr(0, start.size()), start)
                || !EqualsNoCase(name.substr(name.size() - 4), ".tmp"))
                continue;
            const std::string attempt = name.substr(start.size(), name.size() - start.size() - 4);
            if (attempt.find_first_not_of("0123456789") == std::string::npos)
                DeleteIfPresent(dir + "\\" + name);
        }
    }
}

// Those of compilers that no longer run: killed with the wizard that waited
// for them, they leave their temporaries, which would pile up build by build.
void RemoveStaleCompilerTemporaries(const std::string& dir, const std::vector<std::string>& outputs)
{
    for (const std::string& name : ListFiles(dir))
        for (const std::string& output : outputs) {
            const std::string start = "~" + output + ".";
            if (name.size() <= start.size() + 4 || !EqualsNoCase(name.substr(0, start.size()), start))
                continue;
            const long process = std::strtol(name.c_str() + start.size(), nullptr, 10);
            if (process > 0 && !ProcessIsRunning(process))
                RemoveCompilerTemporaries(dir, {output}, static_cast<int>(process));
        }
}

void RemoveIntermediateFiles(ProjectDatabase& p, const std::string& buildDir, const std::string& base, const std::string& marker,
                             bool keepTopicFiles, bool keepProjectFile)
{
    DeleteIfPresent(buildDir + "\\__TOC__");
    if (!marker.empty())
        DeleteIfPresent(marker);
    if (!keepTopicFiles) {
        Recordset& topics = p.Topics;
        topics.Index(kPrimaryKeyIndex);
        const std::optional<std::int32_t> instructions = FindInstructionsTopic(*p.Db);
        if (CountRecords(topics) > 0) {
            for (topics.MoveFirst(); !topics.Eof(); topics.MoveNext()) {
                // Only a file the build can have written is removed.
                const std::string name = TextOf(topics.Fields("Topic Name"));
                if (topics.Fields("Topic ID").AsLong() != instructions && FileNameFault(name).empty())
                    DeleteIfPresent(TopicFileName(buildDir, name));
            }
        }
        DeleteIfPresent(buildDir + "\\__Pages.RTF");
    }
    if (!keepProjectFile)
        DeleteIfPresent(buildDir + "\\" + base + ".PXP");
}

}  // namespace

// The count reported right after opening is 1 as soon as one row matches:
// the first pane row decides.
bool IsMasterPaneTopic(ProjectDatabase& p, const TopicPanes& panes)
{
    return !panes.Rows.empty() && IsMasterPane(p, panes.Rows.front().PaneId.AsLong());
}

bool IsMasterPaneTopic(ProjectDatabase& p, std::int32_t topicId) { return IsMasterPaneTopic(p, PanesOfTopic(p, topicId)); }

std::string ShortPath(const std::string& path)
{
    std::size_t at = path.find('\\');
    if (at == std::string::npos)
        return {};
    std::string result = path.substr(0, at + 1);
    while (at != std::string::npos) {
        const std::size_t next = path.find('\\', at + 1);
        const std::string component = path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        const std::string shortName = ShortNameOf(next == std::string::npos ? path : path.substr(0, next));
        result += shortName.empty() ? component : shortName;
        if (next != std::string::npos)
            result += "\\";
        at = next;
    }
    return result;
}

Outcome BuildTitle(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, const std::string& titleBase,
                   const BuildOptions& options)
{
    const std::size_t slash = titleBase.find_last_of('\\');
    const std::string base = slash == std::string::npos ? titleBase : titleBase.substr(slash + 1);
    const std::string projectFile = buildDir + "\\" + base + ".PXP";
    const std::string compiledTitle = buildDir + "\\" + base + ".P14";
    const std::string log = buildDir + "\\" + base + ".LOG";

    // The build holds the title while it writes and compiles: a second build
    // or a wizard's Finish on it meanwhile is refused, and so is this build
    // while another program holds the title.
    LockFile hold;
    std::string holder;
    if (!HoldTitle(hold, titleBase, &holder)) {
        std::string text = TitleInUseText(p.IsOpen() ? p.Db->Name() : titleBase, holder);
        text[0] = 't';  // after "The title was not built: "
        return NotBuilt(text);
    }

    // The build reads thousands of rows: one transaction keeps the engine
    // from taking and dropping its lock for every statement.
    Workspace& workspace = DefaultWorkspace();
    std::string marker;
    try {
        // A name that would reach outside the build folder, or add lines to
        // its files, stops the build before anything is written.
        const std::vector<std::string> refused = RefusedProjectNames(*p.Db);
        if (!refused.empty()) {
            return NotBuilt(RefusedNamesMessage(refused));
        }
    } catch (const std::exception& e) {
        return NotBuilt(std::string("its project could not be read (") + e.what() + ").");
    }
    // Files from outside the title go in only when the author let them in,
    // as copies in the build folder: the compiler takes nothing from outside.
    OutsideCopies copies;
    if (options.runCompiler) {
        std::vector<OutsideFile> outside;
        try {
            outside = MediaFromOutside(*p.Db, buildDir, {buildDir, DirectoryPart(titleBase), options.resourcesDir});
        } catch (const std::exception& e) {
            return NotBuilt(std::string("its project could not be read (") + e.what() + ").");
        }
        std::vector<OutsideFile> refused;
        for (const OutsideFile& file : outside) {
            bool letIn = false;
            for (const std::string& path : options.outsideFiles)
                letIn = letIn || EqualsNoCase(path, file.Path);
            if (!letIn)
                refused.push_back(file);
        }
        if (!refused.empty()) {
            return NotBuilt("the project names files from outside the title's folder and the installation's resources, "
                   "which were not let into the title. Nothing has been written.\r\n" +
                   OutsideFilesList(refused));
        }
        try {
            copies = CopyOutsideFiles(buildDir, outside);
        } catch (const std::exception& e) {
            RemoveOutsideCopies(copies);
            return NotBuilt(std::string("the files from outside the title could not be copied into ") + buildDir + " (" +
                            e.what() + ").");
        }
    }
    try {
        Transaction transaction(workspace);
        // Nobody else writes into the build directory until the compiler
        // runs, so its names are read once rather than for each new file.
        const HostListingScope listing;
        const std::optional<std::string> written = WriteBuildFiles(p, notify, buildDir, base, options.writeToc, copies.Lines);
        if (!written) {
            CloseProgress();
            RemoveOutsideCopies(copies);
            return Outcome::FailedSilently();  // the transaction rolls back
        }
        marker = *written;
        SetLastBuildTime(p);
        transaction.Commit();
    } catch (const std::exception& e) {
        CloseProgress();
        // What was written before the failure is of no use: leave the
        // build directory as it was, as far as it can be.
        try {
            RemoveIntermediateFiles(p, buildDir, base, MarkerFile(p, buildDir), options.keepTopicFiles,
                                    options.keepProjectFile);
        } catch (const std::exception&) {
        }
        RemoveOutsideCopies(copies);
        // An engine error is the project's; any other is the file system's.
        const auto* error = dynamic_cast<const RuntimeError*>(&e);
        if (error && error->number() >= ErrEngine)
            return NotBuilt(std::string("its project could not be read (") + e.what() + ").");
        return NotBuilt(std::string("its files could not be written into ") + buildDir + " (" + e.what() + ").");
    }
    if (!options.runCompiler)
        return {};

    const std::string shortProject = ShortPath(projectFile);
    const auto before = WrittenAt(compiledTitle);
    const auto logBefore = WrittenAt(log);
    std::optional<int> status;
    std::string ended;
    int process = 0;
    try {
        const std::string stem = FileNamePart(shortProject.substr(0, shortProject.size() - 4));
        RemoveStaleCompilerTemporaries(buildDir, {stem + ".P14", stem + ".LOG"});
    } catch (const std::exception&) {
    }
    try {
        // A path with a blank is quoted, or the command line would split it.
        process = StartProgram(std::string(kTitleCompilerName) + " " + QuoteArgument(shortProject),
                               WindowStyle::NormalFocus);
        WaitForProcess(process);
        status = ProcessExitCode(process);
        ended = ProcessEndText(process);
    } catch (const std::exception& e) {
        RemoveOutsideCopies(copies);
        return NotBuilt(std::string("the title compiler ") + kTitleCompilerName + " could not be started (" + e.what() + ").");
    }

    try {
        if (!EqualsNoCase(FileNamePart(shortProject), base + ".PXP")) {
            const std::string s = shortProject.substr(0, shortProject.size() - 4);
            if (FileExists(s + ".P14")) {
                DeleteIfPresent(compiledTitle);
                DeleteIfPresent(log);
                MoveIfPresent(s + ".P14", compiledTitle);
                MoveIfPresent(s + ".LOG", log);
            }
        }
        if (status && *status != 0) {
            const std::string stem = FileNamePart(shortProject.substr(0, shortProject.size() - 4));
            RemoveCompilerTemporaries(buildDir, {stem + ".P14", stem + ".LOG"}, process);
        }
        RemoveIntermediateFiles(p, buildDir, base, marker, options.keepTopicFiles, options.keepProjectFile);
        RemoveOutsideCopies(copies);
    } catch (const std::exception& e) {
        RemoveOutsideCopies(copies);
        return NotBuilt(std::string("the compiler's results could not be put in place in ") + buildDir + " (" + e.what() + ").");
    }

    std::string why;
    if (status && *status != 0)
        why = "the title compiler " + ended + ".";
    else if (const auto after = WrittenAt(compiledTitle); !after || (before && *after == *before))
        why = "the title compiler did not write " + compiledTitle + ".";
    if (why.empty())
        return {};
    // A log that this compile did not write is an earlier build's.
    const auto logAfter = WrittenAt(log);
    const std::string start = !logAfter || (logBefore && *logAfter == *logBefore) ? std::string() : LogStart(log);
    if (!start.empty())
        why += "\r\n\r\nCompiler log:\r\n" + start;
    else
        why += "\r\n\r\nThe title compiler wrote no log.";
    return NotBuilt(why);
}
