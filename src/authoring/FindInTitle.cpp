/*
 * Finds a text in page titles, context strings and topics, and replaces it in topics. In a topic,
 * matching works on segments, the visible runs of a paragraph joined together, so a match may
 * cross a change of format but not a hidden run or a footnote's anchor. A replacement goes back
 * into the runs it touched, the changed paragraphs are rebuilt with their formats, and the topic
 * is written out as RTF again. ReplaceInTitleCommand works out every new text before it writes the
 * first row.
 */
#include "authoring/FindInTitle.h"

#include "authoring/RowValues.h"
#include "engine/Dao.h"
#include "project/ProjectDatabase.h"
#include "rtf/RtfWriter.h"
#include "rtf/TopicText.h"

#include <QString>

#include <map>

namespace {

using rows::TextOf;

// A stretch of a paragraph's visible text that a match may run through: its
// runs, one after the other, up to a hidden run or a footnote's anchor.
struct Segment {
    std::vector<std::size_t> Runs;  // indexes into the paragraph's runs
    // Item for item with Runs; ReplaceInSegment changes these texts but leaves Joined as it was.
    std::vector<QString> Texts;     // their texts
    QString Joined;
};

// Hot text is an underlined run with a hidden run right after it, where the jump's target is. The
// last run of a paragraph has nothing after it and so is never hot.
bool IsHotText(const RtfParagraph& paragraph, std::size_t run)
{
    const RtfCharFormat& format = paragraph.FormatOf(paragraph.Runs[run]);
    const bool underlined = format.Underline == RtfUnderline::Single || format.Underline == RtfUnderline::Double;
    if (!underlined || run + 1 >= paragraph.Runs.size())
        return false;
    const RtfRun& next = paragraph.Runs[run + 1];
    return next.Footnote < 0 && paragraph.FormatOf(next).Hidden;
}

// For the runs "see ", underlined "Help", a hidden target and " now", this gives two segments, of
// runs 0 and 1 and of run 3.
std::vector<Segment> SegmentsOf(const RtfParagraph& paragraph)
{
    std::vector<Segment> segments(1);
    for (std::size_t i = 0; i < paragraph.Runs.size(); ++i) {
        const RtfRun& run = paragraph.Runs[i];
        if (run.Footnote >= 0 || paragraph.FormatOf(run).Hidden) {
            // Several hidden runs or anchors in a row end a segment only once, so no empty segment
            // is left between them.
            if (!segments.back().Runs.empty())
                segments.emplace_back();
            continue;
        }
        const std::string_view text = paragraph.TextOf(run);
        Segment& s = segments.back();
        s.Runs.push_back(i);
        s.Texts.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        s.Joined += s.Texts.back();
    }
    // The last segment is empty when the paragraph has no visible run or ends in a hidden run or
    // an anchor; a paragraph without visible runs gives no segments.
    if (segments.back().Runs.empty())
        segments.pop_back();
    return segments;
}

Qt::CaseSensitivity Sensitivity(const FindOptions& options)
{
    return options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// The matches of needle in the text, not overlapping, left to right.
std::vector<qsizetype> MatchesIn(const QString& text, const QString& needle, const FindOptions& options)
{
    std::vector<qsizetype> at;
    // An empty needle would move the search on by nothing, and the loop below would not end.
    if (needle.isEmpty())
        return at;
    // Each search goes on behind the match before it: "aa" is found in "aaaa" at 0 and 2, not at
    // 1.
    for (qsizetype from = text.indexOf(needle, 0, Sensitivity(options)); from >= 0;
         from = text.indexOf(needle, from + needle.size(), Sensitivity(options)))
        at.push_back(from);
    return at;
}

// A line around the first match: at most a few dozen characters either side.
std::string ExcerptAround(const QString& text, qsizetype at, qsizetype length)
{
    constexpr qsizetype kSide = 40;
    // A match of 5 characters at 100 in a text of 200 gives the stretch from 60 to 145, with dots
    // on both sides.
    const qsizetype start = std::max<qsizetype>(0, at - kSide);
    const qsizetype end = std::min(text.size(), at + length + kSide);
    // Tabs, line breaks and runs of spaces become single spaces, which keeps the excerpt on one
    // line.
    QString excerpt = text.mid(start, end - start).simplified();
    if (start > 0)
        excerpt.prepend(QStringLiteral("..."));
    if (end < text.size())
        excerpt.append(QStringLiteral("..."));
    return excerpt.toStdString();
}

// The excerpt shows the first match only and is empty when Count is 0.
struct FieldMatches {
    int Count = 0;
    std::string Excerpt;
};

FieldMatches MatchPlain(const std::string& field, const QString& needle, const FindOptions& options)
{
    const QString text = QString::fromStdString(field);
    const std::vector<qsizetype> at = MatchesIn(text, needle, options);
    FieldMatches m;
    m.Count = static_cast<int>(at.size());
    if (!at.empty())
        m.Excerpt = ExcerptAround(text, at.front(), needle.size());
    return m;
}

FieldMatches MatchTopic(const std::string& topicText, const QString& needle, const FindOptions& options)
{
    FieldMatches m;
    const RtfDocument document = ReadTopicText(topicText);
    for (const RtfParagraph& paragraph : document.Paragraphs)
        for (const Segment& segment : SegmentsOf(paragraph)) {
            const std::vector<qsizetype> at = MatchesIn(segment.Joined, needle, options);
            // Tested before the count grows, so the excerpt comes from the first segment that has
            // a match.
            if (!at.empty() && m.Count == 0)
                m.Excerpt = ExcerptAround(segment.Joined, at.front(), needle.size());
            m.Count += static_cast<int>(at.size());
        }
    return m;
}


// Replaces in one segment of a paragraph; gives the runs' new texts and how
// many replacements were made.
int ReplaceInSegment(const RtfParagraph& paragraph, Segment& segment, const QString& needle, const QString& replacement,
                     const FindOptions& options)
{
    // Where each run starts in the joined text.
    std::vector<qsizetype> starts;
    qsizetype at = 0;
    for (const QString& t : segment.Texts) {
        starts.push_back(at);
        at += t.size();
    }
    // The last run that starts at or before the position. Where an empty run shares its start with
    // the run after it, the later one is meant.
    const auto runAt = [&](qsizetype position) {
        std::size_t r = 0;
        while (r + 1 < starts.size() && starts[r + 1] <= position)
            ++r;
        return r;
    };
    std::vector<qsizetype> matches;
    for (qsizetype m : MatchesIn(segment.Joined, needle, options)) {
        // Nothing in the place of a jump's whole hot text: the jump would be gone.
        bool emptiesHotText = false;
        // In "see Help" with "Help" as the hot run, the match covers 4 to 8 and so does the run,
        // so removing it is ruled out. A match that covers only part of the run passes.
        if (replacement.isEmpty())
            for (std::size_t r = 0; r < segment.Runs.size(); ++r)
                emptiesHotText = emptiesHotText ||
                                 (IsHotText(paragraph, segment.Runs[r]) && m <= starts[r] &&
                                  starts[r] + segment.Texts[r].size() <= m + needle.size());
        // A match left out here stays in the text and is not counted as replaced.
        if (!emptiesHotText)
            matches.push_back(m);
    }
    if (matches.empty())
        return 0;
    std::vector<QString> texts(segment.Texts.size());
    std::size_t next = 0;
    // The replacement goes to the run where the match starts and takes its format; the rest of the
    // match disappears from the runs after it. With "He" and "lp me", replacing "Help" by "Aid"
    // gives "Aid" and " me".
    for (qsizetype position = 0; position < segment.Joined.size();) {
        if (next < matches.size() && matches[next] == position) {
            texts[runAt(position)] += replacement;
            position += needle.size();
            ++next;
        } else {
            texts[runAt(position)] += segment.Joined[position];
            ++position;
        }
    }
    segment.Texts = std::move(texts);
    return static_cast<int>(matches.size());
}

}  // namespace

std::vector<FindHit> FindInTitle(ProjectDatabase& p, const std::string& text, const FindOptions& options)
{
    std::vector<FindHit> hits;
    const QString needle = QString::fromStdString(text);
    if (needle.isEmpty())
        return hits;

    // The topics' matches first, each topic read once.
    std::map<std::int32_t, std::pair<std::string, FieldMatches>> topics;
    {
        Recordset rs = p.Db->OpenRecordset("SELECT [Topic ID], [Topic Name], [Text] FROM [Topics] ORDER BY [Topic ID]",
                                           dbOpenSnapshot, dbForwardOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            FieldMatches m = MatchTopic(TextOf(rs.Fields("Text")), needle, options);
            if (m.Count > 0)
                topics.emplace(rs.Fields("Topic ID").AsLong(), std::make_pair(TextOf(rs.Fields("Topic Name")), std::move(m)));
        }
        rs.Close();
    }
    // Filled while the pages are walked, so that the topics left over can be listed at the end.
    std::map<std::int32_t, bool> shown;  // topics a page shows
    // The left join keeps the pages without panes, whose title and context string are searched
    // too. Their topic is Null and read as 0.
    Recordset rs = p.Db->OpenRecordset(
        "SELECT pi.[Page ID] AS [Page], pi.[Title] AS [Title], pi.[Context String] AS [Context], pa.[Topic ID] AS [Topic] "
        "FROM [Page Instances] AS pi LEFT JOIN [Panes] AS pa ON pa.[Page ID] = pi.[Page ID] "
        "ORDER BY pi.[Page ID], pa.[Page Index]",
        dbOpenSnapshot, dbForwardOnly);
    std::int32_t lastPage = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const std::int32_t pageId = rs.Fields("Page").AsLong();
        const std::string title = TextOf(rs.Fields("Title"));
        // A page comes once for each of its panes, with its rows together, so its title and
        // context string are matched only on the first of them.
        if (pageId != lastPage) {
            lastPage = pageId;
            const std::pair<FoundIn, std::string> fields[] = {{FoundIn::PageTitle, title},
                                                              {FoundIn::ContextString, TextOf(rs.Fields("Context"))}};
            for (const auto& [where, value] : fields) {
                FieldMatches m = MatchPlain(value, needle, options);
                if (m.Count > 0)
                    hits.push_back({pageId, title, where, 0, "", std::move(m.Excerpt), m.Count});
            }
        }
        const std::int32_t topicId = rs.Fields("Topic").IsNull() ? 0 : rs.Fields("Topic").AsLong();
        const auto found = topics.find(topicId);
        if (topicId == 0 || found == topics.end())
            continue;
        shown[topicId] = true;
        const auto& [name, m] = found->second;
        // Copied rather than moved out of the map, since another pane may show the same topic;
        // each pane that shows it gives its own hit.
        hits.push_back({pageId, title, FoundIn::TopicText, topicId, name, m.Excerpt, m.Count});
    }
    rs.Close();
    // Matches in topics that no page shows come last, with page 0 and no title.
    for (const auto& [topicId, entry] : topics)
        if (!shown.count(topicId))
            hits.push_back({0, "", FoundIn::TopicText, topicId, entry.first, entry.second.Excerpt, entry.second.Count});
    return hits;
}

