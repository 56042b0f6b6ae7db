#pragma once
// The database engine layer: DefaultWorkspace().OpenDatabase(path) gives a
// Database, whose OpenRecordset gives Recordsets with Fields; CountRecords
// counts a record set's rows.
#include "CountRecords.h"
#include "Database.h"
#include "DaoErrors.h"
#include "Recordset.h"
#include "Variant.h"
#include "Workspace.h"
