#pragma once
// A stored spreadsheet number shown as its number format shows it: the
// format codes of XLSX cell styles ("0.00", "#,##0", "0%", "yyyy-mm-dd",
// "d-mmm-yy", "h:mm", "General", ...), dates as serial days since the
// workbook's epoch.
#include <string>

// The format code of a built-in number format ID ("" for General and unknown).
std::string BuiltInNumberFormat(int id);

// value shown through code; date1904: the workbook counts days from 1904.
std::string FormatNumber(double value, const std::string& code, bool date1904 = false);