ReplacedText ReplaceInTopicText(const std::string& topicText, const std::string& text, const std::string& replacement,
                                const FindOptions& options)
{
    // Starts as the unchanged text with no replacements, which is what both early returns give
    // back.
    ReplacedText result{topicText, 0, 0};
    const QString needle = QString::fromStdString(text);
    const QString by = QString::fromStdString(replacement);
    if (needle.isEmpty())
        return result;
    RtfDocument document = ReadTopicText(topicText);
    for (RtfParagraph& paragraph : document.Paragraphs) {
        int here = 0;
        std::vector<Segment> segments = SegmentsOf(paragraph);
        std::map<std::size_t, QString> newTexts;
        for (Segment& segment : segments) {
            const int n = ReplaceInSegment(paragraph, segment, needle, by, options);
            if (n == 0)
                continue;
            here += n;
            // Keyed by the run's index in the paragraph, not in the segment. The runs of a changed
            // segment all go in, including those whose text stayed the same.
            for (std::size_t r = 0; r < segment.Runs.size(); ++r)
                newTexts[segment.Runs[r]] = segment.Texts[r];
        }
        if (here == 0)
            continue;
        result.Replaced += here;
        // Runs read their text and format through the old paragraph, so it must stay whole until
        // the last run is copied. Whatever a paragraph holds besides its runs has to be carried
        // over here as well.
        RtfParagraph rebuilt;
        rebuilt.Format = paragraph.Format;
        rebuilt.EndsPage = paragraph.EndsPage;
        for (std::size_t i = 0; i < paragraph.Runs.size(); ++i) {
            const RtfRun& run = paragraph.Runs[i];
            const RtfCharFormat& format = paragraph.FormatOf(run);
            if (run.Footnote >= 0) {
                // The anchor goes back between the same runs with the same footnote index, so it
                // still refers to the same footnote of the document.
                rebuilt.AddAnchor(run.Footnote, format);
                continue;
            }
            const auto changed = newTexts.find(i);
            if (changed == newTexts.end())
                rebuilt.AddRun(paragraph.TextOf(run), format);
            else
                rebuilt.AddRun(changed->second.toStdString(), format);
        }
        paragraph = std::move(rebuilt);
    }
    // Without a replacement the stored text is returned as it was, not as the writer would put it.
    if (result.Replaced == 0)
        return result;
    std::vector<std::size_t> ends;
    result.Text = WriteRtf(document, &ends);
    const int kept = NonScrollingParagraphCount(document);
    // The position depends on the length of the new text, so it is taken again from the written
    // result. With 2 paragraphs counted it is ends[1]; with none it is 0.
    result.NsrPosition = kept > 0 && static_cast<std::size_t>(kept) <= ends.size() ? static_cast<int>(ends[kept - 1]) : 0;
    return result;
}

