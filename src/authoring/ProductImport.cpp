/*
 * Turns the rows of a product sheet into pages of the title, and on a later import brings those
 * pages up to date. ImportProductsCommand::Edit makes an Importer for one run. Its Run checks the
 * column map, loads the keys imported before, then sends each usable row to UpdateRow when its key
 * has a page or to AddRow when it has none; keys gone from the sheet come last. Groups, media rows
 * and picture copies are looked up once and cached for the run. A dry run takes the same path
 * without copying files and ends in a failed outcome.
 */
#include "authoring/ProductImport.h"

#include "authoring/Jumps.h"
#include "compiled/Pictures.h"
#include "authoring/RowValues.h"
#include "engine/Dao.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/WinPath.h"
#include "project/AddContent.h"
#include "project/ProjectDatabase.h"
#include "project/SetPaneTopic.h"
#include "rtf/TopicText.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using rows::TextOf;
using rows::Long;

// The pane type that shows a topic. TemplatePaneNames treats every other type as a picture pane.
constexpr int kTopicPane = 1;

// Table names such as Page Instances hold blanks, so they need the brackets, and SQL takes no
// parameter in place of a table name.
std::string Quoted(const char* table)
{
    return std::string("[") + table + "]";
}



std::string Trim(const std::string& s)
{
    const std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The ";"-separated names of a cell, trimmed, each once (letter case aside), in order.
std::vector<std::string> SplitList(const std::string& cell)
{
    std::vector<std::string> items;
    // Holds the names in capitals for comparing, while items keeps the spelling met first: "Red;
    // blue;;RED" gives Red and blue. QString does the capitals so that letters outside ASCII are
    // matched too.
    std::set<std::string> seen;
    std::size_t start = 0;
    while (start <= cell.size()) {
        std::size_t end = cell.find(';', start);
        if (end == std::string::npos)
            end = cell.size();
        const std::string item = Trim(cell.substr(start, end - start));
        if (!item.empty() && seen.insert(QString::fromStdString(item).toUpper().toStdString()).second)
            items.push_back(item);
        start = end + 1;
    }
    return items;
}

// No row and a NULL value both give an empty result. An aggregate such as Max over an empty table
// returns one row holding NULL, so testing for a row alone would not do.
std::optional<Variant> Scalar(Database& db, const std::string& sql, const std::vector<Variant>& parameters)
{
    Recordset rs = db.OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly, parameters);
    std::optional<Variant> value;
    if (!rs.Eof() && !rs.Fields(0).IsNull())
        value = rs.Fields(0).Value();
    rs.Close();
    return value;
}

// One above the highest ID in use: 8 after 7, and 1 for an empty table. The ID is not reserved, so
// the caller has to insert its row before asking for another.
std::int32_t NextGroupId(Database& db, const char* table)
{
    const auto top = Scalar(db, "SELECT Max([Group ID]) AS [Top] FROM " + Quoted(table), {});
    return (top ? top->AsLong() : 0) + 1;
}

// Accepts a drive with a slash, as in "C:\a.png", and paths that begin with two backslashes.
// "C:a.png" does not pass and is treated as relative.
bool IsAbsoluteWindowsPath(const std::string& path)
{
    return (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
            (path[2] == '\\' || path[2] == '/')) ||
           path.rfind("\\\\", 0) == 0;
}

std::string NumberedName(const std::string& name, int n)
{
    if (n == 1)
        return name;
    // Searching from the end keeps the extension whole: "A.B.PNG" with 3 becomes "A.B_3.PNG".
    const std::size_t dot = name.rfind('.');
    const std::string suffix = "_" + std::to_string(n);
    return dot == std::string::npos ? name + suffix : name.substr(0, dot) + suffix + name.substr(dot);
}

struct TemplatePane {
    int Index = 0;  // Page Index
    std::string Name;
    bool Picture = false;
    // Points into the Panes of the import map, which must outlive this struct. It is null when the
    // map gives the pane no value.
    const PaneMapping* Mapping = nullptr;
};

// Does one import. It keeps references to the sheet, map, options and report, so these must live
// as long as it does, and its caches describe the title during that single run.
class Importer {
public:
    Importer(ProjectDatabase& p, ChangeRecorder& recorder, const Sheet& sheet, const ImportMap& map, const ImportOptions& options,
             ImportReport& report)
        : m_p(p), m_db(*p.Db), m_recorder(recorder), m_sheet(sheet), m_map(map), m_options(options), m_report(report)
    {
    }

    Outcome Run();

private:
    // An absent optional means that the map says nothing about this property; a value that is
    // present but empty comes from the sheet. For the category, absent leaves a page in its browse
    // group on update, while empty takes it out.
    struct RowValues {
        int Row = 0;
        std::string Key;
        std::string Title;
        std::optional<std::string> ContextString;
        std::vector<std::optional<std::string>> PaneTexts;  // per template pane: its RTF, or the picture cell
        std::optional<std::vector<std::string>> Keywords;
        std::optional<std::string> Category;
        std::optional<std::vector<std::string>> SearchGroups;
    };
    // Exactly one of the two strings is filled, so callers test Problem before they use CopyName.
    struct Picture {
        std::string CopyName;  // "" when refused
        std::string Problem;
    };

