#include "authoring/Checks.h"

#include "engine/Dao.h"
#include "platform/FileOps.h"
#include "platform/RuntimeError.h"
#include "platform/TextCase.h"
#include "project/InstructionsTopic.h"
#include "project/ProjectDatabase.h"
#include "rtf/RtfReader.h"
#include "rtf/TopicFile.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

std::string Text(Recordset& rs, int field) { return rs.Fields(field).IsNull() ? std::string() : rs.Fields(field).AsString(); }
std::int32_t Long(Recordset& rs, int field) { return rs.Fields(field).IsNull() ? 0 : rs.Fields(field).AsLong(); }

Recordset Rows(ProjectDatabase& p, const std::string& sql, const std::vector<Variant>& parameters = {})
{
    return p.Db->OpenRecordset(sql, dbOpenSnapshot, dbForwardOnly, parameters);
}

// ---- What a topic text shows ----------------------------------------------

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Groups whose text no reader sees: the tables of the header, pictures,
// notes and the like (and every "\*" group).
bool IsHiddenDestination(std::string_view word)
{
    static const std::set<std::string_view> words = {
        "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "fldinst", "object", "listtable", "listoverridetable", "revtbl",
        "rsidtbl", "generator", "xmlnstbl", "filetbl", "pgdsctbl", "themedata", "colorschememapping", "latentstyles",
        "datastore", "nonshppict", "shp", "pntext", "pntxta", "pntxtb", "bkmkstart", "bkmkend", "annotation", "atnid",
        "atnauthor", "private", "userprops", "docvar", "template", "mmathPr"};
    return words.count(word) > 0;
}

// What is certain without reading the text whole: visible text is a plain
// character outside hidden groups and hidden formatting; hidden text is any
// "\v" that turns it on. Anything less plain is left to the reader.
struct Scan {
    bool Visible = false;
    bool Hidden = false;
    bool Plain = true;   // nothing met that only the reader can judge
};

Scan QuickScan(std::string_view rtf)
{
    Scan scan;
    struct Group {
        bool Skip = false;
        bool Hidden = false;
    };
    std::vector<Group> groups(1);
    bool groupStart = false;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            groups.push_back(groups.back());
            groupStart = true;
            continue;
        }
        if (c == '}') {
            if (groups.size() > 1)
                groups.pop_back();
            groupStart = false;
            continue;
        }
        Group& g = groups.back();
        if (c == '\\') {
            if (i + 1 >= rtf.size())
                break;
            const char next = rtf[i + 1];
            if (!IsLetter(next)) {
                ++i;
                if (next == '*') {
                    g.Skip = true;
                } else if (next == '\\' || next == '{' || next == '}' || next == '\'' || next == '~' || next == '_') {
                    if (!g.Skip && !g.Hidden)
                        scan.Visible = true;
                    if (next == '\'')
                        i += 2;
                }
                groupStart = false;
                continue;
            }
            std::size_t end = i + 1;
            while (end < rtf.size() && IsLetter(rtf[end]))
                ++end;
            const std::string_view word = rtf.substr(i + 1, end - i - 1);
            bool hasParameter = false;
            long parameter = 0;
            bool negative = false;
            if (end < rtf.size() && rtf[end] == '-') {
                negative = true;
                ++end;
            }
            while (end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9') {
                hasParameter = true;
                parameter = std::min(parameter * 10 + (rtf[end] - '0'), 1000000L);
                ++end;
            }
            if (negative)
                parameter = -parameter;
            if (end < rtf.size() && rtf[end] == ' ')
                ++end;
            i = end - 1;
            if (groupStart && IsHiddenDestination(word))
                g.Skip = true;
            else if (word == "v")
                g.Hidden = !hasParameter || parameter != 0;
            else if (word == "plain")
                g.Hidden = false;
            else if (word == "u" && !g.Skip && !g.Hidden)
                scan.Visible = true;
            else if (word == "bin" || word == "field" || word == "fldrslt")
                scan.Plain = false;
            if (g.Hidden && !g.Skip)
                scan.Hidden = true;
            groupStart = false;
            continue;
        }
        groupStart = false;
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        if (!g.Skip && !g.Hidden)
            scan.Visible = true;
    }
    return scan;
}

// ---- The project as the compiled title will show it ---------------------------

struct PageRow {
    std::int32_t Id = 0;
    std::string Context;
    std::string Title;
    bool Home = false;
    std::int32_t BrowseGroup = 0;
};

