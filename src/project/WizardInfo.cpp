/*
 * Moves the wizard's choices between the settings structure and a single database row. Reading and
 * writing walk the same field table, whose member pointers select both the setting and the
 * conversion, so an entry added there is handled in both directions. The instructions text is the
 * exception: it is read from the topics table and not stored here.
 */
#include "project/WizardInfo.h"

#include "engine/Dao.h"
#include "project/InstructionsTopic.h"
#include "project/ProjectDatabase.h"

namespace {

// A Null field reads as the default.
std::string ReadText(const Recordset& rs, const char* field, const std::string& fallback)
{
    const Variant v = rs.Fields(field);
    return v.IsNull() ? fallback : v.AsString();
}

// The ReadChoice overloads differ in the type of choice, which is how the visitor in
// ReadWizardChoices finds the right conversion; a further type in the variant needs its own
// overload.
void ReadChoice(const Recordset& rs, const char* field, bool& choice, bool fallback)
{
    const Variant v = rs.Fields(field);
    choice = v.IsNull() ? fallback : v.AsBool();
}

void ReadChoice(const Recordset& rs, const char* field, std::string& choice, const std::string& fallback)
{
    choice = ReadText(rs, field, fallback);
}

void ReadChoice(const Recordset& rs, const char* field, std::uint8_t& choice, std::uint8_t fallback)
{
    const Variant v = rs.Fields(field);
    choice = v.IsNull() ? fallback : v.AsByte();
}

}  // namespace

std::optional<WizardIdentity> ReadWizardIdentity(Database& db)
{
    Recordset info = db.OpenRecordset(kWizardInfoTable, dbOpenTable);
    // An empty table has no current record, so this test has to precede the move and the field
    // reads.
    if (info.Eof()) {
        info.Close();
        return std::nullopt;
    }
    info.MoveFirst();
    WizardIdentity identity{ReadText(info, kWizardNameField, ""), ReadText(info, kWizardExeNameField, "")};
    info.Close();
    return identity;
}

WizardSettings ReadWizardChoices(Database& db, const WizardSettings& defaults)
{
    // Starting from a copy lets settings that have no entry in the field table keep their default.
    WizardSettings s = defaults;
    Recordset info = db.OpenRecordset(kWizardInfoTable, dbOpenTable);
    info.MoveFirst();
    for (const WizardInfoField& f : kWizardInfoFields)
        std::visit([&](auto member) { ReadChoice(info, f.Field, s.*member, defaults.*member); }, f.Member);
    info.Close();

    // Cleared first so that a project without the topic gives an empty text, while a topic whose
    // text is Null still falls back to the default.
    s.OrderInstructions.clear();
    if (const std::optional<std::int32_t> id = FindInstructionsTopic(db)) {
        Recordset topic = db.OpenRecordset(std::string("SELECT [Text] FROM [") + kTopicsTable + "] WHERE [Topic ID] = ?",
                                           dbOpenSnapshot, dbForwardOnly, {*id});
        s.OrderInstructions = ReadText(topic, "Text", defaults.OrderInstructions);
        topic.Close();
    }
    return s;
}

void StoreWizardInfo(Database& db, const WizardSettings& s)
{
    // The old rows go first because the readers look only at the first row.
    db.Execute("DELETE * FROM [" + std::string(kWizardInfoTable) + "]");
    Recordset info = db.OpenRecordset(kWizardInfoTable, dbOpenTable);
    info.AddNew();
    info.Fields(kWizardNameField) = kWizardName;
    info.Fields(kWizardExeNameField) = std::string(kWizardProgramName) + ".exe";
    info.Fields("BMP Name") = std::string(kWizardProgramName) + ".bmp";
    info.Fields("Date Modified") = DateTime::Now();
    info.Fields("Home Page Name") = "HOME.RTF";
    info.Fields(kHasTocField) = false;
    info.Fields("Import As Pages") = false;
    for (const WizardInfoField& f : kWizardInfoFields)
        std::visit([&](auto member) { info.Fields(f.Field) = s.*member; }, f.Member);
    // The new row reaches the table only here; closing without it would drop the values set since
    // AddNew.
    info.Update();
    info.Close();
}
