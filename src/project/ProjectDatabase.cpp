/*
 * Closes the record sets before the database they came from.
 */
#include "project/ProjectDatabase.h"

void CloseProject(ProjectDatabase& p)
{
    for (const ProjectTable& table : kProjectTables)
        (p.*table.cursor).Close();
    if (p.Db)
        p.Db->Close();
    p.Db.reset();
}
