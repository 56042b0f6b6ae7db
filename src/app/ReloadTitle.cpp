/*
 * Reloads a title's stored choices over a record of new-title choices, after checking that this
 * wizard made the title. Each failure closes the database if it was opened, tells the user, ends
 * the program with a status and gives false. The caller's record is replaced only on success, and
 * a second copy is then kept for StoredChoices.
 */
#include "app/WizardRecord.h"
#include "app/InitializeWizard.h"

#include "engine/Dao.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCase.h"
#include "platform/ui/UiService.h"
#include "project/WizardInfo.h"
#include "settings/WizardSettings.h"

namespace {

std::string ReasonOf(const RuntimeError& e)
{
    switch (e.number()) {
    case ErrDatabaseNotFound: return "the file does not exist.";
    case ErrNotADatabase: return "it is not a project database.";
    case ErrTableNotFound:
    case ErrItemNotFound: return std::string("it is not a project database (") + e.what() + ")";
    default: return e.what();
    }
}

void RefuseUnreadableTitle(const std::string& titleFile, const std::string& reason)
{
    MsgBox("The title " + titleFile + " cannot be opened: " + reason, kWizardCaption, MsgButtons::OK,
           MsgIcon::Exclamation);
    EndProgram(1);
}

// Until a reload has succeeded this is a default-constructed record, not the choices of a title.
WizardSettings& StoredRecord()
{
    static WizardSettings stored;
    return stored;
}

}  // namespace

const WizardSettings& StoredChoices() { return StoredRecord(); }

bool ReloadTitleChoices(WizardSettings& s)
{
    // Starts from a copy of s, so that what SetNewTitleChoices does not set, such as the paths
    // already derived, is carried through.
    WizardSettings newTitle = s;
    SetNewTitleChoices(newTitle);

    std::unique_ptr<Database> db;
    try {
        db = DefaultWorkspace().OpenDatabase(s.TitleFile);
        const std::optional<WizardIdentity> identity = ReadWizardIdentity(*db);
        if (!identity) {
            db->Close();
            RefuseUnreadableTitle(s.TitleFile, "it holds no Wizard Info record.");
            return false;
        }

        // Titles made by this wizard store its executable's name; compare file names only.
        const std::string storedExe = UpperCase(FileNamePart(identity->WizardExeName));
        // Both sides are in upper case and end in .EXE: a stored "C:\PX\Shop.exe" and a running
        // "Shop" both become "SHOP.EXE".
        const std::string ownExe = UpperCase(ProgramExeName()) + ".EXE";
        if (storedExe != ownExe) {
            MsgBox("This title was created with the " + identity->WizardName +
                       " wizard and must be modified using only that wizard.",
                   "Wizard Mismatch", MsgButtons::OK);
            db->Close();
            EndProgram(0);
            return false;
        }

        // newTitle is the record with the new-title choices: the stored ones replace them.
        s = ReadWizardChoices(*db, newTitle);
        db->Close();
        StoredRecord() = s;
        return true;
    } catch (const RuntimeError& e) {
        // db is still null when OpenDatabase itself threw.
        if (db)
            db->Close();
        RefuseUnreadableTitle(s.TitleFile, ReasonOf(e));
        return false;
    }
}
