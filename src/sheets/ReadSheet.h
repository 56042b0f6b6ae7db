#pragma once
// A spreadsheet file read by its kind: XLSX and ODS by their package, CSV
// and TSV (".tsv", ".tab": tab-separated) else.
#include "sheets/Sheet.h"

#include <string>
#include <string_view>

// path: the host path of the file. Sheet::Error says why a file was not read.
Sheet ReadSheetFile(const std::string& path, const std::string& sheetName = "");
// The same from bytes, the file's name telling TSV apart.
Sheet ReadSheetBytes(std::string_view bytes, const std::string& fileName, const std::string& sheetName = "");
