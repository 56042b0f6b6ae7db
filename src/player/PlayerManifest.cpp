/*
 * Tells the files generation wrote from those changed since, by comparing SHA-256 sums with two
 * records in the player folder. FindAuthorEdits pairs each changed file with a free copy name, and
 * KeepAuthorEdits makes those copies; both must run before new files replace the old ones.
 * WritePendingManifest then records the new files and CommitPendingManifest moves that record over
 * the manifest. GeneratedPlayerFiles supplies the names to the writing and the comparing side
 * alike, so both look at the same set.
 */
#include "player/PlayerManifest.h"

#include "platform/FileOps.h"
#include "platform/TextCase.h"
#include "player/PlayerTemplate.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <map>

namespace {

// The hex text is 64 characters long, a length ReadManifest relies on to recognise a line.
std::string Sha256(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string InFolder(const WizardSettings& s, const std::string& name) { return s.PlayerDir + "\\" + name; }

// Upper-cased name -> recorded checksum; names compare as Windows names.
std::map<std::string, std::pair<std::string, std::string>> ReadManifest(const WizardSettings& s,
                                                                        const char* file = kPlayerManifestFile)
{
    std::map<std::string, std::pair<std::string, std::string>> entries;
    std::string text;
    try {
        text = ReadFileBytes(InFolder(s, file));
    } catch (const std::exception&) {
        // A record that is missing or cannot be read counts as one without entries.
        return entries;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        // The first double space must stand at index 64, right after the checksum, which puts the
        // name at 66. Other lines are passed over. When a name occurs twice, the later line wins.
        const size_t gap = line.find("  ");
        if (gap == 64)
            entries[UpperCase(line.substr(66))] = {line.substr(66), line.substr(0, 64)};
    }
    return entries;
}

std::string ManifestText(const WizardSettings& s, const std::string& folder)
{
    std::string text;
    for (const std::string& name : GeneratedPlayerFiles(s)) {
        // A file that cannot be read gets no line, so FindAuthorEdits later finds no entry for it
        // and does not list it.
        try {
            text += Sha256(ReadFileBytes(folder + "\\" + name)) + "  " + name + "\r\n";
        } catch (const std::exception&) {
        }
    }
    return text;
}

// A copy of the file the author's version of it was kept as already.
bool KeptAlready(const WizardSettings& s, const std::string& name, const std::string& bytes)
{
    std::string copy = name + ".mine";
    // Looks through "X.mine", "X.mine2", "X.mine3" and so on, up to the first name that is not
    // there. A copy that cannot be read counts as different.
    for (int n = 2; FileExists(InFolder(s, copy)); ++n) {
        try {
            if (ReadFileBytes(InFolder(s, copy)) == bytes)
                return true;
        } catch (const std::exception&) {
        }
        copy = name + ".mine" + std::to_string(n);
    }
    return false;
}

}  // namespace

std::vector<std::string> GeneratedPlayerFiles(const WizardSettings& s)
{
    std::vector<std::string> names;
    const std::string project = TitleBaseName(s.TitleFile) + ".VBP";
    try {
        for (const std::string& name : ListFiles(s.WizardDir + "\\" + kPlayerSourceFolder))
            if (UpperCase(name) != UpperCase(kTemplateProjectFile))
                names.push_back(name);
    } catch (const std::exception&) {
    }
    // The project file is added only when the template has no file of that name in any letter
    // case, so it is not listed twice. When the template folder cannot be listed, it is the only
    // name given.
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return UpperCase(n) == UpperCase(project); }))
        names.push_back(project);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<AuthorEdit> FindAuthorEdits(const WizardSettings& s)
{
    std::vector<AuthorEdit> edits;
    const auto manifest = ReadManifest(s);
    // What a Finish cut short while it put its files in place wrote.
    const auto pending = ReadManifest(s, kPendingManifestFile);
    if (manifest.empty())
        return edits;
    for (const std::string& name : GeneratedPlayerFiles(s)) {
        const auto entry = manifest.find(UpperCase(name));
        if (entry == manifest.end() || !FileExists(InFolder(s, name)))
            continue;
        std::string bytes;
        try {
            bytes = ReadFileBytes(InFolder(s, name));
        } catch (const std::exception&) {
            continue;
        }
        const std::string sum = Sha256(bytes);
        const auto written = pending.find(UpperCase(name));
        // After a Finish cut short between two moves, a file already moved matches the pending
        // record and one not yet moved matches the manifest; neither is an edit.
        if (sum == entry->second.second || (written != pending.end() && sum == written->second.second))
            continue;
        if (KeptAlready(s, name, bytes))
            continue;
        std::string copy = name + ".mine";
        // With "X.mine" and "X.mine2" present, the copy becomes "X.mine3", so an earlier copy is
        // not overwritten.
        for (int n = 2; FileExists(InFolder(s, copy)); ++n)
            copy = name + ".mine" + std::to_string(n);
        edits.push_back({name, copy});
    }
    return edits;
}

std::vector<AuthorEdit> KeepAuthorEdits(const WizardSettings& s, const std::vector<AuthorEdit>& edits)
{
    std::vector<AuthorEdit> kept;
    for (const AuthorEdit& edit : edits) {
        // An error here leaves the loop at once; copies made before it stay.
        ReplaceFileBytes(InFolder(s, edit.copyName), ReadFileBytes(InFolder(s, edit.name)));
        kept.push_back(edit);
    }
    return kept;
}

void WritePlayerManifest(const WizardSettings& s)
{
    ReplaceFileBytes(InFolder(s, kPlayerManifestFile), ManifestText(s, s.PlayerDir));
}

void WritePendingManifest(const WizardSettings& s, const std::string& folder)
{
    // The sums come from the given folder but the record goes to PlayerDir, so this must run while
    // the files are still in that folder.
    ReplaceFileBytes(InFolder(s, kPendingManifestFile), ManifestText(s, folder));
}

void CommitPendingManifest(const WizardSettings& s)
{
    MoveFileOver(InFolder(s, kPendingManifestFile), InFolder(s, kPlayerManifestFile));
}

std::string KeptEditsMessage(const std::vector<AuthorEdit>& kept)
{
    std::string text = "You had changed these files of the title player since the wizard wrote them. Your version of "
                       "each is kept beside the new one:";
    for (const AuthorEdit& edit : kept)
        text += "\r\n" + edit.name + " as " + edit.copyName;
    return text;
}
