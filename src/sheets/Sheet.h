#pragma once
// A sheet of a spreadsheet read as text: rows of cells as the spreadsheet
// shows them, in UTF-8. Row 0 is the file's first row; a row may be shorter
// than others (its missing cells are empty).
#include <string>
#include <vector>

using SheetRow = std::vector<std::string>;

struct Sheet {
    std::vector<SheetRow> Rows;
    // How the file was read, for the report: "UTF-8", "Windows-1252", "XLSX", ...
    std::string Encoding;
    char Separator = 0;  // of a CSV or TSV file, 0 else
    // "" when the file was read; the reason else (nothing else is set then).
    std::string Error;
};

// The cell, or "" past the row's end.
inline const std::string& CellOf(const SheetRow& row, std::size_t column)
{
    static const std::string empty;
    return column < row.size() ? row[column] : empty;
}
