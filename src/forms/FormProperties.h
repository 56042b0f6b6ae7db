#pragma once
// What the form designer writes for the properties of its own controls (the
// classes of the "VB" library, "VB.CommandButton", and the library-less
// classes of version 2 forms): which are booleans, and where a property
// line goes among the control's others.
#include <string>

// The value as the designer writes it: a boolean property set to 0 or -1
// gets its comment ("0   'False", "-1  'True"); anything else is as given.
// The property may be dotted ("Font.Italic").
std::string FormValueAsWritten(const std::string& property, const std::string& value);

// True for a property the designer writes for its own controls. The
// designer writes those in the order of their names, letter case ignored
// (a "BeginProperty Font" group counts as "Font"), so a new one goes before
// the first line whose name comes after it.
bool IsDesignerProperty(const std::string& className, const std::string& property);
