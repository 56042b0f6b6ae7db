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

// Where each topic is, as the build writes it: the first pane that shows a
// topic decides; the topic of a page's master pane goes under the page's
// context string, any other under its own. Read whole, once, and only when
// asked for (a title without faults and jumps never needs it).
struct TopicPlace {
    std::int32_t PageId = 0;
    int PaneIndex = 0;
    std::string Context;    // the compiled topic's
    std::int32_t Unit = 0;  // the page it is part of, or minus its ID when no pane shows it
};

class TopicPlaces {
public:
    TopicPlaces(ProjectDatabase& p, const std::vector<std::pair<std::int32_t, std::string>>& topicContexts, bool needed)
    {
        if (!needed)
            return;
        std::unordered_map<std::int32_t, std::string> pageContexts;
        {
            Recordset rs = Rows(p, "SELECT [Page ID], [Context String] FROM [Page Instances]");
            for (; !rs.Eof(); rs.MoveNext()) {
                std::string context = Text(rs, 1);
                if (!Key(context).empty())
                    m_units.emplace(Key(context), Long(rs, 0));
                pageContexts.emplace(Long(rs, 0), std::move(context));
            }
        }
        std::set<std::int32_t> masterPanes;
        {
            Recordset rs = Rows(p, "SELECT [Pane Info ID] FROM [Template Panes] WHERE [Is Master] = True");
            for (; !rs.Eof(); rs.MoveNext())
                masterPanes.insert(Long(rs, 0));
        }
        std::set<std::int32_t> masterTopics;
        {
            Recordset rs = Rows(p, "SELECT [Topic ID], [Page ID], [Page Index], [Pane Info ID] FROM [Panes] "
                                   "WHERE [Topic ID] <> 0 ORDER BY [Topic ID], [Pane ID]");
            for (; !rs.Eof(); rs.MoveNext()) {
                const std::int32_t topic = Long(rs, 0);
                if (m_places.count(topic))
                    continue;
                TopicPlace& place = m_places[topic];
                place.PageId = Long(rs, 1);
                place.PaneIndex = Long(rs, 2);
                place.Unit = place.PageId;
                if (masterPanes.count(Long(rs, 3))) {
                    masterTopics.insert(topic);
                    const auto context = pageContexts.find(place.PageId);
                    if (context != pageContexts.end())
                        place.Context = context->second;
                }
            }
        }
        for (const auto& [topic, context] : topicContexts) {
            // A master topic's own name is not in the compiled title.
            if (masterTopics.count(topic))
                continue;
            auto it = m_places.find(topic);
            if (it == m_places.end())
                it = m_places.emplace(topic, TopicPlace{0, 0, {}, -topic}).first;
            it->second.Context = context;
            if (!Key(it->second.Context).empty())
                m_units.emplace(Key(it->second.Context), it->second.Unit);
        }
    }

    const TopicPlace& Of(std::int32_t topic) const
    {
        static const TopicPlace none;
        const auto it = m_places.find(topic);
        return it == m_places.end() ? none : it->second;
    }

    // The page (or the topic of no pane, as minus its ID) a jump to the
    // context string leads to; nothing when the compiled title has no such topic.
    std::optional<std::int32_t> UnitOfContext(const std::string& context) const
    {
        const auto it = m_units.find(Key(context));
        if (it == m_units.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::unordered_map<std::int32_t, TopicPlace> m_places;
    std::unordered_map<std::string, std::int32_t> m_units;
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

const CheckMemory::TextFacts& CheckMemory::Of(std::int32_t topicId, const std::string& text)
{
    Entry& entry = m_entries[topicId];
    if (entry.Text.empty() || entry.Text != text) {
        const TopicTextFacts facts = ScanTopicText(text);
        entry.Text = text;
        entry.Facts.Visible = facts.Visible;
        entry.Facts.Jumps = facts.Hidden && LooksLikeRtf(text) ? DocumentJumps(ReadRtf(text)) : std::vector<TopicJump>{};
    }
    return entry.Facts;
}

std::vector<CheckFinding> CheckTitle(ProjectDatabase& p, const std::string& titleFolder, CheckMemory* memory)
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
                               "WHERE NOT kl.[Group ID] IN (SELECT [Group ID] FROM [Keyword Groups] WHERE Trim([PXTag]) <> '') "
                               "ORDER BY kl.[Page ID], kl.[Group ID]");
        for (; !rs.Eof(); rs.MoveNext())
            add(FindingUndeclaredKeywordTag, {rs.Fields(2).IsNull() ? "group " + std::to_string(Long(rs, 1)) : std::string()},
                Long(rs, 0), 0, 0, Text(rs, 3));
    }

