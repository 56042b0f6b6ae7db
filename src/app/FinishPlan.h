#pragma once
// What Finish will do with the present choices, worked out without writing
// anything: every file it creates, replaces or deletes, the copies it keeps
// of the author's own changes to generated files and, for an existing title,
// the stored choices it changes.
#include <string>
#include <vector>

struct WizardSettings;

struct PreviewItem {
    enum Kind { Create, Replace, Delete, Keep, Change } kind;
    std::string path;    // a Windows path (Keep: the copy that will be made)
    std::string detail;  // Keep: the file kept; Change: "<choice>: <old> -> <new>"
};

// stored: the choices as the existing title holds them, or nullptr for a new title.
std::vector<PreviewItem> PreviewFinish(const WizardSettings& s, const WizardSettings* stored);

// One line of the list, as step 5 and a dry run show it.
std::string PreviewLine(const PreviewItem& item);

inline constexpr const char* kPreviewHeading = "What Finish will do";
