/*
 * Reads fixture files and turns parsed RTF documents into searchable, readable form for test
 * failures. FindRun walks the body first and then the footnotes, handing back a pointer into the
 * caller's document. DumpDocument writes into one string stream that DumpParagraphs shares, and
 * both PrintTo overloads reuse the same formatting, so a failed comparison and a manual dump read
 * alike.
 */
#include "RtfTestSupport.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(RTF_FIXTURES) + "/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

namespace {

// Runs with Footnote at 0 or above stand for a footnote reference, so their text is not searched.
// The pointer stays good while the vectors it came from are unchanged.
const RtfRun* FindIn(const std::vector<RtfParagraph>& paragraphs, const std::string& text)
{
    for (const RtfParagraph& p : paragraphs)
        for (const RtfRun& r : p.Runs)
            if (r.Footnote < 0 && r.Text.find(text) != std::string::npos)
                return &r;
    return nullptr;
}

// Flags come first, then font and half-points: bold with a single underline in Arial at 24
// half-points gives "BU 'Arial' 24", and a red colour adds " #255,0,0".
std::string FormatText(const RtfCharFormat& f)
{
    std::ostringstream s;
    s << (f.Bold ? "B" : "") << (f.Italic ? "I" : "") << (f.Strike ? "S" : "") << (f.Hidden ? "H" : "");
    s << (f.Underline == RtfUnderline::None ? "" : f.Underline == RtfUnderline::Single ? "U"
          : f.Underline == RtfUnderline::Double ? "UU" : f.Underline == RtfUnderline::Dotted ? "U." : "Uw");
    s << (f.VerticalAlign == RtfVerticalAlign::Super ? "^" : f.VerticalAlign == RtfVerticalAlign::Sub ? "_" : "");
    s << " '" << f.FontFamily << "' " << f.HalfPoints;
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
                s << indent << "  [footnote " << r.Footnote << "] " << FormatText(r.Format) << "\n";
            else
                s << indent << "  \"" << r.Text << "\" " << FormatText(r.Format) << "\n";
        }
    }
}

} // namespace

const RtfRun* FindRun(const RtfDocument& doc, const std::string& text)
{
    // Body text wins when the same words also occur in a footnote.
    if (const RtfRun* r = FindIn(doc.Paragraphs, text))
        return r;
    for (const RtfFootnote& n : doc.Footnotes)
        if (const RtfRun* r = FindIn(n.Paragraphs, text))
            return r;
    return nullptr;
}

std::string DumpDocument(const RtfDocument& doc)
{
    std::ostringstream s;
    s << "default font '" << doc.DefaultFontFamily << "'\n";
    DumpParagraphs(s, doc.Paragraphs, "");
    for (std::size_t i = 0; i < doc.Footnotes.size(); ++i) {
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