struct TopicPlace {
    std::int32_t PageId = 0;
    int PaneIndex = 0;
    bool Master = false;
    bool Seen = false;
};

// Letter case aside, as context strings compare.
std::string Key(const std::string& context) { return UpperCase(TrimBlanks(context)); }

std::map<std::int32_t, TopicPlace> TopicPlaces(ProjectDatabase& p)
{
    // The first pane of a topic decides, as the build judges it.
    std::map<std::int32_t, TopicPlace> places;
    Recordset panes = Rows(p,
                           "SELECT pa.[Topic ID], pa.[Page ID], pa.[Page Index], tp.[Is Master] FROM [Panes] AS pa "
                           "LEFT JOIN [Template Panes] AS tp ON tp.[Pane Info ID] = pa.[Pane Info ID] "
                           "WHERE pa.[Topic ID] <> 0 ORDER BY pa.[Pane ID]");
    for (; !panes.Eof(); panes.MoveNext()) {
        TopicPlace& place = places[Long(panes, 0)];
        if (place.Seen)
            continue;
        place.Seen = true;
        place.PageId = Long(panes, 1);
        place.PaneIndex = Long(panes, 2);
        place.Master = !panes.Fields(3).IsNull() && panes.Fields(3).AsBool();
    }
    return places;
}

std::vector<PageRow> PageRows(ProjectDatabase& p)
{
    std::vector<PageRow> pages;
    Recordset rs = Rows(p, "SELECT [Page ID], [Context String], [Title], [Is Home Page], [Browse Group ID] "
                           "FROM [Page Instances] ORDER BY [Page ID]");
    for (; !rs.Eof(); rs.MoveNext())
        pages.push_back({Long(rs, 0), Text(rs, 1), Text(rs, 2), rs.Fields(3).AsBool(), Long(rs, 4)});
    return pages;
}

std::set<std::int32_t> Ids(ProjectDatabase& p, const std::string& sql)
{
    std::set<std::int32_t> ids;
    Recordset rs = Rows(p, sql);
    for (; !rs.Eof(); rs.MoveNext())
        ids.insert(Long(rs, 0));
    return ids;
}

bool IsAbsolute(const std::string& path)
{
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

// The files of each folder, listed once, by upper-case name.
class FolderFiles {
public:
    bool Exists(const std::string& path)
    {
        const std::size_t slash = path.find_last_of('\\');
        if (slash == std::string::npos || slash + 1 == path.size())
            return FileExists(path);
        const std::string folder = UpperCase(path.substr(0, slash + 1));
        auto it = m_folders.find(folder);
        if (it == m_folders.end()) {
            std::unordered_set<std::string> names;
            try {
                for (const std::string& name : ListFiles(path.substr(0, slash + 1)))
                    names.insert(UpperCase(name));
            } catch (const RuntimeError&) {
            }
            it = m_folders.emplace(folder, std::move(names)).first;
        }
        const std::string name = UpperCase(path.substr(slash + 1));
        // A hidden file is not listed: ask for it alone.
        return it->second.count(name) > 0 || (name[0] == '.' && FileExists(path));
    }

private:
    std::unordered_map<std::string, std::unordered_set<std::string>> m_folders;
};

}  // namespace

TopicTextFacts ScanTopicText(const std::string& topicText)
{
    if (!LooksLikeRtf(topicText)) {
        // Taken as plain text, a paragraph a line.
        return {!TrimWhitespace(topicText).empty(), false};
    }
    const Scan scan = QuickScan(topicText);
    if (scan.Plain && scan.Visible)
        return {true, scan.Hidden};
    const RtfDocument document = ReadRtf(topicText);
    TopicTextFacts facts;
    facts.Visible = !TrimWhitespace(DocumentText(document)).empty();
    for (const RtfParagraph& paragraph : document.Paragraphs)
        for (const RtfRun& run : paragraph.Runs)
            facts.Hidden = facts.Hidden || (run.Footnote < 0 && run.Length > 0 && paragraph.FormatOf(run).Hidden);
    return facts;
}

