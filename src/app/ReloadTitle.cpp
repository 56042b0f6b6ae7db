#include "app/WizardRecord.h"
#include "app/InitializeWizard.h"

#include "engine/Dao.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "platform/TextCase.h"
#include "platform/ui/UiService.h"
#include "project/InstructionsTopic.h"
#include "project/ProjectDatabase.h"
#include "settings/WizardInfoFields.h"
#include "settings/WizardSettings.h"

namespace {

// A Null field reads as the choice's new-title value.
std::string ReadText(const Recordset& rs, const char* field, const std::string& newTitleValue)
{
    const Variant v = rs.Fields(field);
    return v.IsNull() ? newTitleValue : v.AsString();
}

void ReadChoice(const Recordset& rs, const char* field, bool& choice, bool newTitleValue)
{
    const Variant v = rs.Fields(field);
    choice = v.IsNull() ? newTitleValue : v.AsBool();
}

void ReadChoice(const Recordset& rs, const char* field, std::string& choice, const std::string& newTitleValue)
{
    choice = ReadText(rs, field, newTitleValue);
}

void ReadChoice(const Recordset& rs, const char* field, std::uint8_t& choice, std::uint8_t newTitleValue)
{
    const Variant v = rs.Fields(field);
    choice = v.IsNull() ? newTitleValue : v.AsByte();
}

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

WizardSettings& StoredRecord()
{
    static WizardSettings stored;
    return stored;
}

}  // namespace

const WizardSettings& StoredChoices() { return StoredRecord(); }

bool ReloadTitleChoices()
{
    WizardSettings& s = Settings();
    WizardSettings newTitle = s;
    SetNewTitleChoices(newTitle);

    std::unique_ptr<Database> db;
    Recordset wizardInfo;
    Recordset topics;
    try {
        db = DefaultWorkspace().OpenDatabase(s.TitleFile);
        wizardInfo = db->OpenRecordset("Wizard Info", dbOpenTable);
        if (wizardInfo.Eof()) {
            wizardInfo.Close();
            db->Close();
            RefuseUnreadableTitle(s.TitleFile, "it holds no Wizard Info record.");
            return false;
        }
        wizardInfo.MoveFirst();

        // Titles made by this wizard store its executable's name; compare file names only.
        const std::string storedExe = UpperCase(FileNamePart(ReadText(wizardInfo, "Wizard EXE Name", "")));
        const std::string ownExe = UpperCase(ProgramExeName()) + ".EXE";
        if (storedExe != ownExe) {
            MsgBox("This title was created with the " + ReadText(wizardInfo, "Wizard Name", "") +
                       " wizard and must be modified using only that wizard.",
                   "Wizard Mismatch", MsgButtons::OK);
            wizardInfo.Close();
            db->Close();
            EndProgram(0);
            return false;
        }

        for (const WizardInfoField& f : kWizardInfoFields)
            std::visit([&](auto member) { ReadChoice(wizardInfo, f.Field, s.*member, newTitle.*member); }, f.Member);

        s.OrderInstructions.clear();
        if (const std::optional<std::int32_t> id = FindInstructionsTopic(*db)) {
            topics = db->OpenRecordset(std::string("SELECT [Text] FROM [") + kTopicsTable + "] WHERE [Topic ID] = ?",
                                       dbOpenSnapshot, dbForwardOnly, {*id});
            s.OrderInstructions = ReadText(topics, "Text", newTitle.OrderInstructions);
        }

        topics.Close();
        wizardInfo.Close();
        db->Close();
        StoredRecord() = s;
        return true;
    } catch (const RuntimeError& e) {
        topics.Close();
        wizardInfo.Close();
        if (db)
            db->Close();
        RefuseUnreadableTitle(s.TitleFile, ReasonOf(e));
        return false;
    }
}
