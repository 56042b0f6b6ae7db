#pragma once
// Products from a sheet into pages of a template, as one edit of the open
// title (one transaction, one undo). Each row makes a page, or, when a key
// column is mapped and the key was imported before, updates the page made
// from it: only the mapped parts, the author's other edits kept. The report
// names every row refused or only partly taken.
#include "authoring/EditCommand.h"
#include "authoring/ImportMapping.h"
#include "sheets/Sheet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ImportOptions {
    std::int32_t TemplateId = 0;
    std::string SheetFolder;  // Windows path with trailing "\": relative picture paths start there
    std::string TitleFolder;  // Windows path with trailing "\": pictures are copied there
    bool RemoveGone = false;  // delete the pages of keys no longer in the sheet
    bool DryRun = false;      // report only: nothing is written or copied
};

struct ImportReportLine {
    int Row = 0;  // the sheet's row number, the header being row 1
    std::string Key;
    std::string Reason;
    bool Refused = false;  // false: taken in part
};

struct ImportReport {
    std::vector<ImportReportLine> Lines;
    int Added = 0, Updated = 0, Unchanged = 0, Refused = 0;
    std::vector<std::string> GoneKeys;  // imported before, not in the sheet
    int Removed = 0;
    std::string Text() const;  // as the command line prints it
};

// The names of the template's panes in Page Index order, text panes first
// flagged: {name, is a picture pane}.
std::vector<std::pair<std::string, bool>> TemplatePaneNames(ProjectDatabase& p, std::int32_t templateId);
// The template of that name (letter case aside); 0 when none.
std::int32_t FindTemplate(ProjectDatabase& p, const std::string& name);

// Problems with the map that stop an import before it starts: no title,
// placeholders naming no column, a pane the template has not, a key column
// that is not there.
std::vector<std::string> CheckMap(const ImportMap& map, const SheetRow& headers,
                                  const std::vector<std::pair<std::string, bool>>& panes);

class ImportProductsCommand : public EditCommand {
public:
    ImportProductsCommand(Sheet sheet, ImportMap map, ImportOptions options);
    // The report of the first Do; the handle keeps it after the title's
    // history lets the command go (a dry run, an import that changed nothing).
    const ImportReport& Report() const { return *m_report; }
    std::shared_ptr<const ImportReport> ReportHandle() const { return m_report; }

protected:
    Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) override;

private:
    Sheet m_sheet;
    ImportMap m_map;
    ImportOptions m_options;
    std::shared_ptr<ImportReport> m_report = std::make_shared<ImportReport>();
};

// The table that remembers which page each product key made.
inline constexpr const char* kImportedProductsTable = "Imported Products";
