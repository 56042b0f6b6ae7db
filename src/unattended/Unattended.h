#pragma once
// Unattended runs: the five pages' choices taken from an answers file, each
// checked by its page's own rule and message, then Finish (and the title
// build) without a window; and the answers file that reproduces a title.
#include <optional>
#include <string>

struct UnattendedOptions {
    std::string answersFile;           // a Windows or a host path
    std::optional<std::string> title;  // in place of the file's title path
    bool build = false;                // the title build after Finish
    bool dryRun = false;               // only the list of what Finish would do
    // Takes the files that the title names from outside its folder and the
    // installation's resources (kAllowOutsideFilesOption); without it such a
    // file refuses the run with status 2 before anything is written.
    bool allowOutsideFiles = false;
};

inline constexpr const char* kAllowOutsideFilesOption = "--allow-outside-files";
// The largest ordering instructions file an answers file may name.
inline constexpr long long kInstructionsFileLimit = 4LL * 1024 * 1024;

// Gives the exit status: 0 done, 2 a refused value or a question without an
// answer (nothing written), 3 the title held by another program (who holds
// it is named; nothing written), 1 a failure while writing. Finish and the
// build run with the title held (project/TitleHold.h).
int RunAnswers(const UnattendedOptions& options);

// Writes answersFile (and the ordering instructions beside it, as
// answersFile + ".rtf") from the choices stored in the title; a relative
// answersFile is taken in the directory the run started in. An existing
// ".rtf" that an earlier answers file of that name did not write is not
// replaced: status 2, nothing written. Gives the exit status.
int WriteAnswers(const std::string& answersFile, const std::string& title);

// Parses the command line of an unattended run. Gives nothing when the
// arguments ask for the wizard's windows; usage errors give status 2 in status.
struct UnattendedCommand {
    enum Kind { Answers, WriteAnswers } kind;
    UnattendedOptions options;
};
std::optional<UnattendedCommand> ParseUnattendedArguments(int argc, char** argv, int& status);
