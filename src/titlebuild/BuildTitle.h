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

// Builds the title whose project file path without extension is titleBase
// into buildDir (a Windows path without a trailing backslash). writeToc writes
// "__TOC__" and lists it as baggage; keepTopicFiles and keepProjectFile keep
// those files after compiling; without runCompiler the build ends after the
// files are written and Last Build Time is set, and every file stays.
//
// Gives true when every file was written and, with runCompiler, the compiler
// ended with exit status 0 and left base + ".P14" in buildDir. Otherwise the
// user has been told what failed (a file that could not be written, a
// compiler that cannot be found or started, its exit status with the first
// lines of its log, no compiled title) and false is given. Files written
// before a failure that stops the build ahead of the compiler stay, for a
// look at them; after a compile the clean-up runs whatever its outcome.
//
// With runCompiler, a media file that lies outside the title's folder (the
// folder of titleBase and buildDir) and allowed.ResourcesDir (the wizard's
// record's ResourcesDir when empty) goes into the
// title only when it is one of allowed.Files, the files the author let in
// (OutsideFiles.h); the build copies those into a folder of its own in
// buildDir for the compiler, which takes nothing from outside, and removes
// the copies afterwards. Any other such file stops the build before
// anything is written.
struct OutsideFilesAllowed {
    std::string ResourcesDir;          // the installation's resources
    std::vector<std::string> Files;    // full Windows paths the author let in
};
bool BuildTitle(ProjectDatabase& p, const std::string& buildDir, const std::string& titleBase, bool writeToc, bool keepTopicFiles,
                bool keepProjectFile, bool runCompiler, const OutsideFilesAllowed& allowed = {});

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
