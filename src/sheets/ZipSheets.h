#pragma once
// XLSX and ODS workbooks read from their bytes: the first sheet or the one
// named, each cell as the spreadsheet shows it (shared and inline strings,
// numbers and dates through their formats, empty cells), merged cells all
// taking the first cell's value.
#include "sheets/Sheet.h"

#include <string>
#include <string_view>

// sheetName "": the first sheet. Refused (Sheet::Error): not such a package,
// no sheet of that name (the names there are listed), a part that cannot be read.
Sheet ReadXlsx(std::string_view bytes, const std::string& sheetName = "");
Sheet ReadOds(std::string_view bytes, const std::string& sheetName = "");
