/*
 * Reads what a title stores about a page, judges texts typed for it, and builds the edits of its
 * search groups and on-entry commands. The reading functions open forward-only snapshots and close
 * them before they return. The checks give back the reason for a refusal, or an empty string when
 * the text will do. The edits are PropertyCommand objects around a lambda, which looks at the
 * title when Edit calls it, makes any refusal before its first write, and names the affected rows
 * to the ChangeRecorder before changing them. SetEntryCommands ties the parts together: it reads
 * the page, checks the commands, then replaces the rows.
 */
#include "authoring/PageProperties.h"

#include "authoring/Jumps.h"
#include "authoring/RowValues.h"
#include "engine/Dao.h"
#include "project/ProjectDatabase.h"

#include <algorithm>
#include <cctype>
#include <functional>

namespace {

using rows::Table;
using rows::Refuse;
using rows::TextOf;
using rows::Long;





std::string Upper(std::string text)
{
    // The lambda takes an unsigned char because std::toupper is undefined for negative values,
    // which a plain char may hold. Letters are changed byte by byte, which is enough for context
    // strings that have passed the ASCII check in ContextStringProblem.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Only the presence of a row counts, so a row whose selected column is NULL is still found.
bool Exists(Database& db, const std::string& sql, const std::vector<Variant>& parameters)
{
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly, parameters);
    const bool found = !rs.Eof();
    rs.Close();
    return found;
}

bool PageExists(Database& db, std::int32_t pageId)
{
    return Exists(db, "SELECT [Page ID] FROM " + Table(kPageInstancesTable) + " WHERE [Page ID] = ?", {pageId});
}

Outcome NoSuchPage(std::int32_t pageId)
{
    return Refuse("The page " + std::to_string(pageId) + " is not in the title.");
}

std::vector<NamedGroup> ReadGroups(Database& db, const char* table)
{
    std::vector<NamedGroup> groups;
    Recordset rs = db.OpenRecordset("SELECT [Group ID], [Group Name] FROM " + Table(table) + " ORDER BY [Group ID]",
                                    dbOpenSnapshot, dbForwardOnly);
    for (; !rs.Eof(); rs.MoveNext())
        groups.push_back({rs.Fields(0).AsLong(), TextOf(rs.Fields(1))});
    rs.Close();
    return groups;
}

std::string TrimBlanks(const std::string& text)
{
    // For " a b " the first kept index is 1 and the last is 3, so 3 characters are taken. Text of
    // blanks alone has no first index and must leave early, or substr would be given a position
    // past the end.
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Walks a command as the build's readers split macros: text in "..." or
// `...' is quoted, parentheses nest. Calls atTopLevelSemicolon for each ";"
// outside both; gives whether a quote and how many parentheses stay open.
struct MacroScan {
    bool QuoteOpen = false;
    int Depth = 0;
};
MacroScan ScanMacro(const std::string& text, const std::function<void(std::size_t)>& atTopLevelSemicolon)
{
    MacroScan scan;
    // Holds the character that will close the open quote, or 0 outside quotes. While it is set,
    // parentheses, semicolons and the other kind of quote are plain text.
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"') {
            quote = '"';
        } else if (c == '`') {
            // A backquote opens and an apostrophe closes, so the awaited character differs from
            // the one just read. An apostrophe outside quotes therefore opens nothing.
            quote = '\'';
        } else if (c == '(') {
            ++scan.Depth;
        } else if (c == ')') {
            // The depth stops at 0. With a depth of -1 after the stray parenthesis in "a);b", the
            // semicolon would no longer count as top level and the two commands would stay joined.
            scan.Depth = scan.Depth > 0 ? scan.Depth - 1 : 0;
        } else if (c == ';' && scan.Depth == 0 && atTopLevelSemicolon) {
            // The callback gets the index of the semicolon in the text. An empty std::function is
            // allowed and means that only the final state is wanted.
            atTopLevelSemicolon(i);
        }
    }
    scan.QuoteOpen = quote != 0;
    return scan;
}