std::vector<CheckFinding> CheckTitle(ProjectDatabase& p, const std::string& titleFolder)
{
    std::vector<CheckFinding> findings;
    const auto add = [&](TitleFinding rule, std::vector<std::string> values, std::int32_t page, std::int32_t topic,
                         int pane, std::string context, std::string file = {}) {
        findings.push_back({rule, FindingMessage(rule, values), std::move(file), page, topic, pane, std::move(context)});
    };

    const std::vector<PageRow> pages = PageRows(p);
    std::unordered_map<std::int32_t, const PageRow*> pageById;
    // What a context string leads to: a page (its ID), or a topic that no
    // pane shows (minus its Topic ID), which the compiled title keeps as a
    // page of its own.
    std::unordered_map<std::string, std::int32_t> unitOfContext;
    for (const PageRow& page : pages) {
        pageById[page.Id] = &page;
        if (!Key(page.Context).empty())
            unitOfContext.emplace(Key(page.Context), page.Id);
    }
    const auto contextOfPage = [&](std::int32_t pageId) {
        const auto it = pageById.find(pageId);
        return it == pageById.end() ? std::string() : it->second->Context;
    };

    std::set<std::int32_t> reached;
    std::int32_t home = 0;
    for (const PageRow& page : pages)
        if (page.Home && home == 0)
            home = page.Id;
    if (home == 0 || TrimBlanks(contextOfPage(home)).empty())
        add(FindingNoHomePage, {}, 0, 0, 0, "");
    else
        reached.insert(home);

    // Contents entries (when the title has its contents, as the build
    // writes them), browse sequences and keywords.
    bool hasContents = false;
    {
        Recordset info = Rows(p, "SELECT [Has TOC] FROM [Wizard Info]");
        hasContents = !info.Eof() && !info.Fields(0).IsNull() && info.Fields(0).AsBool();
    }
    if (hasContents)
        for (const std::int32_t page : Ids(p, "SELECT DISTINCT [Page ID] FROM [Table of Contents]"))
            reached.insert(page);
    const std::set<std::int32_t> browseGroups = Ids(p, "SELECT [Group ID] FROM [Browse Groups]");
    for (const PageRow& page : pages)
        if (page.BrowseGroup != 0 && browseGroups.count(page.BrowseGroup))
            reached.insert(page.Id);
    std::map<std::int32_t, std::string> keywordTags;
    {
        Recordset groups = Rows(p, "SELECT [Group ID], [PXTag] FROM [Keyword Groups]");
        for (; !groups.Eof(); groups.MoveNext())
            keywordTags[Long(groups, 0)] = TrimBlanks(Text(groups, 1));
    }
    {
        Recordset keywords =
            Rows(p, "SELECT DISTINCT [Page ID], [Group ID] FROM [Keyword Lookup] ORDER BY [Page ID], [Group ID]");
        for (; !keywords.Eof(); keywords.MoveNext()) {
            const std::int32_t page = Long(keywords, 0);
            const std::int32_t group = Long(keywords, 1);
            const auto tag = keywordTags.find(group);
            if (tag != keywordTags.end() && !tag->second.empty())
                reached.insert(page);
            else if (pageById.count(page))
                add(FindingUndeclaredKeywordTag,
                    {tag == keywordTags.end() ? "group " + std::to_string(group) : std::string()}, page, 0, 0,
                    contextOfPage(page));
        }
    }

    // The topics, as the build writes them: the topic of a page's master
    // pane under the page's context string, any other under its own.
    const std::map<std::int32_t, TopicPlace> places = TopicPlaces(p);
    const std::optional<std::int32_t> instructions = FindInstructionsTopic(*p.Db);
    struct TopicRow {
        std::int32_t Id = 0;
        std::string Context;   // as compiled
        std::int32_t Unit = 0; // the page it is part of, or minus its ID
        TopicPlace Place;
        std::vector<TopicJump> Jumps;
    };
    std::vector<TopicRow> topics;
    {
        Recordset rs = Rows(p, "SELECT [Topic ID], [Context String], [Text] FROM [Topics] ORDER BY [Topic ID]");
        for (; !rs.Eof(); rs.MoveNext()) {
            TopicRow topic;
            topic.Id = Long(rs, 0);
            if (topic.Id == instructions)
                continue;
            const auto place = places.find(topic.Id);
            if (place != places.end())
                topic.Place = place->second;
            topic.Context = topic.Place.Master ? contextOfPage(topic.Place.PageId) : Text(rs, 1);
            topic.Unit = topic.Place.Seen ? topic.Place.PageId : -topic.Id;
            if (!topic.Place.Master && !Key(topic.Context).empty())
                unitOfContext.emplace(Key(topic.Context), topic.Unit);
            const std::string text = Text(rs, 2);
            const TopicTextFacts facts = ScanTopicText(text);
            if (!facts.Visible)
                add(FindingEmptyTopic, {}, topic.Place.PageId, topic.Id, topic.Place.PaneIndex, topic.Context);
            if (facts.Hidden && LooksLikeRtf(text))
                topic.Jumps = DocumentJumps(ReadRtf(text));
            topics.push_back(std::move(topic));
        }
    }
    for (const TopicRow& topic : topics)
        for (const TopicJump& jump : topic.Jumps) {
            const auto target = unitOfContext.find(Key(jump.ContextString));
            if (target == unitOfContext.end())
                add(FindingUnknownJump, {jump.HotText, jump.ContextString}, topic.Place.PageId, topic.Id,
                    topic.Place.PaneIndex, topic.Context);
            else if (target->second != topic.Unit)
                reached.insert(target->second);
        }

    for (const PageRow& page : pages)
        if (!reached.count(page.Id))
            add(FindingUnreachablePage, {}, page.Id, 0, 0, page.Context);
    for (const TopicRow& topic : topics)
        if (topic.Unit < 0 && !reached.count(topic.Unit))
            add(FindingUnreachablePage, {}, 0, topic.Id, 0, topic.Context);

    std::unordered_map<std::string, int> titles;
    for (const PageRow& page : pages)
        if (!TrimBlanks(page.Title).empty())
            ++titles[UpperCase(page.Title)];
    for (const PageRow& page : pages)
        if (!TrimBlanks(page.Title).empty() && titles[UpperCase(page.Title)] > 1)
            add(FindingDuplicatePageTitle, {page.Title}, page.Id, 0, 0, page.Context);

    // The files of the media elements, where the build lists them.
    {
        std::map<std::int32_t, std::vector<std::pair<std::int32_t, int>>> panesOfMedia;
        Recordset panes = Rows(p, "SELECT [Media Element ID], [Page ID], [Page Index] FROM [Panes] "
                                  "WHERE [Media Element ID] <> 0 ORDER BY [Page ID], [Page Index]");
        for (; !panes.Eof(); panes.MoveNext())
            panesOfMedia[Long(panes, 0)].push_back({Long(panes, 1), Long(panes, 2)});
        FolderFiles files;
        Recordset media = Rows(p, "SELECT [ID], [Path], [File Name] FROM [Media Elements] ORDER BY [ID]");
        for (; !media.Eof(); media.MoveNext()) {
            const std::string listed = Text(media, 1) + Text(media, 2);
            if (TrimBlanks(listed).empty())
                continue;
            const std::string path = IsAbsolute(listed) ? listed : titleFolder + listed;
            if (files.Exists(path))
                continue;
            const auto shown = panesOfMedia.find(Long(media, 0));
            if (shown == panesOfMedia.end()) {
                add(FindingBaggageMissing, {}, 0, 0, 0, "", listed);
                continue;
            }
            for (const auto& [page, pane] : shown->second)
                add(FindingBaggageMissing, {}, page, 0, pane, "", listed);
        }
    }

    std::stable_sort(findings.begin(), findings.end(), [](const CheckFinding& a, const CheckFinding& b) {
        return std::tie(a.Rule, a.PageId, a.TopicId, a.PaneIndex) < std::tie(b.Rule, b.PageId, b.TopicId, b.PaneIndex);
    });
    return findings;
}

CheckPlace PlaceOfContext(ProjectDatabase& p, const std::string& context)
{
    CheckPlace place;
    if (TrimBlanks(context).empty())
        return place;
    Recordset page = Rows(p, "SELECT [Page ID] FROM [Page Instances] WHERE UCase([Context String]) = UCase(?)", {context});
    if (!page.Eof()) {
        place.PageId = Long(page, 0);
        return place;
    }
    Recordset topic = Rows(p, "SELECT [Topic ID] FROM [Topics] WHERE UCase([Context String]) = UCase(?)", {context});
    if (topic.Eof())
        return place;
    place.TopicId = Long(topic, 0);
    Recordset pane = Rows(p, "SELECT [Page ID], [Page Index] FROM [Panes] WHERE [Topic ID] = ? ORDER BY [Pane ID]",
                          {place.TopicId});
    if (!pane.Eof()) {
        place.PageId = Long(pane, 0);
        place.PaneIndex = Long(pane, 1);
    }
    return place;
}
