#include "project/ProjectDatabase.h"

ProjectDatabase& Project()
{
    static ProjectDatabase project;
    return project;
}

void CloseProject()
{
    ProjectDatabase& p = Project();
    for (const ProjectTable& table : kProjectTables)
        (p.*table.cursor).Close();
    if (p.Db)
        p.Db->Close();
    p.Db.reset();
}