// An edit written as a function.
class PropertyCommand : public EditCommand {
public:
    using Body = std::function<Outcome(ProjectDatabase&, ChangeRecorder&)>;
    PropertyCommand(std::string text, Body body) : EditCommand(std::move(text)), m_body(std::move(body)) {}

protected:
    // The body runs here and not when the command is built, so its checks see the title as it
    // stands at the time of the edit.
    Outcome Edit(ProjectDatabase& p, ChangeRecorder& recorder) override { return m_body(p, recorder); }

private:
    Body m_body;
};

}  // namespace

TitleGroups ReadTitleGroups(ProjectDatabase& p)
{
    // The braces fill TitleGroups by position, so the three reads must stay in the order of its
    // members: browse, keyword, search. All three have the same type, and a swap would compile.
    return {ReadGroups(*p.Db, kBrowseGroupsTable), ReadGroups(*p.Db, kKeywordGroupsTable),
            ReadGroups(*p.Db, kSearchGroupsTable)};
}

std::vector<std::string> TitleKeywords(ProjectDatabase& p)
{
    std::vector<std::string> keywords;
    // Merging and sorting are left to the query, so whether "Red" and "red" are one keyword
    // depends on how the database compares this column.
    Recordset rs = p.Db->OpenRecordset("SELECT DISTINCT [Keyword] FROM " + Table(kKeywordLookupTable) +
                                           " WHERE [Keyword] IS NOT NULL ORDER BY [Keyword]",
                                       dbOpenSnapshot, dbForwardOnly);
    for (; !rs.Eof(); rs.MoveNext())
        keywords.push_back(TextOf(rs.Fields(0)));
    rs.Close();
    return keywords;
}

std::vector<std::int32_t> BrowseGroupPages(ProjectDatabase& p, std::int32_t groupId, std::int32_t withoutPageId)
{
    std::vector<std::int32_t> pages;
    // Group 0 stands for no group. Without this return the query would gather the pages stored
    // with group 0 as if they were neighbours.
    if (groupId == 0)
        return pages;
    Recordset rs = p.Db->OpenRecordset("SELECT [Page ID] FROM " + Table(kPageInstancesTable) +
                                           " WHERE [Browse Group ID] = ? AND [Page ID] <> ? ORDER BY [Browse Group Position], [Page ID]",
                                       dbOpenSnapshot, dbForwardOnly, {groupId, withoutPageId});
    for (; !rs.Eof(); rs.MoveNext())
        pages.push_back(rs.Fields(0).AsLong());
    rs.Close();
    return pages;
}

