#pragma once
// The full number of rows of a record set, leaving its current row where it
// was. It moves to the last row (the count is complete only then) and back to
// the remembered bookmark. Never raises: when the bookmark cannot be read
// because there is no current row (an empty set, or one before its first or
// after its last row) the set stays on its last row; any other failure to read
// the bookmark leaves it there too; a count that cannot be read is 0.
#include <cstdint>

class Recordset;

std::int32_t CountRecords(Recordset& recordset);
