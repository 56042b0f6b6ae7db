/*
 * Looks a topic up with up to two queries, each sorted so that its first row is the answer.
 */
#include "project/InstructionsTopic.h"

#include "engine/Dao.h"
#include "project/ProjectDatabase.h"

#include <string>

namespace {

// The lowest Topic ID the statement gives, if any; both statements use an
// index of the Topics table.
std::optional<std::int32_t> FirstTopicId(Database& db, const std::string& sql, const std::string& value)
{
    Recordset rows = db.OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly, {value});
    std::optional<std::int32_t> id;
    if (!rows.Eof())
        id = rows.Fields("Topic ID").AsLong();
    rows.Close();
    return id;
}

}  // namespace

std::optional<std::int32_t> FindInstructionsTopic(Database& db)
{
    const std::string topics = std::string("[") + kTopicsTable + "]";
    // The name query runs only when this one finds nothing, so a topic with ID 9 found here wins
    // over one with ID 3 that matches by name alone.
    if (auto id = FirstTopicId(db,
                               "SELECT [Topic ID] FROM " + topics +
                                   " WHERE UCase([Context String]) = UCase(?) ORDER BY [Topic ID]",
                               kInstructionsContext))
        return id;
    // No UCase here, so how letter case counts is left to the engine's own comparison.
    return FirstTopicId(db, "SELECT [Topic ID] FROM " + topics + " WHERE [Topic Name] = ? ORDER BY [Topic ID]",
                        kInstructionsTopicName);
}