// Collects the page from several tables, one query after the other. The page row comes first
// because it decides whether there is anything to return and gives the browse group and position
// that the later queries need.
std::optional<PageProperties> ReadPageProperties(ProjectDatabase& p, std::int32_t pageId)
{
    Database& db = *p.Db;
    // The LEFT JOIN keeps a page whose template row is missing; with an inner join such a page
    // would be reported as not there.
    Recordset rs = db.OpenRecordset("SELECT pi.*, t.[Name] AS [Template Name] FROM " + Table(kPageInstancesTable) +
                                        " AS pi LEFT JOIN " + Table(kTemplatesTable) +
                                        " AS t ON t.[Template ID] = pi.[Template ID] WHERE pi.[Page ID] = ?",
                                    dbOpenSnapshot, dbForwardOnly, {pageId});
    if (rs.Eof()) {
        rs.Close();
        return std::nullopt;
    }
    PageProperties page;
    page.PageId = pageId;
    page.Title = TextOf(rs.Fields("Title"));
    page.ContextString = TextOf(rs.Fields("Context String"));
    page.TemplateId = Long(rs.Fields("Template ID"));
    page.TemplateName = TextOf(rs.Fields("Template Name"));
    page.IsHomePage = rs.Fields("Is Home Page").AsBool();
    page.BrowseGroupId = Long(rs.Fields("Browse Group ID"));
    // Kept in a local because the recordset is closed before the count below uses it, and
    // PageProperties carries only the place worked out from it.
    const std::int32_t position = Long(rs.Fields("Browse Group Position"));
    rs.Close();

    if (page.BrowseGroupId != 0) {
        // Its place among the others as the browse order reads them: position, then Page ID.
        Recordset before = db.OpenRecordset(
            "SELECT Count(*) FROM " + Table(kPageInstancesTable) +
                " WHERE [Browse Group ID] = ? AND [Page ID] <> ? AND ([Browse Group Position] < ? OR "
                "([Browse Group Position] = ? AND [Page ID] < ?))",
            dbOpenSnapshot, dbForwardOnly, {page.BrowseGroupId, pageId, position, position, pageId});
        // With page 4 at position 1 and pages 7 and 9 both at position 2, page 9 has two pages
        // before it and gets place 3. The tie between 7 and 9 is settled by Page ID, the same rule
        // BrowseGroupPages sorts by, so BrowsePlace - 1 is the index where the page belongs in
        // BrowseNeighbours.
        page.BrowsePlace = before.Fields(0).AsLong() + 1;
        before.Close();
        page.BrowseNeighbours = BrowseGroupPages(p, page.BrowseGroupId, pageId);
    }

    Recordset keywords = db.OpenRecordset("SELECT [Group ID], [Keyword] FROM " + Table(kKeywordLookupTable) +
                                              " WHERE [Page ID] = ? ORDER BY [Group ID], [Keyword]",
                                          dbOpenSnapshot, dbForwardOnly, {pageId});
    for (; !keywords.Eof(); keywords.MoveNext())
        page.Keywords.push_back({Long(keywords.Fields(0)), TextOf(keywords.Fields(1))});
    keywords.Close();

    // DISTINCT lists a group once even when the lookup table holds the same page and group twice.
    Recordset groups = db.OpenRecordset("SELECT DISTINCT [Group ID] FROM " + Table(kSearchGroupLookupTable) +
                                            " WHERE [Page ID] = ? ORDER BY [Group ID]",
                                        dbOpenSnapshot, dbForwardOnly, {pageId});
    for (; !groups.Eof(); groups.MoveNext())
        page.SearchGroups.push_back(Long(groups.Fields(0)));
    groups.Close();

    // The build reads them by the Page ID index, which keeps rows of one page in row order.
    Recordset commands = db.OpenRecordset("SELECT [Command] FROM " + Table(kOnEntryCommandsTable) +
                                              " WHERE [Page ID] = ? ORDER BY rowid",
                                          dbOpenSnapshot, dbForwardOnly, {pageId});
    for (; !commands.Eof(); commands.MoveNext())
        page.EntryCommands.push_back(TextOf(commands.Fields(0)));
    commands.Close();
    return page;
}

// The tests of the text itself come first and need no database. Only a well-formed string is
// looked up among the pages and then the topics, and the first problem found is the one returned.
std::string ContextStringProblem(ProjectDatabase& p, std::int32_t pageId, const std::string& contextString)
{
    if (contextString.empty())
        return "A page needs a context string.";
    for (std::size_t i = 0; i < contextString.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(contextString[i]);
        // The test for c < 0x80 comes before isalnum because some locales count higher bytes as
        // letters. It keeps the accepted set to ASCII in any locale.
        if (c < 0x80 && (std::isalnum(c) || c == '_' || c == '.'))
            continue;
        // The whole character, also when it takes several bytes.
        std::size_t end = i + 1;
        // A byte from 0xC0 up starts a UTF-8 sequence, and the bytes after it have the form
        // 10xxxxxx. For "é", stored as C3 A9, end moves to i + 2, so the message shows the letter
        // and not half of it.
        if (c >= 0xC0)
            while (end < contextString.size() && (static_cast<unsigned char>(contextString[end]) & 0xC0) == 0x80)
                ++end;
        const std::string shown = c == ' ' ? "a blank" : "\"" + contextString.substr(i, end - i) + "\"";
        return "A context string cannot hold " + shown + ": only letters, digits, \"_\" and \".\".";
    }
    // The string is known to be pure ASCII by now, so its size in bytes is also the number of
    // characters the message gives.
    if (contextString.size() > 255)
        return "A context string has at most 255 characters; this one has " + std::to_string(contextString.size()) + ".";
    // Catches whatever IsValidContextString refuses beyond the tests above, though without a
    // reason in the message.
    if (!IsValidContextString(contextString))
        return "The context string \"" + contextString + "\" cannot be used.";

    Database& db = *p.Db;
    // Both sides are put in capitals so that letter case makes no difference. Leaving out the
    // page's own row lets it keep its string or change only the case.
    Recordset pages = db.OpenRecordset("SELECT [Title] FROM " + Table(kPageInstancesTable) +
                                           " WHERE UCase([Context String]) = ? AND [Page ID] <> ?",
                                       dbOpenSnapshot, dbForwardOnly, {Upper(contextString), pageId});
    std::string owner = pages.Eof() ? "" : "the page \"" + TextOf(pages.Fields(0)) + "\"";
    pages.Close();
    // Topics are searched only when no page has the string, so a page is named as the owner when
    // both have it. No topic is left out of this search.
    if (owner.empty()) {
        Recordset topics = db.OpenRecordset("SELECT [Topic Name] FROM " + Table(kTopicsTable) +
                                                " WHERE UCase([Context String]) = ?",
                                            dbOpenSnapshot, dbForwardOnly, {Upper(contextString)});
        if (!topics.Eof())
            owner = "the topic \"" + TextOf(topics.Fields(0)) + "\"";
        topics.Close();
    }
    if (!owner.empty())
        return "The context string \"" + contextString + "\" is already used by " + owner + ".";
    return "";
}