// This m_text is the text to look for; the base class has a private m_text of its own, which holds
// the command's name.
ReplaceInTitleCommand::ReplaceInTitleCommand(std::string text, std::string replacement, FindOptions options)
    : EditCommand("Replace in Title"), m_text(std::move(text)), m_replacement(std::move(replacement)), m_options(options)
{
}

Outcome ReplaceInTitleCommand::Edit(ProjectDatabase& p, ChangeRecorder& recorder)
{
    if (m_text.empty())
        return Outcome::Failed("Give the text to replace.", kTitleManagerCaption);
    struct Change {
        std::int32_t TopicId;
        ReplacedText Text;
    };
    // Collected in full first, so that the recordset is closed before any topic is updated.
    std::vector<Change> changes;
    {
        Recordset rs = p.Db->OpenRecordset("SELECT [Topic ID], [Text] FROM [Topics] ORDER BY [Topic ID]", dbOpenSnapshot,
                                           dbForwardOnly);
        for (; !rs.Eof(); rs.MoveNext()) {
            ReplacedText replaced = ReplaceInTopicText(TextOf(rs.Fields("Text")), m_text, m_replacement, m_options);
            if (replaced.Replaced > 0)
                changes.push_back({rs.Fields("Topic ID").AsLong(), std::move(replaced)});
        }
        rs.Close();
    }
    // A failed outcome although nothing went wrong: the transaction is rolled back and the command
    // records no change. The information icon sets it apart from an error.
    if (changes.empty())
        return Outcome::Failed("\"" + m_text + "\" is in no topic's text: nothing was replaced.", kTitleManagerCaption,
                               MsgIcon::Information);
    // Set anew on each run, because Edit runs again if an earlier Do failed.
    m_replaced = 0;
    m_topics = static_cast<int>(changes.size());
    for (const Change& c : changes) {
        recorder.Watch(kTopicsTable, "[Topic ID] = ?", {c.TopicId});
        // Text and position are written together, since the position only fits the text it was
        // taken from.
        p.Db->Execute("UPDATE [Topics] SET [Text] = ?, [NSR Position] = ? WHERE [Topic ID] = ?",
                      {c.Text.Text, c.Text.NsrPosition, c.TopicId});
        m_replaced += c.Text.Replaced;
    }
    return {};
}
