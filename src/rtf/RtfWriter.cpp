#include "rtf/RtfWriter.h"

#include "platform/CodePage.h"
#include "rtf/SymbolFonts.h"

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>
#include <unordered_map>

namespace {

// Decodes one code point of UTF-8, advancing i; a byte that starts no
// well-formed sequence gives U+FFFD.
// Characters of the East Asian scripts (kana, CJK ideographs and their
// punctuation, Hangul, full-width forms): LibreOffice gives them the font
// and size of its Asian text, which \dbch\af and \fs set.
bool IsAsian(char32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xA960 && cp <= 0xA97F)
        || (cp >= 0xAC00 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F)
        || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

char32_t NextCodePoint(std::string_view s, std::size_t& i)
{
    std::size_t length = 0;
    const char32_t cp = DecodeUtf8(s.substr(i), length);
    if (length == 0) {
        ++i;
        return 0xFFFD;
    }
    i += length;
    return cp;
}

class Writer {
public:
    explicit Writer(const RtfDocument& doc) : m_doc(doc) {}
    std::string Write(std::vector<std::size_t>* paragraphEnds);

private:
    void CollectTables(const std::vector<RtfParagraph>& paragraphs);
    int FontIndex(const std::string& family) const;
    int ColorIndex(const std::optional<RtfColor>& color) const;
    void Word(const char* word, int param = INT_MIN);
    void Text(std::string_view utf8);
    void RunText(std::string_view utf8, const RtfCharFormat& format);
    void CodePoint(char32_t cp);
    void SymbolCodePoint(char32_t cp);
    const SymbolFont* SymbolTableFor(const std::string& family) const;
    void ParagraphFormat(const RtfParagraph& p);
    void Runs(const RtfParagraph& p, bool inNote);
    void Footnote(const RtfParagraph& p, const RtfRun& anchor);
    void ChangeFormat(const RtfCharFormat& to);
    void EndParagraph();

    const RtfDocument& m_doc;
    std::string m_out;
    bool m_delimit = false;          // a control word was written last
    // The tables in the order written, and each entry's index: a lookup costs
    // the same however many fonts and colours the document uses.
    std::vector<std::string> m_fonts;
    std::unordered_map<std::string, int> m_fontIndex;
    std::vector<RtfColor> m_colors;
    std::map<std::tuple<int, int, int>, int> m_colorIndex;
    RtfCharFormat m_current;
    // The table of the symbol font the text goes out in, or nothing.
    const SymbolFont* m_symbol = nullptr;
};

const SymbolFont* Writer::SymbolTableFor(const std::string& family) const
{
    return SymbolFontByName(family.empty() ? m_doc.DefaultFontFamily : family);
}

// A character in a symbol font goes out as the font's byte that draws it;
// one the font does not draw as \uN? (a byte would draw another picture).
void Writer::SymbolCodePoint(char32_t cp)
{
    const int b = SymbolFontByte(*m_symbol, cp);
    if (b < 0) {
        // A character the font does not draw: as a character, never a byte.
        if (cp < 0x20 || cp == 0x7F)
            return;
        auto unit = [&](char32_t u) {
            Word("u", u >= 0x8000 ? int(u) - 65536 : int(u));
            m_out += '?';
            m_delimit = false;
        };
        if (cp > 0xFFFF) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
        return;
    }
    if (b == '\\' || b == '{' || b == '}' || b >= 0x80) {
        static const char digits[] = "0123456789abcdef";
        m_out += "\\'";
        m_out += digits[(b >> 4) & 0xF];
        m_out += digits[b & 0xF];
    } else {
        if (m_delimit)
            m_out += ' ';
        m_out += static_cast<char>(b);
    }
    m_delimit = false;
}

void Writer::CollectTables(const std::vector<RtfParagraph>& paragraphs)
{
    for (const RtfParagraph& p : paragraphs) {
        for (const RtfRun& r : p.Runs) {
            const std::string& f = p.FormatOf(r).FontFamily;
            if (!f.empty() && m_fontIndex.emplace(f, static_cast<int>(m_fonts.size())).second)
                m_fonts.push_back(f);
            if (const std::optional<RtfColor>& c = p.FormatOf(r).Color) {
                if (m_colorIndex.emplace(std::make_tuple(c->Red, c->Green, c->Blue), static_cast<int>(m_colors.size()) + 1).second)
                    m_colors.push_back(*c);
            }
            if (r.Footnote >= 0 && static_cast<std::size_t>(r.Footnote) < m_doc.Footnotes.size())
                CollectTables(m_doc.Footnotes[r.Footnote].Paragraphs);
        }
    }
}

int Writer::FontIndex(const std::string& family) const
{
    if (family.empty())
        return 0;
    const auto it = m_fontIndex.find(family);
    return it == m_fontIndex.end() ? 0 : it->second;
}

int Writer::ColorIndex(const std::optional<RtfColor>& color) const
{
    if (!color)
        return 0;
    const auto it = m_colorIndex.find(std::make_tuple(color->Red, color->Green, color->Blue));
    return it == m_colorIndex.end() ? 0 : it->second;
}

void Writer::Word(const char* word, int param)
{
    m_out += '\\';
    m_out += word;
    if (param != INT_MIN)
        m_out += std::to_string(param);
    m_delimit = true;
}

void Writer::CodePoint(char32_t cp)
{
    if (m_symbol && cp != '\t' && cp != '\n' && cp >= 0x20) {
        SymbolCodePoint(cp);
        return;
    }
    if (cp == '\t') {
        Word("tab");
        return;
    }
    if (cp == '\n') {
        Word("line");
        return;
    }
    if (cp < 0x20 || cp == 0x7F)
        return;   // other control characters have no place in text
    if (cp == '\\' || cp == '{' || cp == '}') {
        m_out += '\\';
        m_out += static_cast<char>(cp);
        m_delimit = false;
        return;
    }
    if (cp < 0x7F) {
        if (m_delimit)
            m_out += ' ';
        m_out += static_cast<char>(cp);
        m_delimit = false;
        return;
    }
    const int ansi = AnsiFromCodePoint(cp);
    if (ansi >= 0x80 && CodePointFromAnsi(static_cast<unsigned char>(ansi)) == cp
        && !(ansi >= 0x80 && ansi <= 0x9F && cp == char32_t(ansi))) {
        static const char digits[] = "0123456789abcdef";
        m_out += "\\'";
        m_out += digits[(ansi >> 4) & 0xF];
        m_out += digits[ansi & 0xF];
        m_delimit = false;
        return;
    }
    auto unit = [&](char32_t u) {
        Word("u", u >= 0x8000 ? int(u) - 65536 : int(u));
        m_out += '?';
        m_delimit = false;
    };
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
    } else {
        unit(cp);
    }
}