    // The refused flag only sets the wording of the report line. Run counts refused rows itself.
    void Note(const RowValues& row, const std::string& reason, bool refused = false)
    {
        m_report.Lines.push_back({row.Row, row.Key, reason, refused});
    }
    void ReadMappedValues(const SheetRow& cells, RowValues& row);
    Picture PreparePicture(const std::string& cell);
    std::int32_t KeywordGroup();
    std::int32_t BrowseGroup(const std::string& name);
    std::int32_t SearchGroup(const std::string& name);
    std::int32_t MediaFor(const std::string& copyName);
    std::string UsableContextString(const RowValues& row, std::int32_t ownPage);
    void AddRow(const RowValues& row);
    bool UpdateRow(const RowValues& row, std::int32_t pageId);
    void DeleteGonePage(const std::string& key, std::int32_t pageId);
    void PlaceAtEnd(std::int32_t pageId, std::int32_t groupId);

    ProjectDatabase& m_p;
    Database& m_db;
    ChangeRecorder& m_recorder;
    const Sheet& m_sheet;
    const ImportMap& m_map;
    const ImportOptions& m_options;
    ImportReport& m_report;
    std::vector<TemplatePane> m_panes;
    // 0 means that the group has not been looked up or made in this run.
    std::int32_t m_keywordGroup = 0;
    std::map<std::string, std::int32_t> m_browseGroups, m_searchGroups;  // by upper-case name
    // BrowseGroup fills the entry from the database and PlaceAtEnd counts it up, so further pages
    // of the same group need no new Max query.
    std::map<std::int32_t, std::int32_t> m_lastPosition;                  // browse group -> its last position
    // Holds successes only, under the path in capitals. A picture with a problem is looked at
    // again for the next row that names it, and that row gets its own report line.
    std::map<std::string, std::string> m_pictureCopies;                   // source path -> copy name
    std::map<std::string, std::int32_t> m_media;                          // copy name -> Media Element ID
    struct Folder {
        std::string Host;
        std::map<std::string, std::string> Files;
    };
    std::map<std::string, Folder> m_listings;  // by the folder's Windows path in capitals
    const std::map<std::string, std::string>& Listing(const std::string& folder, std::string& host);
};

std::string Upper(const std::string& s)
{
    // Going through QString puts letters outside ASCII in capitals too, which a byte-wise toupper
    // would not do. The text is taken as UTF-8.
    return QString::fromStdString(s).toUpper().toStdString();
}

void Importer::ReadMappedValues(const SheetRow& cells, RowValues& row)
{
    // The first row holds the column names that the map's placeholders refer to.
    const SheetRow& headers = m_sheet.Rows.front();
    row.Title = Trim(ExpandValue(m_map.Title, headers, cells));
    if (!m_map.ContextString.empty())
        row.ContextString = Trim(ExpandValue(m_map.ContextString, headers, cells));
    // Exactly one entry is added per template pane, mapped or not, because AddRow and UpdateRow
    // read PaneTexts[i] together with m_panes[i].
    for (const TemplatePane& pane : m_panes) {
        if (!pane.Mapping)
            row.PaneTexts.emplace_back();
        else if (pane.Picture)
            row.PaneTexts.emplace_back(Trim(ExpandValue(pane.Mapping->Value, headers, cells)));
        else
            row.PaneTexts.emplace_back(PaneTextRtf(ExpandValue(pane.Mapping->Value, headers, cells)));
    }
    if (!m_map.Keywords.empty())
        row.Keywords = SplitList(ExpandValue(m_map.Keywords, headers, cells));
    if (!m_map.Category.empty())
        row.Category = Trim(ExpandValue(m_map.Category, headers, cells));
    if (!m_map.SearchGroups.empty())
        row.SearchGroups = SplitList(ExpandValue(m_map.SearchGroups, headers, cells));
}

// The files of a folder by their names in capitals, read once: a folder of
// thousands of pictures is not searched again for each of them.
const std::map<std::string, std::string>& Importer::Listing(const std::string& folder, std::string& host)
{
    // Windows does not tell folder names apart by letter case, so two spellings of one folder
    // share a listing.
    const std::string key = Upper(folder);
    auto found = m_listings.find(key);
    if (found == m_listings.end()) {
        Folder f;
        // If the path cannot be turned into a host path, the empty Folder is cached all the same.
        // Its empty Host tells PreparePicture that nothing can be read there.
        try {
            f.Host = HostFromWindows(folder);
            std::error_code error;
            for (const auto& entry : std::filesystem::directory_iterator(f.Host, error))
                f.Files[Upper(entry.path().filename().string())] = entry.path().filename().string();
        } catch (const std::exception&) {
        }
        found = m_listings.emplace(key, std::move(f)).first;
    }
    host = found->second.Host;
    // This reference stays good when further folders are listed, since adding to a std::map does
    // not move its elements. PreparePicture relies on it when it lists the title's folder while
    // still holding the source listing.
    return found->second.Files;
}

