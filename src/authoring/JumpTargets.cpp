/*
 * Gathers the places a jump can lead to and looks context strings up among them. ListJumpTargets
 * reads pages and topics into one vector, which FindJumpTarget searches in memory, while
 * JumpTargetExists asks the database itself and needs no list. Both lookups ignore letter case.
 */
#include "authoring/JumpTargets.h"

#include "authoring/RowValues.h"
#include "engine/Dao.h"

#include <cctype>

namespace {

using rows::TextOf;


bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter: toupper is undefined for a negative char, which UTF-8 bytes can be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

std::vector<JumpTarget> ListJumpTargets(ProjectDatabase& project)
{
    std::vector<JumpTarget> targets;
    Recordset pages = project.Db->OpenRecordset(
        "SELECT [Page ID], [Context String], [Title] FROM [Page Instances] "
        "WHERE [Context String] IS NOT NULL AND [Context String] <> '' ORDER BY [Title], [Page ID]",
        dbOpenSnapshot, dbForwardOnly);
    for (; !pages.Eof(); pages.MoveNext())
        targets.push_back({TextOf(pages.Fields("Context String")), TextOf(pages.Fields("Title")), true,
                           pages.Fields("Page ID").AsLong(), 0});
    pages.Close();
    // The subquery keeps it to one row a topic however many panes show it: shown on pages 9 and 4,
    // it gets page 4. With no pane Min gives Null, stored as 0.
    Recordset topics = project.Db->OpenRecordset(
        "SELECT t.[Topic ID] AS [ID], t.[Context String] AS [Context], t.[Topic Name] AS [Name], "
        "(SELECT Min(pa.[Page ID]) FROM [Panes] AS pa WHERE pa.[Topic ID] = t.[Topic ID]) AS [Page] "
        "FROM [Topics] AS t WHERE t.[Context String] IS NOT NULL AND t.[Context String] <> '' ORDER BY t.[Topic Name]",
        dbOpenSnapshot, dbForwardOnly);
    for (; !topics.Eof(); topics.MoveNext())
        targets.push_back({TextOf(topics.Fields("Context")), TextOf(topics.Fields("Name")), false,
                           topics.Fields("Page").IsNull() ? 0 : topics.Fields("Page").AsLong(),
                           topics.Fields("ID").AsLong()});
    topics.Close();
    return targets;
}

const JumpTarget* FindJumpTarget(const std::vector<JumpTarget>& targets, const std::string& context)
{
    // The first match stands, except that a page replaces a topic found earlier. The result points
    // into the caller's vector and is good only while that vector lives unchanged.
    const JumpTarget* found = nullptr;
    for (const JumpTarget& target : targets)
        if (SameIgnoringCase(target.ContextString, context) && (!found || (target.IsPage && !found->IsPage)))
            found = &target;
    return found;
}

bool JumpTargetExists(ProjectDatabase& project, const std::string& context)
{
    // Without this an empty name would match any row whose context string is empty.
    if (context.empty())
        return false;
    Recordset rs = project.Db->OpenRecordset(
        "SELECT (EXISTS (SELECT 1 FROM [Page Instances] WHERE upper([Context String]) = upper(?)) OR "
        "EXISTS (SELECT 1 FROM [Topics] WHERE upper([Context String]) = upper(?))) AS [Found]",
        dbOpenSnapshot, dbForwardOnly, {context, context});
    const bool found = !rs.Eof() && rs.Fields("Found").AsLong() != 0;
    rs.Close();
    return found;
}
