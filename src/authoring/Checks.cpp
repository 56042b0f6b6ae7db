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
// character outside hidden groups and hidden formatting. Anything less plain
// is left to the reader.
struct Scan {
    bool Visible = false;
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
                    if (!g.Skip && !g.Hidden) {
                        scan.Visible = true;
                        break;
                    }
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
            else if (word == "u" && !g.Skip && !g.Hidden) {
                scan.Visible = true;
                break;
            }
            else if (word == "bin" || word == "field" || word == "fldrslt")
                scan.Plain = false;
            groupStart = false;
            continue;
        }
        groupStart = false;
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        if (!g.Skip && !g.Hidden) {
            scan.Visible = true;
            break;
        }
    }
    return scan;
}

// Whether the text may hold hidden text: a "\v" control word that turns it
// on (not "\v0", nor an escaped backslash before a "v").
bool MayHoldHiddenText(std::string_view rtf)
{
    for (std::size_t at = rtf.find("\\v"); at != std::string_view::npos; at = rtf.find("\\v", at + 1)) {
        std::size_t backslashes = 0;
        while (backslashes < at && rtf[at - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 1)
            continue;
        const std::size_t after = at + 2;
        if (after < rtf.size() && IsLetter(rtf[after]))
            continue;
        if (after + 1 < rtf.size() && rtf[after] == '0' && !(rtf[after + 1] >= '0' && rtf[after + 1] <= '9'))
            continue;
        return true;
    }
    return false;
}

// ---- The project as the compiled title will show it ---------------------------

// Letter case aside, as context strings compare.
std::string Key(const std::string& context) { return UpperCase(TrimBlanks(context)); }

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
    const bool hidden = MayHoldHiddenText(topicText);
    if (scan.Plain && scan.Visible && !hidden)
        return {true, false};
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

    // The home page.
    std::int32_t home = 0;
    {
        Recordset rs = Rows(p, "SELECT [Page ID], [Context String] FROM [Page Instances] WHERE [Is Home Page] = True "
                               "ORDER BY [Page ID]");
        if (!rs.Eof() && !TrimBlanks(Text(rs, 1)).empty())
            home = Long(rs, 0);
    }
    if (home == 0)
        add(FindingNoHomePage, {}, 0, 0, 0, "");

    // Pages that the home page, a contents entry (when the title has its
    // contents, as the build writes them), a browse sequence or a keyword of
    // a declared group do not lead to; a jump may still.
    bool hasContents = false;
    {
        Recordset info = Rows(p, "SELECT [Has TOC] FROM [Wizard Info]");
        hasContents = !info.Eof() && !info.Fields(0).IsNull() && info.Fields(0).AsBool();
    }
    struct Candidate {
        std::int32_t PageId;
        std::string Context;
    };
    std::vector<Candidate> unlisted;
    {
        Recordset rs = Rows(p,
                            std::string("SELECT p.[Page ID], p.[Context String] FROM [Page Instances] AS p WHERE p.[Page ID] <> ? "
                                        "AND NOT p.[Browse Group ID] IN (SELECT [Group ID] FROM [Browse Groups]) "
                                        "AND NOT p.[Page ID] IN (SELECT kl.[Page ID] FROM [Keyword Lookup] AS kl "
                                        "INNER JOIN [Keyword Groups] AS kg ON kg.[Group ID] = kl.[Group ID] "
                                        "WHERE Trim(kg.[PXTag]) <> '')") +
                                (hasContents ? " AND NOT p.[Page ID] IN (SELECT [Page ID] FROM [Table of Contents])" : "") +
                                " ORDER BY p.[Page ID]",
                            {home});
        for (; !rs.Eof(); rs.MoveNext())
            unlisted.push_back({Long(rs, 0), Text(rs, 1)});
    }

    // Keywords of a group that is not there or has no tag.
    {
        Recordset rs = Rows(p, "SELECT DISTINCT kl.[Page ID], kl.[Group ID], kg.[Group ID], p.[Context String] "
                               "FROM ([Keyword Lookup] AS kl INNER JOIN [Page Instances] AS p ON p.[Page ID] = kl.[Page ID]) "
                               "LEFT JOIN [Keyword Groups] AS kg ON kg.[Group ID] = kl.[Group ID] "
                               "WHERE kg.[Group ID] IS NULL OR kg.[PXTag] IS NULL OR Trim(kg.[PXTag]) = '' "
                               "ORDER BY kl.[Page ID], kl.[Group ID]");
        for (; !rs.Eof(); rs.MoveNext())
            add(FindingUndeclaredKeywordTag, {rs.Fields(2).IsNull() ? "group " + std::to_string(Long(rs, 1)) : std::string()},
                Long(rs, 0), 0, 0, Text(rs, 3));
    }

    // The topics, as the build writes them: the topic of a page's master
    // pane under the page's context string, any other under its own; the
    // first pane that shows a topic decides, as the build judges it.
    const std::optional<std::int32_t> instructions = FindInstructionsTopic(*p.Db);
    struct TopicRow {
        std::int32_t Id = 0;
        std::string Context;    // as compiled
        std::int32_t PageId = 0;
        int PaneIndex = 0;
        std::int32_t Unit = 0;  // the page it is part of, or minus its ID when no pane shows it
        std::vector<TopicJump> Jumps;
    };
    std::vector<TopicRow> topics;
    // What a context string leads to: a page (its ID), or a topic that no
    // pane shows (minus its Topic ID), which the compiled title keeps as a
    // page of its own. Pages without topics are looked up when jumped to.
    std::unordered_map<std::string, std::int32_t> unitOfContext;
    bool anyJumps = false;
    {
        Recordset rs = Rows(p,
                            "SELECT t.[Topic ID], t.[Context String], t.[Text], fp.[Page ID], fp.[Page Index], "
                            "tp.[Is Master], pg.[Context String] FROM (([Topics] AS t "
                            "LEFT JOIN [Panes] AS fp ON fp.[Pane ID] = (SELECT Min(x.[Pane ID]) FROM [Panes] AS x "
                            "WHERE x.[Topic ID] = t.[Topic ID])) "
                            "LEFT JOIN [Template Panes] AS tp ON tp.[Pane Info ID] = fp.[Pane Info ID]) "
                            "LEFT JOIN [Page Instances] AS pg ON pg.[Page ID] = fp.[Page ID] "
                            "ORDER BY t.[Topic ID]");
        for (; !rs.Eof(); rs.MoveNext()) {
            TopicRow topic;
            topic.Id = Long(rs, 0);
            if (topic.Id == instructions)
                continue;
            const bool shown = !rs.Fields(3).IsNull();
            const bool master = shown && !rs.Fields(5).IsNull() && rs.Fields(5).AsBool();
            topic.PageId = Long(rs, 3);
            topic.PaneIndex = Long(rs, 4);
            topic.Context = master ? Text(rs, 6) : Text(rs, 1);
            topic.Unit = shown ? topic.PageId : -topic.Id;
            const std::string text = Text(rs, 2);
            const TopicTextFacts facts = ScanTopicText(text);
            if (!facts.Visible)
                add(FindingEmptyTopic, {}, topic.PageId, topic.Id, topic.PaneIndex, topic.Context);
            if (facts.Hidden && LooksLikeRtf(text)) {
                topic.Jumps = DocumentJumps(ReadRtf(text));
                anyJumps = anyJumps || !topic.Jumps.empty();
            }
            topics.push_back(std::move(topic));
        }
    }
    std::set<std::int32_t> reached;
    if (anyJumps) {
        for (const TopicRow& topic : topics)
            if (!Key(topic.Context).empty())
                unitOfContext.emplace(Key(topic.Context), topic.Unit);
        for (const TopicRow& topic : topics)
            for (const TopicJump& jump : topic.Jumps) {
                const std::string key = Key(jump.ContextString);
                auto target = unitOfContext.find(key);
                if (target == unitOfContext.end() && !key.empty()) {
                    // A page that no topic carries (its master pane a picture).
                    Recordset page = Rows(p, "SELECT [Page ID] FROM [Page Instances] WHERE UCase([Context String]) = UCase(?)",
                                          {TrimBlanks(jump.ContextString)});
                    if (!page.Eof())
                        target = unitOfContext.emplace(key, Long(page, 0)).first;
                }
                if (target == unitOfContext.end())
                    add(FindingUnknownJump, {jump.HotText, jump.ContextString}, topic.PageId, topic.Id, topic.PaneIndex,
                        topic.Context);
                else if (target->second != topic.Unit)
                    reached.insert(target->second);
            }
    }
    for (const Candidate& page : unlisted)
        if (!reached.count(page.PageId))
            add(FindingUnreachablePage, {}, page.PageId, 0, 0, page.Context);
    for (const TopicRow& topic : topics)
        if (topic.Unit < 0 && !reached.count(topic.Unit))
            add(FindingUnreachablePage, {}, 0, topic.Id, 0, topic.Context);

    // Page titles that two pages share (the title's letter case aside, as it compares).
    {
        Recordset rs = Rows(p, "SELECT [Page ID], [Title], [Context String] FROM [Page Instances] WHERE [Title] IN "
                               "(SELECT [Title] FROM [Page Instances] WHERE Trim([Title]) <> '' "
                               "GROUP BY [Title] HAVING Count(*) > 1) ORDER BY [Page ID]");
        for (; !rs.Eof(); rs.MoveNext())
            add(FindingDuplicatePageTitle, {Text(rs, 1)}, Long(rs, 0), 0, 0, Text(rs, 2));
    }

    // The files of the media elements, where the build lists them, with the
    // panes that show them.
    {
        FolderFiles files;
        Recordset rs = Rows(p, "SELECT m.[ID], m.[Path], m.[File Name], pa.[Page ID], pa.[Page Index] "
                               "FROM [Media Elements] AS m LEFT JOIN [Panes] AS pa ON pa.[Media Element ID] = m.[ID] "
                               "ORDER BY m.[ID], pa.[Page ID], pa.[Page Index]");
        std::int32_t last = 0;
        bool missing = false;
        std::string listed;
        for (; !rs.Eof(); rs.MoveNext()) {
            const std::int32_t id = Long(rs, 0);
            if (id != last) {
                last = id;
                listed = Text(rs, 1) + Text(rs, 2);
                missing = !TrimBlanks(listed).empty() && !files.Exists(IsAbsolute(listed) ? listed : titleFolder + listed);
            }
            if (missing)
                add(FindingBaggageMissing, {}, Long(rs, 3), 0, Long(rs, 4), "", listed);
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