// Finds the source file, checks its content and settles the name it has in the title's folder.
// Trouble with the source comes back as text in Problem, so the row can go on without the picture.
Importer::Picture Importer::PreparePicture(const std::string& cell)
{
    std::string path = cell;
    std::replace(path.begin(), path.end(), '/', '\\');
    // A relative path is taken from the sheet's folder. Slashes were turned round above, so
    // "pics/a.png" is joined as "pics\a.png".
    if (!IsAbsoluteWindowsPath(path))
        path = m_options.SheetFolder + path;
    const auto known = m_pictureCopies.find(Upper(path));
    if (known != m_pictureCopies.end())
        return {known->second, ""};
    const std::size_t slash = path.find_last_of('\\');
    const std::string folder = path.substr(0, slash + 1);
    std::string sourceHost;
    const auto& sources = Listing(folder, sourceHost);
    // Looking the name up in the listing finds "Item1.png" for a cell that says "ITEM1.PNG", also
    // on a file system that tells letter case apart. The name found is the one used to open the
    // file.
    const auto source = sources.find(Upper(path.substr(slash + 1)));
    if (sourceHost.empty() || source == sources.end())
        return {"", "the picture " + path + " is not there"};
    const std::string sourceFile = sourceHost + "/" + source->second;
    std::string bytes;
    {
        std::ifstream in(sourceFile, std::ios::binary);
        if (!in)
            return {"", "the picture " + path + " cannot be read"};
        std::ostringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    PictureCheck check = CheckPicture(bytes);
    // The limit is tested only when the content has no fault, so a large file that is no picture
    // is reported as not a picture.
    if (check.fault == PictureFault::None && bytes.size() > kMaxPictureBytes)
        check.fault = PictureFault::TooManyBytes;
    if (check.fault != PictureFault::None)
        return {"", (check.fault == PictureFault::NotAPicture ? "the file " : "the picture ") + path + " " +
                        PictureFaultText(check, bytes.size())};
    // The copy in the title's folder, as Change Picture makes it: the file's
    // name, numbered when another file has it; a copy with the same bytes is reused.
    std::string titleHost;
    // Called for what it fills: the host path of the title's folder and the entry in m_listings
    // that the next line changes directly.
    Listing(m_options.TitleFolder, titleHost);
    auto& targets = m_listings[Upper(m_options.TitleFolder)].Files;
    const std::string name = source->second;
    std::string copyName;
    // A free name is taken, a file with the same bytes is reused, and anything else moves on to
    // the next number. A picture that already lies in the title's folder meets itself at n = 1 and
    // is used without a copy.
    for (int n = 1; copyName.empty(); ++n) {
        const std::string candidate = NumberedName(name, n);
        const auto there = targets.find(Upper(candidate));
        if (there == targets.end()) {
            if (!m_options.DryRun) {
                std::filesystem::copy_file(sourceFile, titleHost + "/" + candidate);
                // The listing was read once, so the new file has to be entered by hand. Otherwise
                // a later picture of the same name would find the name free and copy_file would
                // fail on the existing file.
                targets[Upper(candidate)] = candidate;
            }
            copyName = candidate;
        } else {
            std::ifstream in(titleHost + "/" + there->second, std::ios::binary);
            std::ostringstream all;
            all << in.rdbuf();
            // The name is taken as the folder spells it, not as the sheet does, so the rows
            // written later match the real file.
            if (all.str() == bytes)
                copyName = there->second;
        }
    }
    m_pictureCopies[Upper(path)] = copyName;
    return {copyName, ""};
}

// Gives the group that imported keywords go into, making it on first need. An empty name in the
// map stands for "Keywords", so the name always has a first character for the tag below.
std::int32_t Importer::KeywordGroup()
{
    if (m_keywordGroup != 0)
        return m_keywordGroup;
    const std::string name = m_map.KeywordGroup.empty() ? "Keywords" : m_map.KeywordGroup;
    if (const auto id = Scalar(m_db, "SELECT [Group ID] FROM [Keyword Groups] WHERE [Group Name] = ?", {name}))
        return m_keywordGroup = id->AsLong();
    // A new group with a tag no other group has: the name's first letter, else another.
    std::string tag;
    // The order in which tags are tried. For "Products" this is P, then A, B and on to Z. A name
    // starting with a digit goes straight to A, because the loop passes over characters that are
    // not letters.
    std::string letters = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])))) +
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char c : letters)
        if (std::isalpha(static_cast<unsigned char>(c)) &&
            !Scalar(m_db, "SELECT [Group ID] FROM [Keyword Groups] WHERE [PXTag] = ?", {std::string(1, c)})) {
            tag = std::string(1, c);
            break;
        }
    // Reached when every letter tried is in use. With 26 as the highest group ID the tag becomes
    // "K27".
    if (tag.empty())
        tag = "K" + std::to_string(NextGroupId(m_db, kKeywordGroupsTable));
    m_keywordGroup = NextGroupId(m_db, kKeywordGroupsTable);
    m_db.Execute("INSERT INTO [Keyword Groups] ([Group ID], [Group Name], [PXTag]) VALUES (?, ?, ?)", {m_keywordGroup, name, tag});
    return m_keywordGroup;
}

// Finds the group by name or makes it, and in both cases loads its last position. PlaceAtEnd
// depends on that, so a group ID should come from here before it is passed on.
std::int32_t Importer::BrowseGroup(const std::string& name)
{
    const std::string key = Upper(name);
    if (const auto found = m_browseGroups.find(key); found != m_browseGroups.end())
        return found->second;
    std::int32_t id = 0;
    if (const auto known = Scalar(m_db, "SELECT [Group ID] FROM [Browse Groups] WHERE [Group Name] = ?", {name})) {
        id = known->AsLong();
    } else {
        id = NextGroupId(m_db, kBrowseGroupsTable);
        m_db.Execute("INSERT INTO [Browse Groups] ([Group ID], [Group Name]) VALUES (?, ?)", {id, name});
    }
    // If the group's highest position is 5, the next page placed gets 6. A new group has no pages,
    // gives no value here, and starts from 0.
    const auto last = Scalar(m_db, "SELECT Max([Browse Group Position]) AS [Last] FROM [Page Instances] WHERE [Browse Group ID] = ?", {id});
    m_lastPosition[id] = last ? last->AsLong() : 0;
    return m_browseGroups[key] = id;
}

