#pragma once
// The build driver: the project handed in written as topic RTF files,
// the placeholder file and the title project file with its companions into
// the build directory, the title compiler run on it and waited for, its
// outputs given the title's own name and the intermediate files removed.
#include "titlebuild/TopicLookups.h"

#include <cstdint>
#include <string>
#include <vector>

struct ProjectDatabase;

// The caption of the messages that say why the title was not built.
inline constexpr const char* kBuildFailedCaption = "Title Not Built";
// The title compiler, named without a directory: the program search finds it.
inline constexpr const char* kTitleCompilerName = "PXCC14N.EXE";
// How many lines of the compiler's log a failure message shows at most.
inline constexpr int kLogLinesShown = 10;

// What a build writes and keeps. The completion screen's build is the
// default with writeToc from the title's Wizard Info; a look at the files the
// compiler is given is {.keepTopicFiles = true, .keepProjectFile = true,
// .runCompiler = false}.
// With runCompiler, a media file that lies outside the title's folder (the
// folder of titleBase and buildDir) and the installation's resources
// (resourcesDir) goes into the
// title only when it is one of outsideFiles, the files the author let in
// (OutsideFiles.h); the build copies those into a folder of its own in
// buildDir for the compiler, which takes nothing from outside, and removes
// the copies afterwards. Any other such file stops the build before
// anything is written.
struct BuildOptions {
    bool writeToc = false;         // write "__TOC__" and list it as baggage
    bool keepTopicFiles = false;   // keep the topic RTF files and "__Pages.RTF" after compiling
    bool keepProjectFile = false;  // keep the title project file after compiling
    bool runCompiler = true;       // without it the build ends after the files are
                                   // written and Last Build Time is set; every file stays
    std::string resourcesDir;                // the installation's resources
    std::vector<std::string> outsideFiles;   // full Windows paths the author let in
};

// Builds the title whose project file path without extension is titleBase
// into buildDir (a Windows path without a trailing backslash).
//
// The build holds the title (its lock file, exclusively) while it runs; when
// another program holds it, the user is told who and nothing is written.
//
// Succeeds when every file was written and, with runCompiler, the compiler
// ended with exit status 0 and left base + ".P14" in buildDir. Otherwise the
// outcome's message says what failed (a file that could not be written, a
// compiler that cannot be found or started, its exit status with the first
// lines of its log, no compiled title); a failure already told through
// notify (a page file that could not be made) gives no message of its own.
// notify takes the messages the build has while it goes on (pane lookups
// that match no pane or several, topics without a page), when they happen. Files written
// before a failure that stops the build ahead of the compiler stay, for a
// look at them; after a compile the clean-up runs whatever its outcome.
Outcome BuildTitle(ProjectDatabase& p, const Notify& notify, const std::string& buildDir, const std::string& titleBase,
                   const BuildOptions& options = {});

// True when exactly one pane shows the topic, judged by the count that the
// engine reports right after opening (a topic shown in several panes is
// judged by its first pane row), and that pane is a master pane.
bool IsMasterPaneTopic(ProjectDatabase& p, std::int32_t topicId);
// The same on the topic's panes as read already.
bool IsMasterPaneTopic(ProjectDatabase& p, const TopicPanes& panes);

// The path with every component after the drive in its short 8.3 form, as
// the platform's short-name seam gives it (ShortNameOf); a component without
// one, or not found, stays as it is. A path without a backslash gives "".
std::string ShortPath(const std::string& path);
