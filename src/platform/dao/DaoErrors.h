#pragma once
// The runtime error numbers of the database engine layer. Every failure of the
// layer is a RuntimeError carrying one of these numbers (3021, no current
// record, is ErrNoCurrentRecord of RuntimeError.h) and a text; failures of
// SQLite itself carry SQLite's own message.
#include "platform/RuntimeError.h"

#include <string>

enum DaoErrorNumber : int {
    ErrOverflow = 6,
    ErrTypeMismatch = 13,
    ErrInvalidUseOfNull = 94,
    ErrEngine = 3000,               // any other failure of the engine, with its text
    ErrNoCurrentIndex = 3019,       // Seek before an index was chosen
    ErrUpdateWithoutEdit = 3020,    // Update or a field write without AddNew/Edit
    ErrDuplicateKey = 3022,         // a unique index refused the row
    ErrDatabaseNotFound = 3024,     // OpenDatabase: no such file
    ErrReadOnly = 3027,             // writing through a snapshot or to a read-only file
    ErrNoTransaction = 3034,        // CommitTrans/Rollback without BeginTrans
    ErrFileInUse = 3045,            // the lock file is held exclusively elsewhere
    ErrCannotOpenFile = 3051,       // the file exists but cannot be opened
    ErrTooFewParameters = 3061,     // a "?" in a statement without a value
    ErrSelectNotExecutable = 3065,  // Execute given a query that returns rows
    ErrTableNotFound = 3078,        // no such table
    ErrInvalidStatement = 3129,     // an empty or unreadable statement
    ErrCharactersAfterEnd = 3142,   // more than one statement in one text
    ErrNotABookmark = 3159,         // a bookmark that names no row of the set
    ErrFieldNotUpdatable = 3164,    // writing a counter
    ErrRecordDeleted = 3167,        // the current row was deleted
    ErrInvalidOperation = 3219,
    ErrOperationNotSupported = 3251,  // e.g. Seek on a snapshot, MovePrevious forward-only
    ErrLocked = 3260,               // another program holds the file locked
    ErrItemNotFound = 3265,         // no field or index of that name
    ErrObjectClosed = 3420,         // using a closed database or record set
    ErrNotADatabase = 3343,         // the file is not a database
    ErrNotAnIndex = 3800,           // Index given a name the table has no index for
};

// Throws RuntimeError(number, text).
[[noreturn]] void RaiseDaoError(int number, const std::string& text);