std::int32_t Importer::SearchGroup(const std::string& name)
{
    // The cache goes by the name in capitals, so a second spelling of a group already met in this
    // run gets the same ID without a query.
    const std::string key = Upper(name);
    if (const auto found = m_searchGroups.find(key); found != m_searchGroups.end())
        return found->second;
    std::int32_t id = 0;
    if (const auto known = Scalar(m_db, "SELECT [Group ID] FROM [Search Groups] WHERE [Group Name] = ?", {name})) {
        id = known->AsLong();
    } else {
        id = NextGroupId(m_db, kSearchGroupsTable);
        m_db.Execute("INSERT INTO [Search Groups] ([Group ID], [Group Name]) VALUES (?, ?)", {id, name});
    }
    return m_searchGroups[key] = id;
}

std::int32_t Importer::MediaFor(const std::string& copyName)
{
    if (const auto found = m_media.find(Upper(copyName)); found != m_media.end())
        return found->second;
    std::int32_t id = 0;
    // Looks for a media row with this name and folder first, so a picture shared by many pages, or
    // kept from an earlier import, has one row and not one for each use.
    if (const auto known = Scalar(m_db, "SELECT [ID] FROM [Media Elements] WHERE [File Name] = ? AND [Path] = ?",
                                  {copyName, m_options.TitleFolder}))
        id = known->AsLong();
    else
        id = AddMediaElement(m_p, m_options.TitleFolder, copyName, true);
    return m_media[Upper(copyName)] = id;
}

void Importer::PlaceAtEnd(std::int32_t pageId, std::int32_t groupId)
{
    // The count goes up before it is used, so the page lands after the last one. Group 0 takes the
    // page out of browsing and gives it position 0, without touching the counter.
    const std::int32_t position = groupId == 0 ? 0 : ++m_lastPosition[groupId];
    m_db.Execute("UPDATE [Page Instances] SET [Browse Group ID] = ?, [Browse Group Position] = ? WHERE [Page ID] = ?",
                 {groupId, position, pageId});
}

// The row's context string when it can be used (ownPage may have it already);
// "" after a report line when it cannot.
std::string Importer::UsableContextString(const RowValues& row, std::int32_t ownPage)
{
    // The caller must have made sure that the optional holds a value. An empty one returns at once
    // without a report line, since an empty cell asks for nothing.
    const std::string& wanted = *row.ContextString;
    if (wanted.empty())
        return "";
    if (!IsValidContextString(wanted)) {
        Note(row, "the context string \"" + wanted + "\" cannot be used (it takes 1 to 255 letters, digits, \"_\" and \".\"); "
                  "the page's context string was made from its title");
        return "";
    }
    // The page's own string would fail the test for a free one below, so it is let through here
    // first. The spelling from the sheet is returned, which lets an update change only the letter
    // case.
    if (ownPage != 0) {
        const auto own = Scalar(m_db, "SELECT [Context String] FROM [Page Instances] WHERE [Page ID] = ?", {ownPage});
        if (own && Upper(own->AsString()) == Upper(wanted))
            return wanted;
    }
    // The string must be free among topic names as well as context strings, as both tests have to
    // pass.
    if (!IsContextStringFree(m_p, wanted) || !IsTopicNameFree(m_p, wanted)) {
        Note(row, "the context string \"" + wanted + "\" is used by another page or topic; " +
                      (ownPage ? "the page kept its own" : "the page's context string was made from its title"));
        return "";
    }
    return wanted;
}

// Makes the page first, because its ID is needed by everything that follows: topics, pictures,
// keywords, groups and the key.
void Importer::AddRow(const RowValues& row)
{
    std::string context = row.ContextString ? UsableContextString(row, 0) : "";
    // Used when the map has no context string, the cell is empty, or the wanted one was refused.
    // The name is then made from the title.
    if (context.empty())
        context = FreeContextString(m_p, row.Title);
    const std::int32_t pageId = AddPage(m_p, context, row.Title, m_options.TemplateId);
    // If no name came from the title either, the page ID serves as the stem for topic names: page
    // 12 gives "_P12", and "_P12_1" is asked for its first pane.
    if (context.empty())
        context = "_P" + std::to_string(pageId);
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const TemplatePane& pane = m_panes[i];
        const auto& value = row.PaneTexts[i];
        if (!pane.Picture) {
            // A text pane gets a topic even when the map does not fill it, with empty text in that
            // case. A picture pane without a mapping is left as AddPage made it.
            const TopicText shown = MakeTopicText(value ? *value : std::string());
            std::string name = FreeContextString(m_p, context + "_" + std::to_string(pane.Index));
            const std::int32_t topicId = AddTopic(m_p, name, name, true, shown.Text, shown.NsrPosition);
            // A topic that cannot be added ends the whole import with an error; it is not a matter
            // for one report line.
            if (topicId < 0)
                RaiseDaoError(ErrDuplicateKey, "The topic " + name + " could not be added");
            SetPaneTopic(m_p, topicId, pageId, static_cast<std::uint8_t>(pane.Index));
        } else if (value) {
            if (value->empty()) {
                Note(row, "no picture for the pane " + pane.Name);
                continue;
            }
            const Picture picture = PreparePicture(*value);
            if (!picture.Problem.empty()) {
                Note(row, picture.Problem + "; the page has no picture in " + pane.Name);
                continue;
            }
            m_db.Execute("UPDATE [Panes] SET [Media Element ID] = ?, [EWString] = ?, [Options] = '' WHERE [Page ID] = ? AND [Page Index] = ?",
                         {MediaFor(picture.CopyName), "{ewl PXIMG,PXIMAGE, !" + picture.CopyName + "}", pageId, pane.Index});
        }
    }
    // KeywordGroup is called inside the loop, so a new page without keywords does not cause an
    // empty group to be made.
    if (row.Keywords)
        for (const std::string& keyword : *row.Keywords)
            m_db.Execute("INSERT INTO [Keyword Lookup] ([Page ID], [Group ID], [Keyword]) VALUES (?, ?, ?)", {pageId, KeywordGroup(), keyword});
    if (row.Category && !row.Category->empty())
        PlaceAtEnd(pageId, BrowseGroup(*row.Category));
    if (row.SearchGroups)
        for (const std::string& group : *row.SearchGroups)
            m_db.Execute("INSERT INTO [Search Group Lookup] ([Group ID], [Page ID]) VALUES (?, ?)", {SearchGroup(group), pageId});
    // This row is how the next import finds the page again. A row without a key is not remembered
    // and becomes a new page each time it is imported.
    if (!row.Key.empty())
        m_db.Execute("INSERT INTO [Imported Products] ([Product Key], [Page ID]) VALUES (?, ?)", {row.Key, pageId});
}

