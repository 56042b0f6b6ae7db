#pragma once
// What Finish wrote into the player folder, kept beside it: one line per
// generated file with the SHA-256 of its bytes ("<hex>  <name>", as
// sha256sum writes and checks it). On the next Finish a generated file whose
// bytes no longer match has been changed by the author and is kept as
// "<name>.mine" before the new one is written.
#include <string>
#include <vector>

struct WizardSettings;

inline constexpr const char* kPlayerManifestFile = "Generated.sha256";
// The record of a generation whose files are being put in place; it becomes
// the manifest once they all are. Left by a Finish cut short, it still names
// its files as the wizard's own.
inline constexpr const char* kPendingManifestFile = ".Generated.sha256.new";

// The names, in the player folder, of the files generation writes there: the
// template's files with the project file under the title's base name.
std::vector<std::string> GeneratedPlayerFiles(const WizardSettings& s);

// A generated file the author has changed and the copy it is kept as.
struct AuthorEdit {
    std::string name;      // in the player folder
    std::string copyName;  // name + ".mine", or ".mine2", ... when that is taken
};

// The files of the manifest whose bytes differ from the recorded ones (and
// from those of a pending record) and that generation will write again; a
// file whose bytes a copy of it kept already holds is not listed again. No
// manifest, no edits. Writes nothing.
std::vector<AuthorEdit> FindAuthorEdits(const WizardSettings& s);

// Copies each edited file (as FindAuthorEdits found them) to its copy name,
// each copy complete or not there at all; gives those it copied. A copy that
// fails is reported by the error it raised, before anything is replaced.
std::vector<AuthorEdit> KeepAuthorEdits(const WizardSettings& s, const std::vector<AuthorEdit>& edits);

// Records the generated files as they are now (those that exist).
void WritePlayerManifest(const WizardSettings& s);
// Records the generated files as they are in folder (where generation wrote
// them) as the pending record in the player folder.
void WritePendingManifest(const WizardSettings& s, const std::string& folder);
// Makes the pending record the manifest.
void CommitPendingManifest(const WizardSettings& s);

// The message after Finish that names the kept copies.
std::string KeptEditsMessage(const std::vector<AuthorEdit>& kept);
