#include "player/PlacePlayerFiles.h"

#include "player/CompilePlayer.h"
#include "player/GeneratePlayer.h"
#include "player/PlayerManifest.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "settings/WizardSettings.h"

#include <vector>

namespace {

// Removes the generation folder with all it holds: also the hidden halves of
// files that a Finish killed while writing them left there.
void ClearGenerationFolder(const std::string& folder)
{
    try {
        RemoveDirectoryTree(folder);
    } catch (const std::exception&) {
    }
}

Outcome NotPlaced(const std::vector<std::string>& failures, const WizardSettings& s)
{
    std::string text = "The title player was not built: its files could not be made in " + s.PlayerDir + ":";
    for (const std::string& failure : failures)
        text += "\r\n" + failure;
    text += "\r\n\r\nThe title player's files from before are kept.";
    return Outcome::Failed(text, kCompileFailedCaption);
}

}  // namespace

Outcome PlacePlayerFiles(const WizardSettings& s)
{
    const std::string staging = s.PlayerDir + "\\" + kGenerationFolder;
    ClearGenerationFolder(staging);
    // Records and kept copies that a killed Finish was writing.
    try {
        RemoveStaleReplacementsIn(s.PlayerDir);
    } catch (const std::exception&) {
    }

    // Generated beside the working files: the same names, the project file
    // under the title's base name, the executable named where it will be.
    WizardSettings staged = s;
    staged.PlayerDir = staging;
    staged.PlayerProjectBase = staging + "\\" + FileNamePart(s.PlayerProjectBase);
    const std::vector<std::string> failures = GeneratePlayer(staged);
    // Generation leaves the player folder current, as it did when it wrote
    // there directly.
    try {
        ChangeDriveAndDir(s.PlayerDir);
    } catch (const std::exception&) {
    }
    if (!failures.empty()) {
        ClearGenerationFolder(staging);
        return NotPlaced(failures, s);
    }

    // Recorded before the first move, so that whatever a kill leaves counts
    // as the wizard's own.
    try {
        WritePendingManifest(s, staging);
    } catch (const std::exception& e) {
        ClearGenerationFolder(staging);
        return NotPlaced({std::string(kPendingManifestFile) + " (" + e.what() + ")"}, s);
    }
    std::vector<std::string> moveFailures;
    for (const std::string& name : GeneratedPlayerFiles(s)) {
        const std::string from = staging + "\\" + name;
        if (!FileExists(from))
            continue;
        try {
            MoveFileOver(from, s.PlayerDir + "\\" + name);
        } catch (const std::exception& e) {
            moveFailures.push_back(name + " (" + e.what() + ")");
        }
    }
    ClearGenerationFolder(staging);
    if (!moveFailures.empty())
        return NotPlaced(moveFailures, s);
    try {
        CommitPendingManifest(s);
    } catch (const std::exception&) {
        // The pending record stays and still names the files as the wizard's.
    }
    return {};
}