// Writes what differs between the row and its page; true when anything did.
bool Importer::UpdateRow(const RowValues& row, std::int32_t pageId)
{
    bool changed = false;
    Recordset rs = m_db.OpenRecordset("SELECT * FROM [Page Instances] WHERE [Page ID] = ?", dbOpenSnapshot, dbForwardOnly, {pageId});
    const std::string title = TextOf(rs.Fields("Title"));
    const std::string oldContext = TextOf(rs.Fields("Context String"));
    const std::int32_t browseGroup = Long(rs.Fields("Browse Group ID"));
    rs.Close();
    // Goes before each write to the page's own row, so the recorder is told about the row first.
    // It also marks the page as changed, which decides between updated and unchanged in the
    // report.
    auto watchPage = [&] {
        m_recorder.Watch(kPageInstancesTable, "[Page ID] = ?", {pageId});
        changed = true;
    };
    if (title != row.Title) {
        watchPage();
        m_db.Execute("UPDATE [Page Instances] SET [Title] = ? WHERE [Page ID] = ?", {row.Title, pageId});
    }
    // The comparison is exact, so a difference in letter case alone is still written.
    if (row.ContextString && *row.ContextString != oldContext) {
        const std::string context = UsableContextString(row, pageId);
        // An empty result means that the wanted string was empty or refused, and the page then
        // keeps the one it has.
        if (!context.empty() && context != oldContext) {
            watchPage();
            m_db.Execute("UPDATE [Page Instances] SET [Context String] = ? WHERE [Page ID] = ?", {context, pageId});
            // Jumps to the page follow it.
            std::vector<std::pair<std::int32_t, RewrittenTopic>> rewritten;
            // All topics are read and the new texts collected before the first UPDATE, so the
            // table is not changed while the recordset is still walking through it. Topics for
            // which RetargetJumps gives nothing are not written.
            Recordset topics = m_db.OpenRecordset("SELECT [Topic ID], [Text] FROM [Topics]", dbOpenSnapshot, dbForwardOnly);
            for (; !topics.Eof(); topics.MoveNext())
                if (auto topic = RetargetJumps(TextOf(topics.Fields("Text")), oldContext, context))
                    rewritten.emplace_back(topics.Fields("Topic ID").AsLong(), std::move(*topic));
            topics.Close();
            for (const auto& [topicId, topic] : rewritten) {
                m_recorder.Watch(kTopicsTable, "[Topic ID] = ?", {topicId});
                // The text and its NSR position come from the same rewrite and are stored
                // together, so the position fits the new text.
                m_db.Execute("UPDATE [Topics] SET [Text] = ?, [NSR Position] = ? WHERE [Topic ID] = ?", {topic.Text, topic.NsrPosition, topicId});
            }
        }
    }
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        const TemplatePane& pane = m_panes[i];
        const auto& value = row.PaneTexts[i];
        if (!value)
            continue;
        Recordset paneRow = m_db.OpenRecordset("SELECT [Topic ID], [EWString] FROM [Panes] WHERE [Page ID] = ? AND [Page Index] = ?",
                                               dbOpenSnapshot, dbForwardOnly, {pageId, pane.Index});
        // A page may lack a pane that the template has. It is passed over, as an update does not
        // add panes.
        if (paneRow.Eof()) {
            paneRow.Close();
            continue;
        }
        const std::int32_t topicId = Long(paneRow.Fields("Topic ID"));
        const std::string ewString = TextOf(paneRow.Fields("EWString"));
        paneRow.Close();
        if (!pane.Picture) {
            const TopicText topic = MakeTopicText(*value);
            const auto current = Scalar(m_db, "SELECT [Text] FROM [Topics] WHERE [Topic ID] = ?", {topicId});
            // The text is written only when the pane has a topic, the topic is there and its text
            // differs. Importing the same sheet again thus leaves it alone.
            if (topicId != 0 && current && current->AsString() != topic.Text) {
                m_recorder.Watch(kTopicsTable, "[Topic ID] = ?", {topicId});
                m_db.Execute("UPDATE [Topics] SET [Text] = ?, [NSR Position] = ? WHERE [Topic ID] = ?", {topic.Text, topic.NsrPosition, topicId});
                changed = true;
            }
            continue;
        }
        // An empty picture cell does not clear the pane; it is reported and the old picture stays.
        if (value->empty()) {
            Note(row, "no picture for the pane " + pane.Name + "; the page kept its picture");
            continue;
        }
        const Picture picture = PreparePicture(*value);
        if (!picture.Problem.empty()) {
            Note(row, picture.Problem + "; the page kept its picture in " + pane.Name);
            continue;
        }
        const std::string wanted = "{ewl PXIMG,PXIMAGE, !" + picture.CopyName + "}";
        // Comparing the string is enough to see new content too. If a source file outside the
        // title's folder was changed but kept its name, PreparePicture passes over the old copy
        // and gives, say, ITEM1_2.PNG, so the string differs.
        if (ewString != wanted) {
            m_recorder.Watch(kPanesTable, "[Page ID] = ? AND [Page Index] = ?", {pageId, pane.Index});
            m_db.Execute("UPDATE [Panes] SET [Media Element ID] = ?, [EWString] = ?, [Options] = '' WHERE [Page ID] = ? AND [Page Index] = ?",
                         {MediaFor(picture.CopyName), wanted, pageId, pane.Index});
            changed = true;
        }
    }
    if (row.Keywords) {
        const std::int32_t group = KeywordGroup();
        std::vector<std::string> current;
        // Only the import's own keyword group is read and replaced, so keywords in other groups
        // stay. The rows are compared in row order, which means that the same keywords in another
        // order are written again.
        Recordset kw = m_db.OpenRecordset("SELECT [Keyword] FROM [Keyword Lookup] WHERE [Page ID] = ? AND [Group ID] = ? ORDER BY rowid",
                                          dbOpenSnapshot, dbForwardOnly, {pageId, group});
        for (; !kw.Eof(); kw.MoveNext())
            current.push_back(TextOf(kw.Fields(0)));
        kw.Close();
        if (current != *row.Keywords) {
            const std::string where = "[Page ID] = ? AND [Group ID] = ?";
            m_recorder.Watch(kKeywordLookupTable, where, {pageId, group});
            m_db.Execute("DELETE * FROM [Keyword Lookup] WHERE " + where, {pageId, group});
            for (const std::string& keyword : *row.Keywords)
                m_db.Execute("INSERT INTO [Keyword Lookup] ([Page ID], [Group ID], [Keyword]) VALUES (?, ?, ?)", {pageId, group, keyword});
            changed = true;
        }
    }
    if (row.Category) {
        // An empty category gives 0, which takes the page out of its browse group.
        const std::int32_t group = row.Category->empty() ? 0 : BrowseGroup(*row.Category);
        // A page that is already in the right group keeps its position; only a change of group
        // moves it to the end.
        if (group != browseGroup) {
            watchPage();
            PlaceAtEnd(pageId, group);
        }
    }
    if (row.SearchGroups) {
        // Sets are compared, so neither the order of the names nor a group listed twice counts as
        // a change. All search groups of the page are covered, and one that is not in the sheet is
        // dropped when the map fills search groups.
        std::set<std::int32_t> wanted;
        for (const std::string& name : *row.SearchGroups)
            wanted.insert(SearchGroup(name));
        std::set<std::int32_t> current;
        Recordset sg = m_db.OpenRecordset("SELECT [Group ID] FROM [Search Group Lookup] WHERE [Page ID] = ?", dbOpenSnapshot,
                                          dbForwardOnly, {pageId});
        for (; !sg.Eof(); sg.MoveNext())
            current.insert(Long(sg.Fields(0)));
        sg.Close();
        if (current != wanted) {
            m_recorder.Watch(kSearchGroupLookupTable, "[Page ID] = ?", {pageId});
            m_db.Execute("DELETE * FROM [Search Group Lookup] WHERE [Page ID] = ?", {pageId});
            for (std::int32_t group : wanted)
                m_db.Execute("INSERT INTO [Search Group Lookup] ([Group ID], [Page ID]) VALUES (?, ?)", {group, pageId});
            changed = true;
        }
    }
    return changed;
}

