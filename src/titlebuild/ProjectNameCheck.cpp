/*
 * Walks the project tables whose texts end up in the build's output and collects one message for
 * each value that fails its check. Every query runs through EachRow on a forward-only snapshot;
 * its callback builds a label for the row and hands the values to Refusals, as a file name or as a
 * line of text. Refusals keeps the failures alone, so an empty list means that nothing was
 * refused. RefusedNamesMessage joins such a list into a single message.
 */
#include "titlebuild/ProjectNameCheck.h"

#include "titlebuild/BuildText.h"
#include "platform/NameRules.h"
#include "platform/ShownText.h"
#include "project/ProjectDatabase.h"

#include <functional>

namespace {

std::string Quoted(const std::string& text) { return "\"" + ShownText(text) + "\""; }

// Every row of the statement, each handed to onRow.
void EachRow(Database& db, const std::string& sql, const std::function<void(Recordset&)>& onRow)
{
    // The recordset lives for this one walk, and the loop alone advances it: a callback reads
    // fields and must not move the row.
    Recordset rows = db.OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly);
    for (; !rows.Eof(); rows.MoveNext())
        onRow(rows);
}

// Both checks give an empty text for a usable value and a fault text otherwise, and Add relies on
// that.
class Refusals {
public:
    // what: "the topic \"x\""; part: "its name", "its context string", ...
    void FileName(const std::string& what, const char* part, const std::string& value)
    {
        Add(what, part, FileNameFault(value));
    }
    void Line(const std::string& what, const char* part, const std::string& value)
    {
        Add(what, part, LineTextFault(value));
    }
    std::vector<std::string> Texts;

private:
    void Add(const std::string& what, const char* part, const std::string& fault)
    {
        if (!fault.empty())
            Texts.push_back(what + ": " + part + " " + fault);
    }
};

}  // namespace

std::vector<std::string> RefusedProjectNames(Database& db)
{
    Refusals r;
    // The brackets allow table names with spaces, and the leading blank parts FROM from the column
    // list: "T" gives " FROM [T]".
    const auto from = [](const char* table) { return std::string(" FROM [") + table + "]"; };

    EachRow(db, "SELECT [Wizard Name]" + from(kWizardInfoTable), [&](Recordset& row) {
        r.FileName("the Wizard Info record", "its wizard name", TextOf(row.Fields(0)));
    });
    // The callback reads fields by position, so the order of the SELECT list must match the
    // indexes below.
    EachRow(db, "SELECT [Topic ID], [Topic Name], [Context String]" + from(kTopicsTable), [&](Recordset& row) {
        const std::string name = TextOf(row.Fields(1));
        // The ID tells topics apart whose names are equal or empty.
        const std::string what = "the topic " + Quoted(name) + " (Topic ID " + std::to_string(row.Fields(0).AsLong()) + ")";
        r.FileName(what, "its name", name);
        r.Line(what, "its context string", TextOf(row.Fields(2)));
    });
    EachRow(db, "SELECT [Title], [Context String]" + from(kPageInstancesTable), [&](Recordset& row) {
        r.Line("the page " + Quoted(TextOf(row.Fields(0))), "its context string", TextOf(row.Fields(1)));
    });
    // The label is chosen by comparing pointers, not text, which works because the loop takes its
    // values from these same constants.
    for (const char* table : {kBrowseGroupsTable, kSearchGroupsTable})
        EachRow(db, "SELECT [Group Name]" + from(table), [&](Recordset& row) {
            const std::string name = TextOf(row.Fields(0));
            r.Line(std::string(table == kBrowseGroupsTable ? "the browse group " : "the search group ") + Quoted(name),
                   "its name", name);
        });
    EachRow(db, "SELECT [Group Name], [PXTag]" + from(kKeywordGroupsTable), [&](Recordset& row) {
        const std::string name = TextOf(row.Fields(0));
        r.Line("the keyword group " + Quoted(name), "its name", name);
        r.Line("the keyword group " + Quoted(name), "its tag", TextOf(row.Fields(1)));
    });
    EachRow(db, "SELECT [ID], [Path], [File Name]" + from(kMediaElementsTable), [&](Recordset& row) {
        const std::string name = TextOf(row.Fields(2));
        const std::string what = "the media element " + Quoted(name) + " (ID " + std::to_string(row.Fields(0).AsLong()) + ")";
        r.FileName(what, "its file name", name);
        // The path is checked as a line, not as a file name, since separators belong in a path.
        r.Line(what, "its path", TextOf(row.Fields(1)));
    });
    EachRow(db, "SELECT [TOC Text]" + from(kTableOfContentsTable), [&](Recordset& row) {
        const std::string text = TextOf(row.Fields(0));
        r.Line("the contents entry " + Quoted(text), "its text", text);
    });
    return r.Texts;
}

std::string RefusedNamesMessage(const std::vector<std::string>& refused)
{
    std::string text = "names in the project cannot be used for the title's files. Change them in the Title "
                       "Manager, then build again. Nothing has been written.";
    for (std::size_t i = 0; i < refused.size() && i < kRefusedNamesShown; ++i)
        text += "\r\n  " + refused[i];
    // With 13 refusals and a limit of 10, ten are listed and "and 3 more" follows; with exactly 10
    // there is no such line.
    if (refused.size() > kRefusedNamesShown)
        text += "\r\n  and " + std::to_string(refused.size() - kRefusedNamesShown) + " more";
    return text;
}
