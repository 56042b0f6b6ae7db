/*
 * Turns RTF document models into values and text that tests can compare or print, and builds small
 * models and topic files to feed them. Lookups copy a run's text and format out of its paragraph
 * into a FoundRun. The body is searched before the footnotes, and footnote anchors do not match.
 * Dumps and gtest's format printing share one formatter, so both spell a format alike. A topic
 * file is first assembled as one document, whose anchors refer to its footnote list by index, and
 * then goes through WriteRtf.
 */
#include "RtfTestSupport.h"

#include "rtf/RtfWriter.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string ReadFixture(const std::string& name)
{
    // Binary mode keeps CR LF pairs and high bytes exactly as stored. RTF_FIXTURES has to be a
    // string macro that names the directory.
    std::ifstream in(std::string(RTF_FIXTURES) + "/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// Gives the first match in paragraph order. The text must lie within one run: words split by a
// format change are not found.
std::optional<FoundRun> FindIn(const std::vector<RtfParagraph>& paragraphs, const std::string& text)
{
    for (const RtfParagraph& p : paragraphs)
        for (const RtfRun& r : p.Runs)
            if (r.Footnote < 0 && p.TextOf(r).find(text) != std::string::npos)
                return FoundRun{std::string(p.TextOf(r)), p.FormatOf(r), r.Footnote};
    return std::nullopt;
}

std::string FormatText(const RtfCharFormat& f)
{
    std::ostringstream s;
    s << (f.Bold ? "B" : "") << (f.Italic ? "I" : "") << (f.Strike ? "S" : "") << (f.Hidden ? "H" : "");
    // Bold, double underline and superscript in Arial at 24 half-points give "BUU^ 'Arial' 24".
    s << (f.Underline == RtfUnderline::None ? "" : f.Underline == RtfUnderline::Single ? "U"
          : f.Underline == RtfUnderline::Double ? "UU" : f.Underline == RtfUnderline::Dotted ? "U." : "Uw");
    s << (f.VerticalAlign == RtfVerticalAlign::Super ? "^" : f.VerticalAlign == RtfVerticalAlign::Sub ? "_" : "");
    s << " '" << f.FontFamily << "' " << f.HalfPoints;
    // Printed only when a colour is set, so no colour and an explicit black, "#0,0,0", stay
    // distinguishable.
    if (f.Color)
        s << " #" << int(f.Color->Red) << "," << int(f.Color->Green) << "," << int(f.Color->Blue);
    return s.str();
}

void DumpParagraphs(std::ostringstream& s, const std::vector<RtfParagraph>& paragraphs, const char* indent)
{
    for (const RtfParagraph& p : paragraphs) {
        s << indent << "paragraph align=" << int(p.Format.Alignment) << (p.Format.KeepNext ? " keepn" : "")
          << (p.EndsPage ? " page" : "") << "\n";
        for (const RtfRun& r : p.Runs) {
            if (r.Footnote >= 0)
                s << indent << "  [footnote " << r.Footnote << "] " << FormatText(p.FormatOf(r)) << "\n";
            else
                s << indent << "  \"" << p.TextOf(r) << "\" " << FormatText(p.FormatOf(r)) << "\n";
        }
    }
}

} // namespace

// Footnote anchors are included here, with their index, so comparing two results also compares
// where the anchors stand.
std::vector<FoundRun> RunsOf(const RtfParagraph& paragraph)
{
    std::vector<FoundRun> runs;
    for (const RtfRun& r : paragraph.Runs)
        runs.push_back(FoundRun{std::string(paragraph.TextOf(r)), paragraph.FormatOf(r), r.Footnote});
    return runs;
}

std::optional<FoundRun> FindRun(const RtfDocument& doc, const std::string& text)
{
    if (std::optional<FoundRun> r = FindIn(doc.Paragraphs, text))
        return r;
    for (const RtfFootnote& n : doc.Footnotes)
        if (std::optional<FoundRun> r = FindIn(n.Paragraphs, text))
            return r;
    return std::nullopt;
}

std::string DumpDocument(const RtfDocument& doc)
{
    std::ostringstream s;
    s << "default font '" << doc.DefaultFontFamily << "'\n";
    DumpParagraphs(s, doc.Paragraphs, "");
    for (std::size_t i = 0; i < doc.Footnotes.size(); ++i) {
        // The number printed is the index that the "[footnote n]" lines of the anchors show.
        s << "footnote " << i << " mark '" << doc.Footnotes[i].Mark << "'"
          << (doc.Footnotes[i].Automatic ? " automatic" : "") << "\n";
        DumpParagraphs(s, doc.Footnotes[i].Paragraphs, "    ");
    }
    return s.str();
}

void PrintTo(const RtfDocument& doc, std::ostream* os)
{
    *os << "\n" << DumpDocument(doc);
}

void PrintTo(const RtfCharFormat& format, std::ostream* os)
{
    *os << FormatText(format);
}

std::string WriteTestTopicFile(const std::vector<TestTopic>& topics)
{
    RtfDocument doc;
    doc.DefaultFontFamily = "Arial";
    for (std::size_t t = 0; t < topics.size(); ++t) {
        const TestTopic& topic = topics[t];
        RtfParagraph notes;
        // The order of this table is the order of the footnotes in the written topic.
        const std::pair<const char*, const std::string*> values[] = {
            {"#", &topic.ContextString}, {"$", &topic.Title},       {"K", &topic.Keywords},
            {"+", &topic.GroupList},     {"!", &topic.EntryMacros}, {"@", &topic.EmbeddedWindow},
        };
        for (const auto& [mark, value] : values) {
            if (value->empty())
                continue;
            RtfFootnote note;
            note.Mark = mark;
            note.Paragraphs.push_back(TextParagraph(*value));
            doc.Footnotes.push_back(note);
            // The index counts through the whole document: if the first topic has "#" and "$",
            // they are 0 and 1, and the next topic's first footnote is 2.
            notes.AddAnchor(static_cast<int>(doc.Footnotes.size() - 1), RtfCharFormat{});
        }
        notes.Format.KeepNext = !topic.Paragraphs.empty() && topic.Paragraphs.front().Format.KeepNext;
        doc.Paragraphs.push_back(notes);
        for (const RtfParagraph& p : topic.Paragraphs)
            doc.Paragraphs.push_back(p);
        // back() exists even for a topic without text, since its footnote paragraph was just
        // added; that paragraph then ends the page.
        if (t + 1 < topics.size())
            doc.Paragraphs.back().EndsPage = true;
    }
    return WriteRtf(doc);
}

RtfParagraph TextParagraph(const std::string& text, bool keepNext)
{
    RtfParagraph p;
    p.AddRun(text, RtfCharFormat{});
    p.Format.KeepNext = keepNext;
    return p;
}

RtfParagraph JumpParagraph(const std::string& before, const std::string& hot, const std::string& target,
                           const std::string& after, RtfUnderline underline)
{
    RtfParagraph p;
    RtfCharFormat hotFormat;
    hotFormat.Underline = underline;
    RtfCharFormat hidden;
    hidden.Hidden = true;
    if (!before.empty())
        p.AddRun(before, RtfCharFormat{});
    p.AddRun(hot, hotFormat);
    // The hidden run directly follows the hot one, because a jump is recognised by that adjacency.
    p.AddRun(target, hidden);
    if (!after.empty())
        p.AddRun(after, RtfCharFormat{});
    return p;
}