void Importer::DeleteGonePage(const std::string& key, std::int32_t pageId)
{
    const auto home = Scalar(m_db, "SELECT [Is Home Page] FROM [Page Instances] WHERE [Page ID] = ?", {pageId});
    // The home page is never deleted by an import. Row number 0 makes the report line begin with
    // "Key" in place of a row.
    if (home && home->AsBool()) {
        m_report.Lines.push_back({0, key, "the key is no longer in the sheet, but its page is the home page: kept", false});
        return;
    }
    std::vector<std::int32_t> topics;
    // Selects topics that this page shows, that no other page shows and that are not marked No
    // Delete. It goes by the Panes rows, so it has to run before the loop below deletes them.
    Recordset rs = m_db.OpenRecordset(
        "SELECT DISTINCT t.[Topic ID] FROM [Panes] AS pa INNER JOIN [Topics] AS t ON t.[Topic ID] = pa.[Topic ID] "
        "WHERE pa.[Page ID] = ? AND t.[No Delete] = 0 AND NOT EXISTS "
        "(SELECT 1 FROM [Panes] AS o WHERE o.[Topic ID] = t.[Topic ID] AND o.[Page ID] <> ?)",
        dbOpenSnapshot, dbForwardOnly, {pageId, pageId});
    for (; !rs.Eof(); rs.MoveNext())
        topics.push_back(rs.Fields(0).AsLong());
    rs.Close();
    for (std::int32_t topicId : topics) {
        m_recorder.Watch(kTopicsTable, "[Topic ID] = ?", {topicId});
        m_db.Execute("DELETE * FROM [Topics] WHERE [Topic ID] = ?", {topicId});
    }
    // Each of these tables refers to the page by Page ID. The Imported Products row goes as well,
    // so the key counts as new if it comes back in a later sheet.
    for (const char* table : {kPageInstancesTable, kPanesTable, kKeywordLookupTable, kSearchGroupLookupTable, kTableOfContentsTable,
                              kOnEntryCommandsTable, kImportedProductsTable}) {
        m_recorder.Watch(table, "[Page ID] = ?", {pageId});
        m_db.Execute("DELETE * FROM " + Quoted(table) + " WHERE [Page ID] = ?", {pageId});
    }
    ++m_report.Removed;
}