void Writer::Text(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();)
        CodePoint(NextCodePoint(utf8, i));
}

// A run's text. In a symbol font it goes out as the font's bytes. East Asian
// characters go in a group of their own that gives them the run's font and
// size as Asian text (\dbch\afN\fsN): without it LibreOffice shows them in
// its own Asian font at its own size.
void Writer::RunText(std::string_view utf8, const RtfCharFormat& format)
{
    m_symbol = SymbolTableFor(format.FontFamily);
    if (m_symbol) {
        Text(utf8);
        m_symbol = nullptr;
        return;
    }
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t next = i;
        const char32_t cp = NextCodePoint(utf8, next);
        if (!IsAsian(cp)) {
            CodePoint(cp);
            i = next;
            continue;
        }
        m_out += '{';
        Word("dbch");
        if (!format.FontFamily.empty() || !m_doc.DefaultFontFamily.empty())
            Word("af", FontIndex(format.FontFamily));
        Word("fs", format.HalfPoints);
        while (i < utf8.size()) {
            next = i;
            const char32_t c = NextCodePoint(utf8, next);
            if (!IsAsian(c))
                break;
            CodePoint(c);
            i = next;
        }
        m_out += '}';
        m_delimit = false;
    }
}

void Writer::ChangeFormat(const RtfCharFormat& to)
{
    RtfCharFormat& from = m_current;
    // Without a default font only \plain goes back to no font: the format
    // is made again from there.
    if (m_doc.DefaultFontFamily.empty() && FontIndex(to.FontFamily) == 0 && FontIndex(from.FontFamily) != 0) {
        Word("plain");
        from = RtfCharFormat{};
    }
    if (FontIndex(to.FontFamily) != FontIndex(from.FontFamily))
        Word("f", FontIndex(to.FontFamily));
    if (to.HalfPoints != from.HalfPoints)
        Word("fs", to.HalfPoints);
    if (to.Bold != from.Bold)
        to.Bold ? Word("b") : Word("b", 0);
    if (to.Italic != from.Italic)
        to.Italic ? Word("i") : Word("i", 0);
    if (to.Underline != from.Underline) {
        switch (to.Underline) {
        case RtfUnderline::None: Word("ulnone"); break;
        case RtfUnderline::Single: Word("ul"); break;
        case RtfUnderline::Double: Word("uldb"); break;
        case RtfUnderline::Dotted: Word("uld"); break;
        case RtfUnderline::Word: Word("ulw"); break;
        }
    }
    if (to.Strike != from.Strike)
        to.Strike ? Word("strike") : Word("strike", 0);
    if (to.Hidden != from.Hidden)
        to.Hidden ? Word("v") : Word("v", 0);
    if (to.VerticalAlign != from.VerticalAlign) {
        switch (to.VerticalAlign) {
        case RtfVerticalAlign::Baseline: Word("nosupersub"); break;
        case RtfVerticalAlign::Super: Word("super"); break;
        case RtfVerticalAlign::Sub: Word("sub"); break;
        }
    }
    if (ColorIndex(to.Color) != ColorIndex(from.Color))
        Word("cf", ColorIndex(to.Color));
    m_current = to;
}

