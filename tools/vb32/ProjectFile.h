#pragma once
// The player compiler's view of a project file (".VBP"): "Key=Value" lines
// and "[Section]" lines, 8-bit text.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Something the compiler found wrong, for its log.
struct Finding {
    std::string file;      // the file's name as the project names it
    std::size_t line = 0;  // 1-based; 0 when it concerns the whole file
    std::string message;
};
// "catOrder.frm(12): unknown syntax: ..." or "Shop.VBP: ...".
std::string FormatFinding(const Finding& finding);

struct PlayerProject {
    std::vector<std::string> forms;    // Form= entries, as written (UTF-8)
    std::vector<std::string> sources;  // the files of Module=, Class= and UserControl= entries
    std::optional<std::string> exeName32;  // the first ExeName32 line's path, unquoted
    std::string name;
    std::string title;
    std::string startup;
};

// Reads the project file's bytes; a line that is neither "Key=Value", a
// section nor blank is a finding.
PlayerProject ReadProjectFile(const std::string& bytes, const std::string& fileName, std::vector<Finding>& findings);