// Runs the whole import. The map is checked before the first write, a bad row is reported and
// skipped without stopping the others, and removal waits until every row has been seen.
Outcome Importer::Run()
{
    if (m_sheet.Rows.empty())
        return Outcome::Failed("The sheet has no rows: its first row must name the columns.", kTitleManagerCaption);
    const SheetRow& headers = m_sheet.Rows.front();
    const auto names = TemplatePaneNames(m_p, m_options.TemplateId);
    int index = 0;
    // Panes are numbered from 1 in template order, and that number is used as the Page Index when
    // the page's panes are read and written.
    for (const auto& [name, picture] : names) {
        TemplatePane pane{++index, name, picture, nullptr};
        // The names are compared by LooseHeader. There is no break, so when two mappings name the
        // same pane the later one counts.
        for (const PaneMapping& mapping : m_map.Panes)
            if (LooseHeader(mapping.Pane) == LooseHeader(name))
                pane.Mapping = &mapping;
        m_panes.push_back(pane);
    }
    const std::vector<std::string> problems = CheckMap(m_map, headers, names);
    if (!problems.empty()) {
        std::string text = "The products cannot be imported:";
        for (const std::string& problem : problems)
            text += "\n" + problem;
        return Outcome::Failed(text, kTitleManagerCaption);
    }

    // Must come before the Watch calls and the join below, which name this table; a title without
    // an earlier import may not have it. NOCASE makes the database compare keys without regard to
    // letter case, as the capitals do in the maps here.
    m_db.Execute("CREATE TABLE IF NOT EXISTS [Imported Products] ([Product Key] TEXT COLLATE NOCASE NOT NULL, [Page ID] INTEGER NOT NULL)");
    for (const char* table : {kPageInstancesTable, kPanesTable, kTopicsTable, kKeywordLookupTable, kSearchGroupLookupTable,
                              kMediaElementsTable, kBrowseGroupsTable, kSearchGroupsTable, kKeywordGroupsTable, kImportedProductsTable})
        m_recorder.Watch(table);

    // The keys imported before whose pages are still there.
    std::map<std::string, std::pair<std::string, std::int32_t>> known;  // upper-case key -> key, page
    {
        // The inner join leaves out keys whose page has since been deleted. Such a product is
        // treated as new and gets a page again.
        Recordset rs = m_db.OpenRecordset(
            "SELECT k.[Product Key], k.[Page ID] FROM [Imported Products] AS k INNER JOIN [Page Instances] AS pg ON pg.[Page ID] = k.[Page ID]",
            dbOpenSnapshot, dbForwardOnly);
        for (; !rs.Eof(); rs.MoveNext())
            known[Upper(TextOf(rs.Fields(0)))] = {TextOf(rs.Fields(0)), Long(rs.Fields(1))};
        rs.Close();
    }
    // Without a key column the value is -1, and then rows are not matched with earlier pages: each
    // usable one becomes a new page.
    const int keyColumn = m_map.KeyColumn.empty() ? -1 : FindColumn(headers, m_map.KeyColumn);
    std::map<std::string, int> seen;  // upper-case key -> its first row
    for (std::size_t r = 1; r < m_sheet.Rows.size(); ++r) {
        const SheetRow& cells = m_sheet.Rows[r];
        if (std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return Trim(c).empty(); }))
            continue;  // a blank line holds no product
        RowValues row;
        // Index 0 is the header, so the first product, at index 1, is reported as row 2, counting
        // the header as row 1.
        row.Row = static_cast<int>(r) + 1;
        if (keyColumn >= 0) {
            row.Key = Trim(CellOf(cells, static_cast<std::size_t>(keyColumn)));
            if (row.Key.empty()) {
                Note(row, "no key in the column " + m_map.KeyColumn, true);
                ++m_report.Refused;
                continue;
            }
            // emplace leaves an existing entry alone, so the first row with a key wins and its
            // number is at hand for the message. The key is noted before the title is checked, so
            // a row refused for an empty title still keeps its page from counting as gone.
            const auto [first, fresh] = seen.emplace(Upper(row.Key), row.Row);
            if (!fresh) {
                Note(row, "duplicate key: row " + std::to_string(first->second) + " has it already", true);
                ++m_report.Refused;
                continue;
            }
        }
        ReadMappedValues(cells, row);
        if (row.Title.empty()) {
            Note(row, "the title is empty", true);
            ++m_report.Refused;
            continue;
        }
        // A row without a key must not be looked up, and end() sends it to AddRow.
        const auto page = row.Key.empty() ? known.end() : known.find(Upper(row.Key));
        if (page != known.end()) {
            if (UpdateRow(row, page->second.second))
                ++m_report.Updated;
            else
                ++m_report.Unchanged;
        } else {
            AddRow(row);
            ++m_report.Added;
        }
    }
    // Without a key column nothing was entered in seen, and all pages imported earlier would look
    // gone. The loop is therefore left out.
    if (keyColumn >= 0)
        for (const auto& [upper, entry] : known)
            if (!seen.count(upper)) {
                // The key is listed whether or not its page is then removed.
                m_report.GoneKeys.push_back(entry.first);
                if (m_options.RemoveGone)
                    DeleteGonePage(entry.first, entry.second);
            }
    return {};
}

}  // namespace