    // The topics' texts, each read through once: those without text, and
    // the jumps of those with hidden text.
    const std::optional<std::int32_t> instructions = FindInstructionsTopic(*p.Db);
    std::vector<std::int32_t> empty;
    std::vector<std::pair<std::int32_t, const std::vector<TopicJump>*>> jumping;
    std::vector<std::pair<std::int32_t, std::string>> contexts;   // every topic's own
    // Topics that no pane shows, with their context strings: the compiled
    // title keeps each as a page of its own.
    std::vector<std::pair<std::int32_t, std::string>> paneless;
    CheckMemory once;
    CheckMemory& read = memory ? *memory : once;
    {
        Recordset rs = Rows(p, "SELECT [Topic ID], [Text], [Topic ID] IN (SELECT [Topic ID] FROM [Panes]), "
                               "[Context String] FROM [Topics] ORDER BY [Topic ID]");
        for (; !rs.Eof(); rs.MoveNext()) {
            const std::int32_t id = Long(rs, 0);
            if (id == instructions)
                continue;
            contexts.emplace_back(id, Text(rs, 3));
            if (Long(rs, 2) == 0)
                paneless.emplace_back(id, contexts.back().second);
            const CheckMemory::TextFacts& facts = read.Of(id, Text(rs, 1));
            if (!facts.Visible)
                empty.push_back(id);
            if (!facts.Jumps.empty())
                jumping.emplace_back(id, &facts.Jumps);
        }
    }

    // Where the topics are, as the build writes them: the first pane that
    // shows a topic decides; the topic of a page's master pane goes under
    // the page's context string, any other under its own. Read only when a
    // finding or a jump needs it.
    TopicPlaces places(p, contexts, !empty.empty() || !jumping.empty());
    for (const std::int32_t id : empty) {
        const TopicPlace& place = places.Of(id);
        add(FindingEmptyTopic, {}, place.PageId, id, place.PaneIndex, place.Context);
    }
    std::set<std::int32_t> reached;
    for (const auto& [id, jumps] : jumping) {
        const TopicPlace& place = places.Of(id);
        for (const TopicJump& jump : *jumps) {
            const std::optional<std::int32_t> target = places.UnitOfContext(jump.ContextString);
            if (!target)
                add(FindingUnknownJump, {jump.HotText, jump.ContextString}, place.PageId, id, place.PaneIndex,
                    place.Context);
            else if (*target != place.Unit)
                reached.insert(*target);
        }
    }
    for (const Candidate& page : unlisted)
        if (!reached.count(page.PageId))
            add(FindingUnreachablePage, {}, page.PageId, 0, 0, page.Context);
    for (const auto& [id, context] : paneless)
        if (!reached.count(-id))
            add(FindingUnreachablePage, {}, 0, id, 0, context);

    // Page titles that two pages share (the title's letter case aside, as it compares).
    {
        Recordset rs = Rows(p, "SELECT [Page ID], [Title], [Context String] FROM [Page Instances] WHERE [Title] IN "
                               "(SELECT [Title] FROM [Page Instances] WHERE Trim([Title]) <> '' "
                               "GROUP BY [Title] HAVING Count(*) > 1) ORDER BY [Page ID]");
        for (; !rs.Eof(); rs.MoveNext())
            add(FindingDuplicatePageTitle, {Text(rs, 1)}, Long(rs, 0), 0, 0, Text(rs, 2));
    }

    // The files of the media elements, where the build lists them, and the
    // panes that show those that are missing.
    {
        FolderFiles files;
        std::map<std::int32_t, std::string> missing;
        Recordset media = Rows(p, "SELECT [ID], coalesce([Path], '') || coalesce([File Name], '') FROM [Media Elements] ORDER BY [ID]");
        for (; !media.Eof(); media.MoveNext()) {
            const std::string listed = Text(media, 1);
            if (!TrimBlanks(listed).empty() && !files.Exists(IsAbsolute(listed) ? listed : titleFolder + listed))
                missing.emplace(Long(media, 0), listed);
        }
        if (!missing.empty()) {
            std::set<std::int32_t> shown;
            Recordset panes = Rows(p, "SELECT [Media Element ID], [Page ID], [Page Index] FROM [Panes] "
                                      "WHERE [Media Element ID] <> 0 ORDER BY [Page ID], [Page Index]");
            for (; !panes.Eof(); panes.MoveNext()) {
                const auto it = missing.find(Long(panes, 0));
                if (it == missing.end())
                    continue;
                add(FindingBaggageMissing, {}, Long(panes, 1), 0, Long(panes, 2), "", it->second);
                shown.insert(it->first);
            }
            for (const auto& [id, listed] : missing)
                if (!shown.count(id))
                    add(FindingBaggageMissing, {}, 0, 0, 0, "", listed);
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