// Jumps name their target by context string, so the page's string is looked up first and then
// counted in each topic text. A page that is missing or has no context string gives 0. The text of
// the whole title is read on each call.
int JumpsToPage(ProjectDatabase& p, std::int32_t pageId)
{
    Database& db = *p.Db;
    Recordset page = db.OpenRecordset("SELECT [Context String] FROM " + Table(kPageInstancesTable) + " WHERE [Page ID] = ?",
                                      dbOpenSnapshot, dbForwardOnly, {pageId});
    const std::string context = page.Eof() ? "" : TextOf(page.Fields(0));
    page.Close();
    if (context.empty())
        return 0;
    int jumps = 0;
    Recordset topics = db.OpenRecordset("SELECT [Text] FROM " + Table(kTopicsTable), dbOpenSnapshot, dbForwardOnly);
    for (; !topics.Eof(); topics.MoveNext())
        jumps += CountJumpsTo(TextOf(topics.Fields(0)), context);
    topics.Close();
    return jumps;
}

std::string KeywordProblem(const std::string& keyword)
{
    // Blanks alone count as empty. The trimmed copy serves only this test; the caller's keyword is
    // not changed.
    if (TrimBlanks(keyword).empty())
        return "A keyword cannot be empty.";
    for (const char c : {';', '|'})
        if (keyword.find(c) != std::string::npos)
            return std::string("A keyword cannot hold \"") + c + "\": the title's keyword lists set keywords apart with it.";
    return "";
}

std::unique_ptr<EditCommand> AddToSearchGroup(std::int32_t pageId, std::int32_t groupId)
{
    return std::make_unique<PropertyCommand>("Add to Search Group", [=](ProjectDatabase& p, ChangeRecorder& recorder) {
        Database& db = *p.Db;
        // The checks stand before Watch and the INSERT, so a refusal leaves the title as it was.
        // The last of them keeps a page from being listed twice in one group.
        if (!PageExists(db, pageId))
            return NoSuchPage(pageId);
        if (!Exists(db, "SELECT [Group ID] FROM " + Table(kSearchGroupsTable) + " WHERE [Group ID] = ?", {groupId}))
            return Refuse("The search group " + std::to_string(groupId) + " is not in the title.");
        if (Exists(db, "SELECT [Page ID] FROM " + Table(kSearchGroupLookupTable) + " WHERE [Page ID] = ? AND [Group ID] = ?",
                   {pageId, groupId}))
            return Refuse("The page is in that search group already.");
        recorder.Watch(kSearchGroupLookupTable);
        db.Execute("INSERT INTO " + Table(kSearchGroupLookupTable) + " ([Group ID], [Page ID]) VALUES (?, ?)", {groupId, pageId});
        return Outcome();
    });
}

