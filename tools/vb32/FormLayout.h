#pragma once
// The player compiler's checks of a form file and the layout it compiles
// from the forms (the JSON that PlayerPayload.h describes).
#include "forms/FormFile.h"
#include "ProjectFile.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Gives the bytes of a side file named in a form (relative to the form), or nothing.
using SideFileReader = std::function<std::optional<std::string>(const std::string& fileName)>;

struct CheckedForm {
    std::string fileName;  // as the project names it
    FormDocument doc;
    std::map<std::string, std::string> sideFiles;  // by upper-case name
};

// Parses and checks a form: its structure, every property value (a literal
// of the form file), every side-file reference (the file is there; a text
// record is there). Findings for each fault; nothing when there was one.
std::optional<CheckedForm> CheckForm(const std::string& fileName, const std::string& bytes, const SideFileReader& readSide,
                                     std::vector<Finding>& findings);

// The layout of the checked forms, as UTF-8 JSON.
std::string CompileLayout(const PlayerProject& project, const std::vector<CheckedForm>& forms);