std::string ImportReport::Text() const
{
    std::string out;
    for (const ImportReportLine& line : Lines) {
        // A line about a key alone has row 0. Others read like "Row 5 (key A1) refused: the title
        // is empty."
        out += line.Row > 0 ? "Row " + std::to_string(line.Row) : std::string("Key");
        if (!line.Key.empty())
            out += " (key " + line.Key + ")";
        out += std::string(line.Refused ? " refused: " : " partly taken: ") + line.Reason + ".\n";
    }
    for (const std::string& key : GoneKeys)
        out += "Key " + key + " is no longer in the sheet" + (Removed > 0 ? "" : "; its page was kept") + ".\n";
    out += "Pages added: " + std::to_string(Added) + ", updated: " + std::to_string(Updated) +
           ", unchanged: " + std::to_string(Unchanged) + ", refused: " + std::to_string(Refused);
    if (Removed > 0)
        out += ", removed: " + std::to_string(Removed);
    out += ".\n";
    return out;
}

std::vector<std::pair<std::string, bool>> TemplatePaneNames(ProjectDatabase& p, std::int32_t templateId)
{
    // Each pair is the pane's name and whether it takes a picture. The order matters, because Run
    // numbers the panes by it.
    std::vector<std::pair<std::string, bool>> names;
    Recordset rs = p.Db->OpenRecordset(
        "SELECT [Default Name], [Type] FROM [Template Panes] WHERE [Template ID] = ? ORDER BY [Pane Info ID]", dbOpenSnapshot,
        dbForwardOnly, {templateId});
    for (; !rs.Eof(); rs.MoveNext())
        names.emplace_back(TextOf(rs.Fields(0)), Long(rs.Fields(1)) != kTopicPane);
    rs.Close();
    return names;
}

std::int32_t FindTemplate(ProjectDatabase& p, const std::string& name)
{
    const auto id = Scalar(*p.Db, "SELECT [Template ID] FROM [Templates] WHERE [Name] = ?", {name});
    // 0 means that there is no template of that name.
    return id ? id->AsLong() : 0;
}

std::vector<std::string> CheckMap(const ImportMap& map, const SheetRow& headers,
                                  const std::vector<std::pair<std::string, bool>>& panes)
{
    // Problems are gathered and not returned one at a time, so the user sees all that has to be
    // put right in the map at once.
    std::vector<std::string> problems;
    if (map.Title.empty())
        problems.push_back("No column gives the page title (a column \"Title\", or \"Title = {Column}\" in a map file).");
    // Reports each column that a value refers to and the header row does not have.
    auto check = [&](const char* what, const std::string& value) {
        for (const std::string& column : UnknownColumns(value, headers))
            problems.push_back(std::string(what) + " names the column \"" + column + "\", which the sheet has not.");
    };
    check("The title", map.Title);
    check("The context string", map.ContextString);
    check("The keywords", map.Keywords);
    check("The category", map.Category);
    check("The search groups", map.SearchGroups);
    for (const PaneMapping& pane : map.Panes) {
        const bool there = std::any_of(panes.begin(), panes.end(),
                                       [&](const auto& p) { return LooseHeader(p.first) == LooseHeader(pane.Pane); });
        if (!there)
            problems.push_back("The template has no pane \"" + pane.Pane + "\".");
        check(("The pane " + pane.Pane).c_str(), pane.Value);
    }
    // A key column is optional, but one that is named has to be there; Run counts on this when it
    // reads the keys.
    if (!map.KeyColumn.empty() && FindColumn(headers, map.KeyColumn) < 0)
        problems.push_back("The sheet has no key column \"" + map.KeyColumn + "\".");
    return problems;
}

ImportProductsCommand::ImportProductsCommand(Sheet sheet, ImportMap map, ImportOptions options)
    : EditCommand("Import Products"), m_sheet(std::move(sheet)), m_map(std::move(map)), m_options(std::move(options))
{
}

// The report is emptied first, so a second run does not add to the lines and counts of the one
// before. It is filled even when the outcome is a failure, which is how a dry run shows what would
// happen.
Outcome ImportProductsCommand::Edit(ProjectDatabase& p, ChangeRecorder& recorder)
{
    *m_report = ImportReport();
    // A new Importer is made for each run, because the cached IDs and file names may no longer
    // hold at the next one.
    Importer importer(p, recorder, m_sheet, m_map, m_options, *m_report);
    Outcome outcome = importer.Run();
    // Run has made its database changes by now, in a dry run too. The failed outcome is what tells
    // the caller that they are not to be kept. An earlier failure keeps its own message.
    if (outcome.Ok() && m_options.DryRun)
        return Outcome::Failed("A dry run: nothing was written.", kTitleManagerCaption);
    return outcome;
}