void Writer::Footnote(const RtfParagraph& p, const RtfRun& anchor)
{
    if (anchor.Footnote < 0 || static_cast<std::size_t>(anchor.Footnote) >= m_doc.Footnotes.size())
        return;
    const RtfFootnote& note = m_doc.Footnotes[anchor.Footnote];
    ChangeFormat(p.FormatOf(anchor));
    if (!note.Mark.empty())
        RunText(note.Mark, m_current);
    else if (note.Automatic)
        Word("chftn");
    const RtfCharFormat outside = m_current;
    m_out += "{";
    Word("footnote");
    Word("pard");
    Word("plain");
    m_current = RtfCharFormat{};
    if (!note.Paragraphs.empty())
        ParagraphFormat(note.Paragraphs.front());
    if (!note.Mark.empty()) {
        RunText(note.Mark, m_current);
        RunText(" ", m_current);
    } else if (note.Automatic) {
        Word("chftn");
        Text(" ");
    }
    for (std::size_t i = 0; i < note.Paragraphs.size(); ++i) {
        if (i) {
            EndParagraph();
            Word("pard");
            Word("plain");
            m_current = RtfCharFormat{};
            ParagraphFormat(note.Paragraphs[i]);
        }
        Runs(note.Paragraphs[i], true);
    }
    m_out += "}";
    m_delimit = false;
    m_current = outside;
}

// "\par", with raised or lowered text ended first: LibreOffice drops text
// that ends a paragraph still raised.
void Writer::EndParagraph()
{
    if (m_current.VerticalAlign != RtfVerticalAlign::Baseline) {
        Word("nosupersub");
        m_current.VerticalAlign = RtfVerticalAlign::Baseline;
    }
    Word("par");
}

void Writer::ParagraphFormat(const RtfParagraph& p)
{
    switch (p.Format.Alignment) {
    case RtfAlignment::Left: break;
    case RtfAlignment::Center: Word("qc"); break;
    case RtfAlignment::Right: Word("qr"); break;
    case RtfAlignment::Justify: Word("qj"); break;
    }
    if (p.Format.KeepNext)
        Word("keepn");
}

void Writer::Runs(const RtfParagraph& p, bool inNote)
{
    for (const RtfRun& r : p.Runs) {
        if (r.Footnote >= 0) {
            if (!inNote)
                Footnote(p, r);
            continue;
        }
        if (r.Length == 0)
            continue;
        ChangeFormat(p.FormatOf(r));
        RunText(p.TextOf(r), p.FormatOf(r));
    }
}

std::string Writer::Write(std::vector<std::size_t>* paragraphEnds)
{
    m_fonts.push_back(m_doc.DefaultFontFamily.empty() ? std::string("Arial") : m_doc.DefaultFontFamily);
    m_fontIndex.emplace(m_fonts.front(), 0);
    CollectTables(m_doc.Paragraphs);

    // A document without a default font names none: readers show their
    // own default there, as they showed the document read. Font 0 stays in
    // the table for readers that want one.
    m_out = m_doc.DefaultFontFamily.empty() ? "{\\rtf1\\ansi\\ansicpg1252\\uc1{\\fonttbl"
                                             : "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        // A symbol font keeps its charset: its bytes are pictures.
        m_out += "{\\f" + std::to_string(i) + (IsSymbolFontName(m_fonts[i]) ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
        m_delimit = false;
        for (std::size_t k = 0; k < m_fonts[i].size();) {
            const char32_t cp = NextCodePoint(m_fonts[i], k);
            if (cp == ';')
                m_out += "\\'3b";
            else if (cp >= 0x20)   // a reader keeps no tab or line break in a name
                CodePoint(cp);
        }
        m_out += ";}";
    }
    m_out += "}\r\n{\\colortbl ;";
    for (const RtfColor& c : m_colors)
        m_out += "\\red" + std::to_string(c.Red) + "\\green" + std::to_string(c.Green) + "\\blue"
               + std::to_string(c.Blue) + ";";
    // Naming the writer tells readers the document is not Word's: LibreOffice
    // otherwise turns runs of blanks into narrow spaces, as for old Word files.
    m_out += "}\r\n{\\*\\generator Catalog Wizard;}\r\n";
    m_delimit = false;

    if (paragraphEnds)
        paragraphEnds->clear();
    for (const RtfParagraph& p : m_doc.Paragraphs) {
        Word("pard");
        Word("plain");
        m_current = RtfCharFormat{};
        ParagraphFormat(p);
        Runs(p, false);
        EndParagraph();
        if (p.EndsPage)
            Word("page");
        m_out += "\r\n";
        m_delimit = false;
        if (paragraphEnds)
            paragraphEnds->push_back(m_out.size());
    }
    m_out += "}";
    return m_out;
}

} // namespace

std::string WriteRtf(const RtfDocument& document, std::vector<std::size_t>* paragraphEnds)
{
    Writer writer(document);
    return writer.Write(paragraphEnds);
}
