#pragma once
// The database engine layer: DefaultWorkspace().OpenDatabase(path) gives a
// Database, whose OpenRecordset gives Recordsets with Fields; CountRecords
// counts a record set's rows.
#include "platform/dao/CountRecords.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Variant.h"
#include "platform/dao/Workspace.h"
