/*
 * Counts by moving to the last row, catching each step's exceptions separately so that one failing
 * doesn't stop the steps after it.
 */
#include "engine/CountRecords.h"

#include "engine/DaoErrors.h"
#include "engine/Recordset.h"

std::int32_t CountRecords(Recordset& recordset)
{
    RecordBookmark position;
    int bookmarkError = 0;
    try {
        position = recordset.Bookmark();
    } catch (const RuntimeError& e) {
        bookmarkError = e.number();
    } catch (...) {
        bookmarkError = ErrEngine;
    }

    std::int32_t count = 0;
    try {
        recordset.MoveLast();
    } catch (...) {
    }
    try {
        count = recordset.RecordCount();
    } catch (...) {
        count = 0;
    }

    // Zero means the bookmark was read; otherwise position holds nothing to return to.
    if (bookmarkError == 0) {
        try {
            recordset.Bookmark(position);
        } catch (...) {
        }
    }
    return count;
}
