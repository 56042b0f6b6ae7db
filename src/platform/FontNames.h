#pragma once
// The fonts the system names by their Windows names ("MS Sans Serif",
// "Arial", "Times New Roman", "Courier New": in its windows and in the RTF it
// writes and reads) and the metric-compatible families installed here in
// their place (Liberation Sans, Serif and Mono), so that a text keeps its
// width and line breaks wherever it is shown.
#include <QStringList>

#include <string>

// The family list to give a font for a Windows family name: the name itself
// first, then the family that stands in for it. Any other name is given alone.
QStringList HostFontFamilies(const std::string& windowsFamily);
