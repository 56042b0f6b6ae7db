#pragma once
// PXCC14N.EXE, the title compiler: reads a title project file (.PXP), the
// topic files of its [FILES] section and the files of its [BAGGAGE] section,
// and writes beside the project file <project without extension>.P14, the
// compiled title (schema in src/compiled/CompiledTitle.h), and .LOG, the log.
//
// Paths are Windows paths, mapped through the drive table. Files of [FILES]
// and relative [BAGGAGE] lines are taken from the ROOT= directory of
// [OPTIONS], itself relative to the project file's directory. A title
// project file may come from anyone, so ROOT must lie in the project file's
// folder (a compile whose ROOT leads out writes no title), every file of
// [FILES] below ROOT, and every [BAGGAGE] file below ROOT or in the
// installation's resources (InstallationResourcesFolder), which the wizard's
// sample pages show; none may be reached through a symbolic link. A file
// that is not is left out with a finding that names it.
//
// The log (Windows-1252, CR LF) starts with the line "Compiling <project>",
// then holds one finding a line:
//     Warning <number>: <file>, topic <context string>: <what is wrong>
// (", topic ..." left out where no topic is concerned; a topic without a
// context string is named by its place, "topic 3 of the file"). Findings
// whose number [WARNIGNORE] lists are left out. The last line gives the
// counts: "<n> topics, <n> keywords, <n> baggage files, <n> findings"
// (keywords: the entries of the keyword index; findings: those reported).
// When no title could be written the last line is
//     Error <number>: <reason>. No compiled title was written.
// with the runtime error number of the failure.
//
// Both files are written under a temporary name beside their target and
// renamed at the end, so a failed compile leaves the previous title (and
// log) as they were. A previous .P14 without write permission (read-only)
// is not replaced.
#include "compiled/Findings.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The most a topic file and a baggage file may hold: the compile reads only
// regular files, and none larger.
inline constexpr std::uint64_t kMaxTopicFileBytes = std::uint64_t(512) << 20;
inline constexpr std::uint64_t kMaxBaggageFileBytes = std::uint64_t(512) << 20;
// The most paragraphs a topic file may hold: what the compile needs grows
// with them more than with the bytes.
inline constexpr std::size_t kMaxTopicFileParagraphs = 4'000'000;

// The findings of the log (their numbers, names and messages:
// compiled/Findings.h). Besides what keeps a source out, the compiler reports
// what a reader of the title would miss: pages that nothing leads to (a
// page is a topic that is neither shown beside another, its entry macros
// starting "@", nor the placeholder of a pane: no entry macros, and an
// embedded window or a context string starting "__"; the
// contents file is the baggage file "__TOC__"), topics without text, page
// titles used twice, and an empty CONTENTS=.
// The whole title project file.
struct TitleProject {
    std::set<int> WarnIgnore;
    std::string Root = ".";
    std::string Title;
    std::string Contents;
    std::vector<std::string> Files;
    struct KeywordGroup {
        std::string Tag;
        std::string Name;
    };
    std::vector<KeywordGroup> KeywordGroups;
    struct Group {
        std::string Name;      // "_2" for a browse group, "4" for a search group
        std::string Caption;
        bool IsBrowse = false;
    };
    std::vector<Group> Groups;
    std::vector<std::string> Baggage;
    std::vector<std::string> NotUnderstood;   // lines of known sections that could not be read
};

// Parses the bytes of a title project file (Windows-1252; CR LF, LF or CR).
// Section and key names ignore case; blank lines and lines starting with ";"
// are skipped; [FTINDEX], [DLLMAPS] and unknown sections are not used.
TitleProject ParseTitleProject(const std::string& bytes);

// Test seam: refuses to create the named host file (as a read-only
// directory refuses every new file), whoever runs the compiler.
struct CompilerFaults {
    std::function<bool(const std::string& hostPath)> RefuseCreate;
};

struct CompileResult {
    int ExitCode = 0;                         // 0 a title was written, 1 none
    std::string TitlePath;                    // the .P14 (Windows path)
    std::string LogPath;                      // the .LOG
    std::vector<CompilerFinding> Findings;    // the reported ones
    int Topics = 0;
    int Keywords = 0;
    int BaggageFiles = 0;
    std::string Error;                        // why nothing was written
};

// Compiles the title project file (a Windows path; relative to the current
// directory when not absolute). Never throws.
CompileResult CompileTitle(const std::string& projectPath, const CompilerFaults& faults = {});

// "Resources" two folders above the program's own (the compiler is installed
// in Wizards\Catalog of the authoring root); "" when the program's folder is
// not known.
std::string InstallationResourcesFolder();
// Tests name another folder as the installation's resources; "" gives back
// the program's own.
void SetInstallationResourcesFolder(const std::string& folder);

// The program: the arguments joined by blanks are the project file's path
// (the build passes it unquoted, so a path with blanks arrives in pieces).
// Gives the exit code: 0 written, 1 not written (reason in the log, and on
// standard error when the log cannot be written), 2 no argument.
int RunTitleCompiler(const std::vector<std::string>& arguments);

// For the program: a compiler stopped by SIGINT, SIGTERM, SIGHUP or SIGQUIT
// removes its temporary files first; past the file size limit a write fails
// and is reported instead of SIGXFSZ stopping the compiler. The temporary
// files are "~<output name>.<process id>.<n>.tmp" beside the outputs, so
// that whoever started a compiler that was killed can remove them.
void HandleStopSignals();