std::unique_ptr<EditCommand> RemoveFromSearchGroup(std::int32_t pageId, std::int32_t groupId)
{
    return std::make_unique<PropertyCommand>("Remove from Search Group", [=](ProjectDatabase& p, ChangeRecorder& recorder) {
        // One condition serves both Watch and DELETE, so the rows recorded are the rows removed.
        // If the page is not in the group, nothing is deleted and the edit still succeeds.
        const std::string where = "[Page ID] = ? AND [Group ID] = ?";
        recorder.Watch(kSearchGroupLookupTable, where, {pageId, groupId});
        p.Db->Execute("DELETE * FROM " + Table(kSearchGroupLookupTable) + " WHERE " + where, {pageId, groupId});
        return Outcome();
    });
}

std::vector<std::string> EntryCommandsFromText(const std::string& text)
{
    std::vector<std::string> commands;
    std::size_t start = 0;
    // The <= gives a text ending in a line break one more, empty line, which take drops. After the
    // last line start becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // Each line is scanned afresh, so a quote left open on one line does not swallow the next.
        // The "\r" of a Windows line end stays in the line and goes with the trimming.
        const std::string line = text.substr(start, end - start);
        std::size_t from = 0;
        // Takes the text from the last cut up to the given index and moves past the semicolon
        // there. A line A();B("x;y") is cut at index 3 only, which gives A() and B("x;y").
        auto take = [&](std::size_t to) {
            const std::string command = TrimBlanks(line.substr(from, to - from));
            if (!command.empty())
                commands.push_back(command);
            from = to + 1;
        };
        ScanMacro(line, take);
        // The scan reports semicolons, not the end of the line, so the part after the last one is
        // taken here. When the line ends in a semicolon this part is empty and is dropped.
        take(line.size());
        start = end + 1;
    }
    return commands;
}

std::string EntryCommandProblem(const std::string& command)
{
    bool semicolon = false;
    const MacroScan scan = ScanMacro(command, [&](std::size_t) { semicolon = true; });
    // An open quote is named first because it hides the characters after it, so the depth and the
    // semicolons found may not mean much.
    if (scan.QuoteOpen)
        return "The command " + command + " leaves a quote open.";
    if (scan.Depth > 0)
        return "The command " + command + " leaves a parenthesis open.";
    if (semicolon)
        return "The command " + command + " holds more than one command: put each on a line of its own.";
    if (command.find_first_of("\r\n") != std::string::npos)
        return "A command takes one line.";
    return "";
}

std::unique_ptr<EditCommand> SetEntryCommands(std::int32_t pageId, const std::vector<std::string>& commands)
{
    // The lambda captures by value, so the command keeps its own list after the caller's vector is
    // gone.
    return std::make_unique<PropertyCommand>("On-Entry Commands", [=](ProjectDatabase& p, ChangeRecorder& recorder) {
        Database& db = *p.Db;
        const std::optional<PageProperties> page = ReadPageProperties(p, pageId);
        if (!page)
            return NoSuchPage(pageId);
        // The whole list is checked before the old rows are deleted. The empty case is tested here
        // because EntryCommandProblem finds nothing wrong with an empty command.
        for (const std::string& command : commands) {
            if (TrimBlanks(command).empty())
                return Refuse("An on-entry command cannot be empty.");
            if (const std::string problem = EntryCommandProblem(command); !problem.empty())
                return Refuse(problem);
        }
        // The same commands in the same order need no edit, so nothing is recorded or written.
        if (page->EntryCommands == commands)
            return Outcome();
        const std::string where = "[Page ID] = ?";
        recorder.Watch(kOnEntryCommandsTable, where, {pageId});
        // ReadPageProperties takes the order of commands from rowid. The rows are therefore all
        // deleted and inserted again in list order, as there is no position column that could be
        // updated.
        db.Execute("DELETE * FROM " + Table(kOnEntryCommandsTable) + " WHERE " + where, {pageId});
        for (const std::string& command : commands)
            db.Execute("INSERT INTO " + Table(kOnEntryCommandsTable) + " ([Page ID], [Command]) VALUES (?, ?)", {pageId, command});
        return Outcome();
    });
}
