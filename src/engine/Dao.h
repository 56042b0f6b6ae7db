#pragma once
// The database engine layer: DefaultWorkspace().OpenDatabase(path) gives a
// Database, whose OpenRecordset gives Recordsets with Fields; CountRecords
// counts a record set's rows.
#include "engine/CountRecords.h"
#include "engine/Database.h"
#include "engine/DaoErrors.h"
#include "engine/Recordset.h"
#include "engine/Variant.h"
#include "engine/Workspace.h"
