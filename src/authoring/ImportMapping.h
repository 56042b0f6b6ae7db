#pragma once
// How the columns of a product sheet become the parts of a page: the page
// title, context string, each pane's text or picture, keywords, browse group
// and search groups, and the key that finds the page again on a re-import.
// Values are small templates: "{Column}" is the cell of that column, in a
// text pane "**bold**" and "*italic*" format and a line break starts a new
// paragraph ("\n" in a map file).
#include "sheets/Sheet.h"

#include <string>
#include <vector>

struct PaneMapping {
    std::string Pane;  // the template pane's name
    std::string Value;
};

struct ImportMap {
    std::string Title;
    std::string ContextString;  // "": made from the title
    std::vector<PaneMapping> Panes;
    std::string Keywords;       // ";"-separated keywords
    std::string KeywordGroup = "Keywords";
    std::string Category;       // the browse group's name
    std::string SearchGroups;   // ";"-separated search group names
    std::string KeyColumn;      // a column's header; "": rows are not found again
};

// A header as headers are compared: letters and digits only, in small
// letters, accents gone ("Context String" == "context_string" == "CONTEXTSTRING").
std::string LooseHeader(const std::string& header);
// The column whose header matches loosely; -1 when none.
int FindColumn(const SheetRow& headers, const std::string& name);

// The map made from the headers: Title, Context String, each pane name,
// Keywords, Category, Search Groups; keyColumn names the key column.
ImportMap MapByHeaders(const SheetRow& headers, const std::vector<std::string>& paneNames, const std::string& keyColumn);

// A map file: "Name = value" lines ("Title = {Name}", "Description = **{Name}**\n{Text}",
// "Key = Product No", "Keyword Group = Products"); "#" starts a comment line.
// Unknown names are pane names. error says what is wrong with a line.
ImportMap ReadMapFile(const std::string& text, std::string* error);
std::string WriteMapFile(const ImportMap& map);

// The placeholders of a value that name no column ("{Prise}").
std::vector<std::string> UnknownColumns(const std::string& value, const SheetRow& headers);
// The value with every {Column} replaced by the row's cell.
std::string ExpandValue(const std::string& value, const SheetRow& headers, const SheetRow& row);
// The expanded text of a text pane as RTF (UTF-8 text in), paragraphs,
// "**bold**" and "*italic*".
std::string PaneTextRtf(const std::string& text);
