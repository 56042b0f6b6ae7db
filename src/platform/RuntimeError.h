#pragma once
// The one error type of the system: a Windows runtime error number that callers
// test (76 path not found, 68 device unavailable, 3021 no current record, ...)
// and a text for the user.
#include <stdexcept>
#include <string>

// Every error number of the system, named once.
enum ErrorNumber : int {
    // The runtime's own: values, files and dialogs.
    ErrInvalidProcedureCall = 5,
    ErrOverflow = 6,                // a number out of its type's range
    ErrTypeMismatch = 13,           // a text that is not a number
    ErrBadFileName = 52,            // a name that cannot be a file name
    ErrFileNotFound = 53,
    ErrFileAlreadyOpen = 55,
    ErrInputPastEndOfFile = 62,     // reading past the end of a file
    ErrDeviceUnavailable = 68,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrInvalidUseOfNull = 94,
    ErrInvalidFileFormat = 321,     // a form file that cannot be read
    ErrPropertyNotFound = 423,      // a form file's control without that property
    ErrControlNotFound = 730,       // a form file without that control
    ErrDialogCancelled = 32755,
    // The database engine's.
    ErrEngine = 3000,               // any other failure of the engine, with its text
    ErrNoCurrentIndex = 3019,       // Seek before an index was chosen
    ErrUpdateWithoutEdit = 3020,    // Update or a field write without AddNew/Edit
    ErrNoCurrentRecord = 3021,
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
    ErrNotADatabase = 3343,         // the file is not a database
    ErrObjectClosed = 3420,         // using a closed database or record set
    ErrNotAnIndex = 3800,           // Index given a name the table has no index for
};

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const std::string& text) : std::runtime_error(text), m_number(number) {}
    int number() const noexcept { return m_number; }

private:
    int m_number;
};

// The standard text of a runtime error number ("Path not found" for 76).
std::string ErrorText(int number);

// Throws RuntimeError(number, ErrorText(number)), with detail appended when given.
[[noreturn]] void RaiseError(int number, const std::string& detail = {});
