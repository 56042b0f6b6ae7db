#include "rtf/RtfReader.h"

#include "platform/CodePage.h"
#include "rtf/RtfCodePage.h"
#include "rtf/SymbolFonts.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Groups up to this depth each have a state on the stack. Deeper ones work
// on the deepest state and save the state to go back to, equal states in a
// row counted once, so a file of nothing but "{" costs no memory.
constexpr std::size_t kMaxDepth = 2048;

enum class Destination {
    Text,        // body text, or a footnote's text
    Skip,        // ignored whole: tables we do not use, pictures, headers...
    FontTable,
    ColorTable,
    Upr,         // \upr: only its \ud part is read
    FieldInstruction,   // \fldinst: kept as the open field's instruction
};

// Words that start a destination to be skipped even without \*.
bool IsSkippedDestination(std::string_view w)
{
    if (w.size() < 2)
        return false;   // the most frequent words, \b \i \f..., are none
    static const std::unordered_map<std::string_view, bool> words = {
        {"stylesheet", true}, {"info", true}, {"pict", true}, {"object", true},
        {"header", true}, {"nonesttables", true}, {"headerl", true}, {"headerr", true}, {"headerf", true},
        {"footer", true}, {"footerl", true}, {"footerr", true}, {"footerf", true},
        {"xe", true}, {"tc", true}, {"tcn", true}, {"txe", true},
        {"rxe", true}, {"bxe", true}, {"pxe", true}, {"ixe", true}, {"filetbl", true},
        {"listtable", true}, {"listoverridetable", true}, {"list", true}, {"listlevel", true},
        {"listname", true}, {"leveltext", true}, {"levelnumbers", true}, {"listoverride", true},
        {"lfolevel", true}, {"listpicture", true}, {"revtbl", true}, {"pn", true},
        {"pntxta", true}, {"pntxtb", true}, {"ftnsep", true}, {"ftnsepc", true},
        {"ftncn", true}, {"aftnsep", true}, {"aftnsepc", true}, {"aftncn", true},
        {"template", true}, {"shp", true}, {"shpinst", true}, {"shprslt", true},
        {"do", true}, {"nonshppict", true}, {"shppict", true}, {"pgdsctbl", true},
        {"datafield", true}, {"objdata", true}, {"result", true}, {"userprops", true},
        {"docvar", true}, {"themedata", true}, {"colorschememapping", true},
        {"latentstyles", true}, {"rsidtbl", true}, {"generator", true},
        {"xmlnstbl", true}, {"bkmkstart", true}, {"bkmkend", true}, {"annotation", true},
        {"atnid", true}, {"atnauthor", true}, {"atntime", true}, {"atnref", true},
        {"atrfstart", true}, {"atrfend", true}, {"comment", true}, {"keywords", true},
        {"subject", true}, {"title", true}, {"author", true}, {"operator", true},
        {"doccomm", true}, {"private", true}, {"buptim", true}, {"creatim", true},
        {"revtim", true}, {"printim", true}, {"hlinkbase", true}, {"company", true},
        {"manager", true}, {"category", true}, {"expandedcolortbl", true},
    };
    return words.count(w) != 0;
}

// Words that are destinations we read (the rest of the group is text or a table).
bool IsReadDestination(std::string_view w)
{
    return w == "fonttbl" || w == "colortbl" || w == "footnote" || w == "field" || w == "fldrslt"
        || w == "fldinst" || w == "upr" || w == "ud" || w == "listtext" || w == "pntext" || w == "nesttableprops"
        || w == "rtf";
}

struct FontEntry {
    std::string Name;
    std::string Trimmed;        // Name without its outer spaces, once TrimmedKnown
    bool TrimmedKnown = false;
    bool SymbolNamed = false;   // Trimmed names a symbol font, once TrimmedKnown
    int Charset = -1;
    int CodePage = 0;
    bool NameDone = false;
};

// The code page of a symbol font (\fcharset2): its bytes are the pictures
// of the font, read through the font's table where there is one.
constexpr int kSymbolCodePage = -2;

// A group's own character formatting: the effective format without the
// font's name and the colour, which come from the tables by index.
struct CharState {
    bool Bold = false;
    bool Italic = false;
    bool Strike = false;
    bool Hidden = false;
    RtfUnderline Underline = RtfUnderline::None;
    RtfVerticalAlign VerticalAlign = RtfVerticalAlign::Baseline;
    int HalfPoints = 24;
    bool operator==(const CharState&) const = default;
};

// A CharState as one number, for comparing and finding made formats.
std::uint64_t CharKey(const CharState& c)
{
    return std::uint64_t(c.Bold) | std::uint64_t(c.Italic) << 1 | std::uint64_t(c.Strike) << 2
         | std::uint64_t(c.Hidden) << 3 | std::uint64_t(c.Underline) << 4 | std::uint64_t(c.VerticalAlign) << 8
         | std::uint64_t(static_cast<std::uint32_t>(c.HalfPoints)) << 16;
}

struct GroupState {
    Destination Dest = Destination::Text;
    Destination UprOuter = Destination::Text;   // what \ud inside \upr goes back to
    bool InFootnote = false;
    CharState Char;
    int Font = -1;            // -1: the \deff font
    int ColorIndex = -1;      // -1: no \cf, the automatic colour
    RtfParagraphFormat Para;
    int Uc = 1;
    bool operator==(const GroupState&) const = default;
};

// A field being read: its group's depth, its instruction, whether its result
// gave any text.
struct OpenField {
    std::size_t Depth = 0;
    std::string Instruction;
    bool HasResult = false;
};

// A run of equal states saved for groups past kMaxDepth.
struct SavedStates {
    GroupState State;
    std::size_t Count = 0;
};

// Where text goes: the body or the footnote being read. The paragraph being
// read keeps its buffers from paragraph to paragraph, so that text goes in
// without an allocation of its own and a finished paragraph is given its
// text, runs and formats in pieces of the right size.
struct TextTarget {
    std::vector<RtfParagraph> Paragraphs;
    RtfParagraph Pending;
    // Which effective format the last run of Pending has, when it is text
    // that new text may join; 0: unknown, the formats are compared.
    std::uint64_t OpenFormat = 0;
    // Where each effective format is in Pending's table, by its number: the
    // place plus one, 0 when not known. The table is the document's, kept
    // from paragraph to paragraph, so the places stay.
    std::vector<std::uint32_t> Known;

    // Text in a format: joins the last run when it has that format. The
    // format's number (0 for none) spares comparing a format known to be the
    // last run's.
    void Append(const RtfCharFormat& f, std::uint64_t format, std::string_view text)
    {
        if (format != 0 && format == OpenFormat) {
            Pending.Runs.back().Length += static_cast<std::uint32_t>(text.size());
            Pending.Text += text;
            return;
        }
        OpenFormat = format;
        if (format != 0 && format < Known.size() && Known[format] != 0) {
            const std::uint32_t place = Known[format] - 1;
            RtfRun* last = Pending.Runs.empty() ? nullptr : &Pending.Runs.back();
            if (last && last->Footnote < 0 && (last->Format == place || Pending.FormatOf(*last) == f)) {
                last->Length += static_cast<std::uint32_t>(text.size());
            } else {
                Pending.Runs.push_back(RtfRun{static_cast<std::uint32_t>(Pending.Text.size()),
                                              static_cast<std::uint32_t>(text.size()), place, -1});
            }
            Pending.Text += text;
            return;
        }
        Pending.AddText(text, f);
        // Numbers are made one after the other; one far past the table's
        // end (after very many formats) is not kept.
        if (format != 0 && format < (std::uint64_t(1) << 24)) {
            if (format >= Known.size())
                Known.resize(static_cast<std::size_t>(format) + 64, 0);
            Known[format] = Pending.Runs.back().Format + 1;
        }
    }

    // Pending becomes the next paragraph; Pending starts anew.
    void TakeParagraph()
    {
        RtfParagraph done;
        done.Text = Pending.Text;
        done.Runs = Pending.Runs;
        // The paragraphs share the document's table of formats.
        done.Formats = Pending.Formats;
        done.Format = Pending.Format;
        done.EndsPage = Pending.EndsPage;
        Paragraphs.push_back(std::move(done));
        // Pending keeps its room for the next paragraph, and the table.
        Pending.Text.clear();
        Pending.Runs.clear();
        Pending.Format = RtfParagraphFormat{};
        Pending.EndsPage = false;
        OpenFormat = 0;
    }
};

// Takes count bytes of text from the start of a run, the runs after it moved up.
void EraseRunFront(RtfParagraph& paragraph, std::size_t index, std::size_t count)
{
    RtfRun& run = paragraph.Runs[index];
    count = std::min<std::size_t>(count, run.Length);
    paragraph.Text.erase(run.Start, count);
    run.Length -= static_cast<std::uint32_t>(count);
    for (std::size_t k = index + 1; k < paragraph.Runs.size(); ++k)
        paragraph.Runs[k].Start -= static_cast<std::uint32_t>(count);
}

// The code point that ends (or starts) a UTF-8 string, with its byte length;
// a sequence that is not well formed reads as U+FFFD.
char32_t LastCodePoint(std::string_view s, std::size_t& length)
{
    std::size_t i = s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i - 1]) & 0xC0) == 0x80)
        --i;
    if (i == 0) {
        length = 0;
        return 0;
    }
    --i;
    length = s.size() - i;
    std::size_t decoded = 0;
    const char32_t cp = DecodeUtf8(s.substr(i), decoded);
    return decoded == length ? cp : 0xFFFD;
}

char32_t FirstCodePoint(std::string_view s, std::size_t& length)
{
    if (s.empty()) {
        length = 0;
        return 0;
    }
    const char32_t cp = DecodeUtf8(s, length);
    if (length == 0) {
        length = 1;
        return 0xFFFD;
    }
    return cp;
}

bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// A byte that stands for itself in text: printable ASCII other than the
// three that RTF gives a meaning.
struct PlainTextBytes {
    bool Plain[256] = {};
    constexpr PlainTextBytes()
    {
        for (int b = 0x20; b < 0x7F; ++b)
            Plain[b] = b != '\\' && b != '{' && b != '}';
    }
};
constexpr PlainTextBytes kPlainText;
bool IsPlainTextByte(unsigned char b) { return kPlainText.Plain[b]; }

// Where the span of plain text bytes that starts at from ends: sixteen bytes
// at a time where the processor allows.
std::size_t PlainTextEnd(std::string_view data, std::size_t from)
{
    std::size_t end = from;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    while (data.size() - end >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + end));
        // Compared as signed bytes, 0x80 and above are below the blank as the
        // control characters are; 0x7F is the one byte above '}' not plain.
        __m128i special = _mm_cmpgt_epi8(space, bytes);
        special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, del));
        special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, backslash));
        special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, open));
        special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, close));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0)
            return end + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        end += 16;
    }
#endif
    while (end < data.size() && IsPlainTextByte(static_cast<unsigned char>(data[end])))
        ++end;
    return end;
}

// Where the bytes of a skipped destination that starts at from end: at the
// next "{", "}" or "\\", sixteen bytes at a time where the processor allows
// (the hexadecimal data of a picture goes at the speed of a scan).
std::size_t SkippedTextEnd(std::string_view data, std::size_t from)
{
    std::size_t end = from;
#if defined(__SSE2__)
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    while (data.size() - end >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + end));
        __m128i special = _mm_cmpeq_epi8(bytes, backslash);
        special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, open));
        special = _mm_or_si128(special, _mm_cmpeq_epi8(bytes, close));
        const int mask = _mm_movemask_epi8(special);
        if (mask != 0)
            return end + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        end += 16;
    }
#endif
    while (end < data.size() && data[end] != '\\' && data[end] != '{' && data[end] != '}')
        ++end;
    return end;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class Reader {
public:
    Reader(std::string_view data, const RtfReadOptions& options) : m_data(data), m_options(options)
    {
        GroupState outside;
        outside.Dest = Destination::Skip;   // text before the document's "{" is not part of it
        m_stack.push_back(outside);
    }

    RtfDocument Run(RtfReadReport* report);

private:
    GroupState& State() { return m_stack.back(); }
    TextTarget& Target() { return State().InFootnote ? m_note : m_body; }

    void OpenGroup();
    void CloseGroup();
    void ReadControl();
    void ControlWord(std::string_view word, bool hasParam, int param);
    void ControlSymbol(char c);
    void TextByte(unsigned char b, bool escaped);
    void TextCodePoint(char32_t cp);
    // Text in the group's effective format, or in the format given with its number.
    void AppendText(std::string_view utf8, const RtfCharFormat* format = nullptr, std::uint64_t number = 0);
    void EndParagraph();
    void EndPage();
    void StartFootnote();
    void FinishFootnote();
    void SkipBinary(int count);
    void Utf8Byte(unsigned char b);
    void FieldSymbol(const std::string& instruction);
    void FieldMacroButton(const std::string& instruction);
    void DropPendingBytes()
    {
        m_leadByte = -1;
        m_utf8Count = 0;
    }
    std::size_t Depth() const { return m_stack.size() + m_overflow; }
    bool TakeSkip();
    int CurrentCodePage();
    int FontCodePage(int font);
    const SymbolFont* SymbolTableOf(int font);
    std::map<int, FontEntry>::iterator FontEntryOf(int font);
    bool InSymbolTable();
    void SymbolByte(unsigned char b);
    void FlushHighSurrogate();
    const RtfCharFormat& Effective();
    const std::string& DefaultFontName();
    static const std::string& TrimmedName(FontEntry& font);

    std::string_view m_data;
    RtfReadOptions m_options;
    std::size_t m_pos = 0;
    std::vector<GroupState> m_stack;
    std::size_t m_overflow = 0;      // groups opened beyond kMaxDepth
    std::vector<SavedStates> m_deep; // the states they go back to, outermost first
    bool m_seenGroup = false;
    bool m_done = false;
    bool m_groupStart = false;       // no word, text or group yet in the newest group
    bool m_starred = false;          // \* seen: the next word's group is ignorable
    int m_skip = 0;                  // fallback characters after \u still to skip
    int m_leadByte = -1;             // pending lead byte of a double-byte character
    char m_utf8[4] = {};             // pending bytes of a UTF-8 character (code page 65001)
    std::size_t m_utf8Count = 0;
    std::size_t m_utf8Need = 0;
    char16_t m_highSurrogate = 0;

    int m_docCodePage = 1252;
    int m_deff = 0;
    std::map<int, FontEntry> m_fonts;
    int m_fontEntry = -1;
    std::vector<std::optional<RtfColor>> m_colors;
    RtfColor m_color;
    bool m_colorSet = false;

    TextTarget m_body;
    TextTarget m_note;
    std::vector<RtfFootnote> m_footnotes;
    std::size_t m_noteDepth = 0;     // stack size of the footnote's group; 0: none open
    bool m_noteAutomatic = false;
    bool m_noteHasText = false;
    RtfCharFormat m_noteAnchor;
    std::optional<RtfCharFormat> m_bodyChftn;

    bool m_dirty = true;
    // The effective formats made last, each with what it was made from: a
    // group's format, font and colour, and the font and colour tables as they
    // were. Text goes back and forth between a few dozen formats; each keeps
    // its number while it is here, and no number stands for two formats.
    struct MadeFormat {
        std::uint64_t CharKey = 0;   // the group's CharState, packed
        int Font = 0;
        int Color = 0;
        std::uint64_t Tables = 0;
        RtfCharFormat Format;
        std::uint64_t Number = 0;
    };
    static constexpr std::size_t kMadeFormats = 256;
    MadeFormat m_made[kMadeFormats];       // Number 0: no format made there yet
    std::size_t m_effective = 0;           // which of m_made is the group's
    std::size_t m_madeNext = 0;            // which of a set's four gives way next
    std::uint64_t m_tablesVersion = 0;
    std::uint64_t m_lastNumber = 0;
    std::string m_defaultName;
    bool m_defaultNameKnown = false;

    std::vector<OpenField> m_fields;

    // The symbol font table of the group's font, for the font and tables it was found for.
    const SymbolFont* m_symbolTable = nullptr;
    bool m_anySymbolFont = false;          // a font of the table has \fcharset2
    int m_symbolFont = INT_MIN;
    std::uint64_t m_symbolTables = ~std::uint64_t(0);

    int m_pictures = 0;
    bool m_malformed = false;
};

RtfDocument Reader::Run(RtfReadReport* report)
{
    while (m_pos < m_data.size() && !m_done) {
        const unsigned char c = m_data[m_pos];
        if (c != '{' && c != '}' && c != '\\' && State().Dest == Destination::Skip) {
            // The text of a skipped destination is stepped over whole.
            const std::size_t end = SkippedTextEnd(m_data, m_pos);
            if (m_groupStart && m_data.substr(m_pos, end - m_pos).find_first_not_of("\r\n") != std::string_view::npos)
                m_groupStart = false;
            m_pos = end;
            continue;
        }
        switch (c) {
        case '{':
            ++m_pos;
            OpenGroup();
            break;
        case '}':
            ++m_pos;
            CloseGroup();
            break;
        case '\\':
            ReadControl();
            break;
        case '\r':
        case '\n':
            ++m_pos;
            break;
        case '\t':
            ++m_pos;
            m_groupStart = false;
            if (!TakeSkip())
                TextCodePoint(U'\t');
            break;
        default: {
            // Plain text: a span of printable ASCII bytes goes in at once, under
            // one look at the format. It means the same in every code page
            // (a symbol font's pictures are read byte by byte).
            if (c >= 0x20 && c < 0x7F && m_skip == 0 && m_leadByte < 0 && m_utf8Count == 0 &&
                State().Dest == Destination::Text && !(c == '*' && m_groupStart) && !InSymbolTable()) {
                const std::size_t end = PlainTextEnd(m_data, m_pos + 1);
                m_groupStart = false;
                AppendText(m_data.substr(m_pos, end - m_pos));
                m_pos = end;
                break;
            }
            ++m_pos;
            if (c == '*' && m_groupStart && m_pos < m_data.size() && m_data[m_pos] == '\\') {
                m_starred = true;   // "{*\generator ...}": a \* that lost its backslash
                break;
            }
            m_groupStart = false;
            if (c < 0x20 || c == 0x7F)
                break;
            char32_t cp = 0;
            std::size_t n = 0;
            if (c >= 0x80 && m_options.RawTextIsUtf8)
                cp = DecodeUtf8(m_data.substr(m_pos - 1), n);
            if (n > 0)
                m_pos += n - 1;
            if (TakeSkip())
                break;
            if (n > 0) {
                TextCodePoint(cp);
                break;
            }
            // Raw double-byte text: a lead byte takes the next byte, also
            // one that RTF gives a meaning ("\x83\x5C" is a katakana in
            // Shift JIS, not a lead byte and a control word).
            if (c >= 0x80 && m_leadByte < 0 && m_pos < m_data.size() && State().Dest == Destination::Text) {
                const int page = CurrentCodePage();
                const unsigned char next = static_cast<unsigned char>(m_data[m_pos]);
                if (IsDoubleByteCodePage(page) && IsLeadByte(page, c) && IsTrailByte(page, next)) {
                    ++m_pos;
                    TextByte(c, false);
                    TextByte(next, false);
                    break;
                }
            }
            TextByte(c, false);
            break;
        }
        }
    }
    FlushHighSurrogate();
    if (m_stack.size() > 1 || m_overflow > 0)
        m_malformed = true;
    if (m_noteDepth > 0)
        FinishFootnote();
    if (!m_body.Pending.Runs.empty())
        m_body.TakeParagraph();

    RtfDocument doc;
    doc.Paragraphs = std::move(m_body.Paragraphs);
    doc.Footnotes = std::move(m_footnotes);
    doc.DefaultFontFamily = DefaultFontName();
    if (report) {
        report->CodePage = m_docCodePage;
        report->Pictures = m_pictures;
        report->Malformed = m_malformed;
    }
    return doc;
}

void Reader::OpenGroup()
{
    FlushHighSurrogate();
    m_skip = 0;
    DropPendingBytes();
    m_starred = false;
    m_dirty = true;
    m_seenGroup = true;
    if (m_stack.size() > kMaxDepth) {
        if (!m_deep.empty() && m_deep.back().State == State())
            ++m_deep.back().Count;
        else
            m_deep.push_back(SavedStates{State(), 1});
        ++m_overflow;
    } else {
        const bool outermost = m_stack.size() == 1;
        m_stack.push_back(m_stack.back());
        if (outermost)
            m_stack.back().Dest = Destination::Text;
    }
    m_groupStart = true;
    // "{ \colortbl;...}": blanks before a destination word are not text.
    std::size_t p = m_pos;
    while (p < m_data.size() && (m_data[p] == ' ' || m_data[p] == '\r' || m_data[p] == '\n'))
        ++p;
    if (p > m_pos && p + 1 < m_data.size() && m_data[p] == '\\') {
        std::size_t e = p + 1;
        while (e < m_data.size() && IsLetter(m_data[e]))
            ++e;
        const std::string_view word = m_data.substr(p + 1, e - p - 1);
        if (m_data[p + 1] == '*' || IsSkippedDestination(word) || IsReadDestination(word))
            m_pos = p;
    }
}

void Reader::CloseGroup()
{
    FlushHighSurrogate();
    m_skip = 0;
    DropPendingBytes();
    m_starred = false;
    m_groupStart = false;
    m_dirty = true;
    if (m_overflow == 0 && m_stack.size() <= 1) {
        m_malformed = true;   // a stray "}" outside every group
        return;
    }
    if (!m_fields.empty() && m_fields.back().Depth == Depth()) {
        const OpenField field = std::move(m_fields.back());
        m_fields.pop_back();
        if (!field.HasResult) {
            FieldSymbol(field.Instruction);
            FieldMacroButton(field.Instruction);
        }
    }
    const Destination closing = State().Dest;
    if (closing == Destination::FontTable && m_fontEntry >= 0)
        m_fonts[m_fontEntry].NameDone = true;
    if (m_noteDepth == Depth())
        FinishFootnote();
    if (m_overflow > 0) {
        State() = m_deep.back().State;
        if (--m_deep.back().Count == 0)
            m_deep.pop_back();
        --m_overflow;
    } else {
        m_stack.pop_back();
    }
    m_dirty = true;
    if (closing == Destination::FontTable && State().Dest != Destination::FontTable) {
        for (auto& [number, font] : m_fonts)
            m_anySymbolFont = m_anySymbolFont || (TrimmedName(font), font.SymbolNamed);
        m_fontEntry = -1;
        m_defaultNameKnown = false;
        ++m_tablesVersion;
    }
    if (m_stack.size() == 1 && m_overflow == 0 && m_seenGroup) {
        if (m_pos < m_data.size()) {
            // Text after the document's last "}" is not part of it.
            std::string_view rest = m_data.substr(m_pos);
            if (rest.find_first_not_of(" \r\n\t\0", 0, 5) != std::string_view::npos)
                m_malformed = true;
        }
        m_done = true;
    }
}

bool Reader::TakeSkip()
{
    if (m_skip > 0) {
        --m_skip;
        DropPendingBytes();
        return true;
    }
    return false;
}

void Reader::ReadControl()
{
    ++m_pos;   // the backslash
    if (m_pos >= m_data.size()) {
        m_malformed = true;
        return;
    }
    const char c = m_data[m_pos];
    if (!IsLetter(c)) {
        ++m_pos;
        ControlSymbol(c);
        return;
    }
    const std::size_t start = m_pos;
    while (m_pos < m_data.size() && IsLetter(m_data[m_pos]))
        ++m_pos;
    const std::string_view word = m_data.substr(start, m_pos - start);
    bool negative = false;
    bool hasParam = false;
    std::int64_t value = 0;
    if (m_pos + 1 < m_data.size() && m_data[m_pos] == '-' && m_data[m_pos + 1] >= '0' && m_data[m_pos + 1] <= '9') {
        negative = true;
        ++m_pos;
    }
    while (m_pos < m_data.size() && m_data[m_pos] >= '0' && m_data[m_pos] <= '9') {
        hasParam = true;
        if (value <= std::int64_t(INT_MAX) + 1)
            value = value * 10 + (m_data[m_pos] - '0');
        ++m_pos;
    }
    if (negative)
        value = -value;
    value = std::clamp<std::int64_t>(value, INT_MIN, INT_MAX);
    if (m_pos < m_data.size() && m_data[m_pos] == ' ')
        ++m_pos;
    ControlWord(word, hasParam, static_cast<int>(value));
}

void Reader::ControlSymbol(char c)
{
    switch (c) {
    case '\'': {
        m_groupStart = false;
        int value = 0;
        int digits = 0;
        while (digits < 2 && m_pos < m_data.size() && IsHex(m_data[m_pos])) {
            value = value * 16 + HexValue(m_data[m_pos]);
            ++m_pos;
            ++digits;
        }
        if (digits == 0) {
            m_malformed = true;   // "\'" without hex digits stands for nothing
            return;
        }
        if (digits == 1)
            m_malformed = true;
        if (!TakeSkip())
            TextByte(static_cast<unsigned char>(value), true);
        return;
    }
    case '*':
        // Only a \* that opens its group marks a destination to skip: one
        // after other words ("{\i0\*\cs7 text}", as older office suites
        // write character styles) changes nothing.
        if (m_groupStart)
            m_starred = true;
        return;
    case '\r':
    case '\n':
        m_groupStart = false;
        if (!TakeSkip())
            EndParagraph();
        return;
    default:
        break;
    }
    m_groupStart = false;
    if (TakeSkip())
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        TextByte(static_cast<unsigned char>(c), true);
        break;
    case '~': TextCodePoint(0x00A0); break;
    case '_': TextCodePoint(0x2011); break;
    case '-': break;   // optional hyphen: shown only at a line end
    case '\t': TextCodePoint('\t'); break;
    default: break;    // \| \: and unknown symbols carry no text
    }
}

int Reader::FontCodePage(int font)
{
    const auto it = FontEntryOf(font);
    if (it != m_fonts.end()) {
        // A symbol font draws its pictures whatever charset it is given
        // (the writer writes a font of such a name as one).
        if ((it->second.Charset == 2 && it->second.CodePage <= 0) || (TrimmedName(it->second), it->second.SymbolNamed))
            return kSymbolCodePage;
        if (it->second.CodePage > 0)
            return it->second.CodePage;
        // Charset 0 is Windows-1252 whatever \ansicpg says, as Word and
        // LibreOffice read it; only a Mac document's fonts keep its code page.
        if (it->second.Charset == 0)
            return IsMacCodePage(m_docCodePage) ? m_docCodePage : 1252;
        if (const int cp = CodePageOfCharset(it->second.Charset))
            return cp;
    }
    return m_docCodePage;
}

// The entry of a font number: the \deff font for -1 and for a number the
// table does not have, as text in such a font is shown in the default font.
std::map<int, FontEntry>::iterator Reader::FontEntryOf(int font)
{
    auto it = m_fonts.find(font < 0 ? m_deff : font);
    if (it == m_fonts.end() && font >= 0)
        it = m_fonts.find(m_deff);
    return it;
}

int Reader::CurrentCodePage()
{
    const bool fontName = State().Dest == Destination::FontTable && m_fontEntry >= 0;
    const int cp = FontCodePage(fontName ? m_fontEntry : State().Font);
    // Only shown text is pictures in a symbol font: a font's name, a field's
    // instruction are text of the document.
    return cp == kSymbolCodePage && State().Dest != Destination::Text ? m_docCodePage : cp;
}

const SymbolFont* Reader::SymbolTableOf(int font)
{
    const auto it = FontEntryOf(font);
    if (it == m_fonts.end())
        return nullptr;
    const std::string& name = TrimmedName(it->second);
    if (!it->second.SymbolNamed && (it->second.Charset != 2 || it->second.CodePage > 0))
        return nullptr;
    return SymbolFontByName(name);
}

bool Reader::InSymbolTable()
{
    if (!m_anySymbolFont)
        return false;
    if (State().Font != m_symbolFont || m_tablesVersion != m_symbolTables) {
        m_symbolFont = State().Font;
        m_symbolTables = m_tablesVersion;
        m_symbolTable = SymbolTableOf(State().Font);
    }
    return m_symbolTable != nullptr;
}

// A byte in a symbol font: the character of the picture it stands for.
// Symbol fonts without a table of ours read as Windows-1252, whatever the
// document's code page: their bytes are never pairs.
void Reader::SymbolByte(unsigned char b)
{
    DropPendingBytes();
    if (b < 0x20 || b == 0x7F) {
        if (b == '\t')
            TextCodePoint('\t');
        return;
    }
    if (!InSymbolTable()) {
        std::string piece;
        AppendCodePageChar(piece, 1252, b);
        AppendText(piece);
        return;
    }
    const char32_t cp = SymbolFontChar(*m_symbolTable, b);
    TextCodePoint(cp ? cp : 0xFFFD);
}

void Reader::TextByte(unsigned char b, bool escaped)
{
    const Destination dest = State().Dest;
    if (dest == Destination::Skip || dest == Destination::Upr)
        return;
    if (dest == Destination::ColorTable) {
        if (b == ';') {
            m_colors.push_back(m_colorSet ? std::optional<RtfColor>(m_color) : std::nullopt);
            ++m_tablesVersion;
            m_color = {};
            m_colorSet = false;
        }
        return;
    }
    if (dest == Destination::FontTable && !escaped && b == ';') {
        if (m_fontEntry >= 0)
            m_fonts[m_fontEntry].NameDone = true;
        DropPendingBytes();
        return;
    }
    const int cp = CurrentCodePage();
    if (cp == kSymbolCodePage) {
        SymbolByte(b);
        return;
    }
    if (cp == 65001) {
        Utf8Byte(b);
        return;
    }
    std::string piece;
    if (m_leadByte >= 0 && !IsTrailByte(cp, b)) {
        // A lead byte that this byte cannot follow is no character; the byte
        // is read on its own.
        m_leadByte = -1;
        AppendText("\xEF\xBF\xBD");
    }
    if (m_leadByte < 0 && (b < 0x20 || b == 0x7F)) {
        if (b == '\t')
            TextCodePoint('\t');
        return;   // other control characters are no text
    }
    if (m_leadByte >= 0) {
        AppendCodePageChar(piece, cp, m_leadByte, b);
        m_leadByte = -1;
    } else if (b >= 0x80 && IsDoubleByteCodePage(cp) && IsLeadByte(cp, b)) {
        m_leadByte = b;
        return;
    } else {
        AppendCodePageChar(piece, cp, b);
    }
    AppendText(piece);
}

// A byte of a UTF-8 document (\ansicpg65001, or a \cpg65001 font): the bytes
// of a character come one \'hh (or raw byte) at a time.
void Reader::Utf8Byte(unsigned char b)
{
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    if (m_utf8Count > 0 && (b & 0xC0) == 0x80) {
        m_utf8[m_utf8Count++] = static_cast<char>(b);
        if (m_utf8Count < m_utf8Need)
            return;
        std::size_t length = 0;
        const char32_t cp = DecodeUtf8(std::string_view(m_utf8, m_utf8Count), length);
        const bool whole = length == m_utf8Count;
        m_utf8Count = 0;
        if (whole)
            TextCodePoint(cp);
        else
            AppendText(kReplacement);
        return;
    }
    if (m_utf8Count > 0) {
        m_utf8Count = 0;   // a character cut short
        AppendText(kReplacement);
    }
    if (b < 0x80) {
        if (b == '\t' || (b >= 0x20 && b != 0x7F))
            TextCodePoint(b);
        return;
    }
    m_utf8Need = Utf8LeadLength(b);
    if (m_utf8Need == 0) {
        AppendText(kReplacement);
        return;
    }
    m_utf8[0] = static_cast<char>(b);
    m_utf8Count = 1;
}

void Reader::TextCodePoint(char32_t cp)
{
    DropPendingBytes();
    std::string piece;
    AppendUtf8(piece, cp);
    AppendText(piece);
}

const std::string& Reader::TrimmedName(FontEntry& font)
{
    if (!font.TrimmedKnown) {
        font.Trimmed = TrimSpaces(font.Name);
        font.SymbolNamed = IsSymbolFontName(font.Trimmed);
        font.TrimmedKnown = true;
    }
    return font.Trimmed;
}

const std::string& Reader::DefaultFontName()
{
    if (!m_defaultNameKnown) {
        const auto it = m_fonts.find(m_deff);
        m_defaultName = it == m_fonts.end() ? std::string() : TrimmedName(it->second);
        m_defaultNameKnown = true;
    }
    return m_defaultName;
}

const RtfCharFormat& Reader::Effective()
{
    if (m_dirty) {
        const GroupState& s = State();
        m_dirty = false;
        const std::uint64_t charKey = CharKey(s.Char);
        auto madeFrom = [&](const MadeFormat& m) {
            return m.Number != 0 && m.CharKey == charKey && s.Font == m.Font && s.ColorIndex == m.Color
                && m_tablesVersion == m.Tables;
        };
        if (madeFrom(m_made[m_effective]))
            return m_made[m_effective].Format;
        // Each format has a set of four places in the table, found from what
        // it is made of; when all four are taken, one gives way, in turn.
        std::uint64_t h = charKey * 0x9E3779B97F4A7C15ull;
        h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(s.Font)) << 32 | static_cast<std::uint32_t>(s.ColorIndex))
           * 0xC2B2AE3D27D4EB4Full;
        h ^= m_tablesVersion * 0x165667B19E3779F9ull;
        const std::size_t set = static_cast<std::size_t>((h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull >> 58) % (kMadeFormats / 4) * 4;
        for (std::size_t way = 0; way < 4; ++way) {
            if (madeFrom(m_made[set + way])) {
                m_effective = set + way;
                return m_made[m_effective].Format;
            }
        }
        m_effective = set + m_madeNext++ % 4;
        MadeFormat& made = m_made[m_effective];
        made.Number = ++m_lastNumber;
        made.CharKey = charKey;
        made.Font = s.Font;
        made.Color = s.ColorIndex;
        made.Tables = m_tablesVersion;
        made.Format.Bold = s.Char.Bold;
        made.Format.Italic = s.Char.Italic;
        made.Format.Strike = s.Char.Strike;
        made.Format.Hidden = s.Char.Hidden;
        made.Format.Underline = s.Char.Underline;
        made.Format.VerticalAlign = s.Char.VerticalAlign;
        made.Format.HalfPoints = s.Char.HalfPoints;
        made.Format.FontFamily.clear();
        const auto it = m_fonts.find(s.Font < 0 ? m_deff : s.Font);
        if (it != m_fonts.end()) {
            const std::string& name = TrimmedName(it->second);
            if (name != DefaultFontName())
                made.Format.FontFamily = name;
        }
        made.Format.Color.reset();
        if (s.ColorIndex >= 0 && static_cast<std::size_t>(s.ColorIndex) < m_colors.size())
            made.Format.Color = m_colors[s.ColorIndex];
    }
    return m_made[m_effective].Format;
}

void Reader::FlushHighSurrogate()
{
    if (m_highSurrogate == 0)
        return;
    m_highSurrogate = 0;
    AppendText("\xEF\xBF\xBD");
}

void Reader::AppendText(std::string_view utf8, const RtfCharFormat* format, std::uint64_t number)
{
    if (utf8.empty())
        return;
    if (m_highSurrogate != 0)
        FlushHighSurrogate();   // text after a high half that no low half followed
    GroupState& s = State();
    if (s.Dest == Destination::FontTable) {
        // A tab or other control character is no part of a font's name.
        const bool control = utf8.size() == 1 && (static_cast<unsigned char>(utf8[0]) < 0x20 || utf8[0] == 0x7F);
        if (m_fontEntry >= 0 && !m_fonts[m_fontEntry].NameDone && !control) {
            m_fonts[m_fontEntry].Name += utf8;
            m_fonts[m_fontEntry].TrimmedKnown = false;
            ++m_tablesVersion;
        }
        return;
    }
    if (s.Dest != Destination::Text) {
        if (s.Dest == Destination::FieldInstruction && !m_fields.empty() && m_fields.back().Instruction.size() < 1024)
            m_fields.back().Instruction += utf8;
        return;
    }
    if (!m_fields.empty())
        m_fields.back().HasResult = true;
    TextTarget& t = Target();
    if (format) {
        t.Append(*format, number, utf8);
    } else {
        const RtfCharFormat& effective = Effective();
        t.Append(effective, m_made[m_effective].Number, utf8);
    }
    t.Pending.Format = s.Para;
    if (s.InFootnote)
        m_noteHasText = true;
    else
        m_bodyChftn.reset();
}

void Reader::EndParagraph()
{
    if (State().Dest != Destination::Text)
        return;
    TextTarget& t = Target();
    t.Pending.Format = State().Para;
    t.TakeParagraph();
}

void Reader::EndPage()
{
    if (State().Dest != Destination::Text)
        return;
    if (State().InFootnote) {
        EndParagraph();
        return;
    }
    TextTarget& t = Target();
    if (!t.Pending.Runs.empty()) {
        t.Pending.EndsPage = true;
        EndParagraph();
    } else if (!t.Paragraphs.empty()) {
        t.Paragraphs.back().EndsPage = true;
    } else {
        EndParagraph();
        t.Paragraphs.back().EndsPage = true;
    }
}

void Reader::StartFootnote()
{
    GroupState& s = State();
    if (s.InFootnote || s.Dest != Destination::Text || m_noteDepth > 0) {
        s.Dest = Destination::Skip;   // a note inside a note is not kept
        return;
    }
    m_noteAnchor = m_bodyChftn ? *m_bodyChftn : Effective();
    s.InFootnote = true;
    m_noteDepth = Depth();
    m_note = TextTarget{};
    m_noteAutomatic = false;
    m_noteHasText = false;
}

void Reader::FinishFootnote()
{
    m_noteDepth = 0;
    if (!m_note.Pending.Runs.empty())
        m_note.TakeParagraph();
    RtfFootnote note;
    note.Paragraphs = std::move(m_note.Paragraphs);
    note.Automatic = m_noteAutomatic;
    m_note = TextTarget{};
    RtfCharFormat anchor = m_noteAnchor;

    // The mark: "\chftn" first in the note, or the same character just before
    // the note and at its start; a blank after the mark separates it.
    RtfParagraph* firstParagraph = nullptr;
    std::string_view first;
    if (!note.Paragraphs.empty() && !note.Paragraphs.front().Runs.empty()) {
        firstParagraph = &note.Paragraphs.front();
        first = firstParagraph->TextOf(firstParagraph->Runs.front());
    }
    RtfParagraph& body = m_body.Pending;
    if (note.Automatic) {
        if (!first.empty() && (first[0] == ' ' || first[0] == '\t'))
            EraseRunFront(*firstParagraph, 0, 1);
    } else if (!first.empty() && !body.Runs.empty()) {
        RtfRun& before = body.Runs.back();
        std::size_t markLength = 0;
        std::size_t beforeLength = 0;
        const char32_t mark = FirstCodePoint(first, markLength);
        const char32_t previous = before.Footnote < 0 ? LastCodePoint(body.TextOf(before), beforeLength) : 0;
        if (mark == previous && mark > ' ' && markLength == beforeLength) {
            note.Mark = std::string(first.substr(0, markLength));
            const bool blank = first.size() > markLength && first[markLength] == ' ';
            EraseRunFront(*firstParagraph, 0, markLength + (blank ? 1 : 0));
            anchor = body.FormatOf(before);
            body.Text.erase(before.Start + before.Length - beforeLength);
            before.Length -= static_cast<std::uint32_t>(beforeLength);
            if (before.Length == 0)
                body.Runs.pop_back();
        }
    }
    for (RtfParagraph& p : note.Paragraphs)
        std::erase_if(p.Runs, [](const RtfRun& r) { return r.Length == 0 && r.Footnote < 0; });
    while (!note.Paragraphs.empty() && note.Paragraphs.back().Runs.empty())
        note.Paragraphs.pop_back();

    m_footnotes.push_back(std::move(note));
    body.AddAnchor(static_cast<int>(m_footnotes.size() - 1), anchor);
    m_body.OpenFormat = 0;
    m_bodyChftn.reset();
}

void Reader::SkipBinary(int count)
{
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    if (n > m_data.size() - m_pos) {
        m_malformed = true;
        m_pos = m_data.size();
        return;
    }
    m_pos += n;
}

void Reader::ControlWord(std::string_view word, bool hasParam, int param)
{
    GroupState& s = State();
    m_dirty = true;
    DropPendingBytes();

    if (word == "bin") {
        // The data is binary whatever the destination and may hold braces.
        m_groupStart = false;
        TakeSkip();
        SkipBinary(hasParam ? param : 0);
        return;
    }

    if (m_groupStart || m_starred) {
        const bool starred = m_starred;
        const bool atStart = m_groupStart;
        m_groupStart = false;
        m_starred = false;
        if (word == "pict" && atStart)
            ++m_pictures;
        if (s.Dest == Destination::Upr && atStart) {
            s.Dest = word == "ud" ? s.UprOuter : Destination::Skip;
            if (word == "ud")
                return;
        } else if (s.Dest != Destination::Skip) {
            if (word == "fldinst" && atStart) {
                s.Dest = m_fields.empty() || s.Dest != Destination::Text ? Destination::Skip : Destination::FieldInstruction;
                return;
            }
            if (word == "field" && atStart && s.Dest == Destination::Text)
                m_fields.push_back(OpenField{Depth(), {}, false});
            if (IsSkippedDestination(word) || (starred && !IsReadDestination(word))) {
                s.Dest = Destination::Skip;
                return;
            }
            if (word == "fonttbl") {
                s.Dest = Destination::FontTable;
                m_fontEntry = -1;
                return;
            }
            if (word == "colortbl") {
                s.Dest = Destination::ColorTable;
                m_colors.clear();
                ++m_tablesVersion;
                m_color = {};
                m_colorSet = false;
                return;
            }
            if (word == "upr") {
                s.UprOuter = s.Dest;
                s.Dest = Destination::Upr;
                return;
            }
            if (word == "footnote") {
                StartFootnote();
                return;
            }
        }
    }
    if (s.Dest == Destination::Skip || s.Dest == Destination::Upr)
        return;

    // Inside the tables only their own words count.
    if (s.Dest == Destination::FontTable) {
        if (word == "f") {
            m_fontEntry = param;
            m_fonts[param] = FontEntry{};
            m_defaultNameKnown = false;
            ++m_tablesVersion;
        } else if (m_fontEntry >= 0 && word == "fcharset") {
            m_fonts[m_fontEntry].Charset = param;
            m_anySymbolFont = m_anySymbolFont || param == 2;
        } else if (m_fontEntry >= 0 && word == "cpg") {
            m_fonts[m_fontEntry].CodePage = param;
        } else if (word == "u") {
            if (!TakeSkip()) {
                m_skip = s.Uc;
                TextCodePoint(static_cast<char16_t>(param < 0 ? param + 65536 : param));
            }
        } else if (word == "uc") {
            s.Uc = std::max(0, param);
        } else {
            TakeSkip();
        }
        return;
    }
    if (s.Dest == Destination::ColorTable) {
        const int v = std::clamp(param, 0, 255);
        if (word == "red") {
            m_color.Red = static_cast<std::uint8_t>(v);
            m_colorSet = true;
        } else if (word == "green") {
            m_color.Green = static_cast<std::uint8_t>(v);
            m_colorSet = true;
        } else if (word == "blue") {
            m_color.Blue = static_cast<std::uint8_t>(v);
            m_colorSet = true;
        }
        return;
    }

    // \uc and \u are read even while fallback characters are skipped: \uc is
    // not text, and a \u inside the skip is itself a skipped character.
    if (word == "uc") {
        s.Uc = std::clamp(param, 0, 1 << 20);
        return;
    }
    if (TakeSkip())
        return;

    const bool on = !hasParam || param != 0;
    if (word == "u") {
        const char32_t unit = static_cast<char32_t>(param < 0 ? param + 65536 : param) & 0xFFFF;
        m_skip = s.Uc;
        // A pair is a high half and its low half right after it (its
        // fallback characters skipped between); each half on its own is U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            FlushHighSurrogate();
            m_highSurrogate = static_cast<char16_t>(unit);
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            const char16_t high = m_highSurrogate;
            m_highSurrogate = 0;
            if (high)
                TextCodePoint(0x10000 + ((char32_t(high) - 0xD800) << 10) + (unit - 0xDC00));
            else
                TextCodePoint(0xFFFD);
            return;
        }
        FlushHighSurrogate();
        // Control characters other than tab and line break are no text (as
        // the writer never writes them); U+000B is Word's line break.
        if (unit < 0x20 && unit != '\t' && unit != '\n' && unit != 0x0B)
            return;
        if (unit == 0x7F)
            return;
        TextCodePoint(unit == 0x0B ? U'\n' : unit);
        return;
    }
    FlushHighSurrogate();

    // The words of text formatting that documents hold most, found by their
    // first letter before the others are looked through.
    switch (word[0]) {
    case 'b':
        if (word.size() == 1) {
            s.Char.Bold = on;
            return;
        }
        break;
    case 'i':
        if (word.size() == 1) {
            s.Char.Italic = on;
            return;
        }
        break;
    case 'f':
        if (word.size() == 1) {
            s.Font = param;
            return;
        }
        if (word == "fs") {
            s.Char.HalfPoints = param > 0 ? std::min(param, 3276) : 24;
            return;
        }
        break;
    case 'c':
        if (word == "cf") {
            s.ColorIndex = param;
            return;
        }
        break;
    case 'u':
        if (word == "ul") {
            s.Char.Underline = on ? RtfUnderline::Single : RtfUnderline::None;
            return;
        }
        if (word == "ulnone") {
            s.Char.Underline = RtfUnderline::None;
            return;
        }
        break;
    case 'p':
        if (word == "par") {
            EndParagraph();
            return;
        }
        break;
    default:
        break;
    }

    // Every symbol's word has three letters or more.
    static const std::unordered_map<std::string_view, char32_t> symbols = {
        {"emdash", 0x2014}, {"endash", 0x2013}, {"lquote", 0x2018}, {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}, {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005}, {"zwj", 0x200D}, {"zwnj", 0x200C},
        {"ltrmark", 0x200E}, {"rtlmark", 0x200F}, {"zwbo", 0x200B}, {"tab", '\t'},
        {"cell", '\t'}, {"nestcell", '\t'}, {"line", '\n'},
    };
    if (const auto it = word.size() < 3 ? symbols.end() : symbols.find(word); it != symbols.end()) {
        TextCodePoint(it->second);
        return;
    }

    if (word == "par" || word == "sect" || word == "row" || word == "nestrow") {
        EndParagraph();
    } else if (word == "page") {
        EndPage();
    } else if (word == "pard") {
        s.Para = RtfParagraphFormat{};
    } else if (word == "plain") {
        s.Char = CharState{};
        s.Font = -1;
        s.ColorIndex = -1;
    } else if (word == "b") {
        s.Char.Bold = on;
    } else if (word == "i") {
        s.Char.Italic = on;
    } else if (word == "strike" || word == "striked") {
        s.Char.Strike = on;
    } else if (word == "v") {
        s.Char.Hidden = on;
    } else if (word == "ul") {
        s.Char.Underline = on ? RtfUnderline::Single : RtfUnderline::None;
    } else if (word == "ulnone") {
        s.Char.Underline = RtfUnderline::None;
    } else if (word == "uldb") {
        s.Char.Underline = on ? RtfUnderline::Double : RtfUnderline::None;
    } else if (word == "uld" || word == "uldash" || word == "uldashd" || word == "uldashdd") {
        s.Char.Underline = on ? RtfUnderline::Dotted : RtfUnderline::None;
    } else if (word == "ulw") {
        s.Char.Underline = on ? RtfUnderline::Word : RtfUnderline::None;
    } else if (word.starts_with("ul") && word != "ulc") {
        s.Char.Underline = on ? RtfUnderline::Single : RtfUnderline::None;   // thick, wave, ...
    } else if (word == "super") {
        s.Char.VerticalAlign = on ? RtfVerticalAlign::Super : RtfVerticalAlign::Baseline;
    } else if (word == "sub") {
        s.Char.VerticalAlign = on ? RtfVerticalAlign::Sub : RtfVerticalAlign::Baseline;
    } else if (word == "up" || word == "dn") {
        // Raised or lowered by a distance: shown as raised or lowered text.
        const RtfVerticalAlign shifted = word == "up" ? RtfVerticalAlign::Super : RtfVerticalAlign::Sub;
        s.Char.VerticalAlign = !hasParam || param != 0 ? shifted : RtfVerticalAlign::Baseline;
    } else if (word == "nosupersub") {
        s.Char.VerticalAlign = RtfVerticalAlign::Baseline;
    } else if (word == "f") {
        s.Font = param;
    } else if (word == "fs") {
        s.Char.HalfPoints = param > 0 ? std::min(param, 3276) : 24;
    } else if (word == "cf") {
        s.ColorIndex = param;
    } else if (word == "ql") {
        s.Para.Alignment = RtfAlignment::Left;
    } else if (word == "qc") {
        s.Para.Alignment = RtfAlignment::Center;
    } else if (word == "qr") {
        s.Para.Alignment = RtfAlignment::Right;
    } else if (word == "qj" || word == "qd") {
        s.Para.Alignment = RtfAlignment::Justify;
    } else if (word == "keepn") {
        s.Para.KeepNext = on;
    } else if (word == "chftn") {
        if (s.InFootnote) {
            if (!m_noteHasText)
                m_noteAutomatic = true;
        } else {
            m_bodyChftn = Effective();
        }
    } else if (word == "ansicpg") {
        if (param > 0)
            m_docCodePage = param;
    } else if (word == "ansi") {
        m_docCodePage = 1252;
    } else if (word == "mac") {
        m_docCodePage = 10000;
    } else if (word == "pc") {
        m_docCodePage = 437;
    } else if (word == "pca") {
        m_docCodePage = 850;
    } else if (word == "deff") {
        m_deff = param;
        m_defaultNameKnown = false;
        ++m_tablesVersion;
    }
}

// A field whose instruction is SYMBOL (the text SYMBOL 183 \f "Symbol" \s 10,
// escaped in the file as \\f and \\s) and whose result gave no text stands
// for its character: the number is decimal or 0x hexadecimal, \u makes it
// Unicode, \j Shift JIS, otherwise a byte of the code page (a number above
// 255 is Unicode, as symbol fonts' private characters are written). \f names
// the font it is shown in.
void Reader::FieldSymbol(const std::string& instruction)
{
    std::size_t i = instruction.find_first_not_of(" \t");
    if (i == std::string::npos || !EqualsNoCase(std::string_view(instruction).substr(i, 6), "SYMBOL"))
        return;
    i += 6;
    if (i >= instruction.size() || (instruction[i] != ' ' && instruction[i] != '\t'))
        return;
    i = instruction.find_first_not_of(" \t", i);
    if (i == std::string::npos)
        return;
    int base = 10;
    if (instruction.compare(i, 2, "0x") == 0 || instruction.compare(i, 2, "0X") == 0) {
        base = 16;
        i += 2;
    }
    std::uint32_t code = 0;
    std::size_t digits = 0;
    for (; i < instruction.size() && digits < 8; ++i, ++digits) {
        const char c = instruction[i];
        if (!(base == 16 ? IsHex(c) : c >= '0' && c <= '9'))
            break;
        code = code * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(HexValue(c));
    }
    if (digits == 0 || code == 0 || code > 0x10FFFF)
        return;
    bool unicode = false;
    bool shiftJis = false;
    std::string font;
    while ((i = instruction.find('\\', i)) != std::string::npos && i + 1 < instruction.size()) {
        const char sw = static_cast<char>(instruction[i + 1] | 0x20);
        i += 2;
        if (sw == 'u') {
            unicode = true;
        } else if (sw == 'j') {
            shiftJis = true;
        } else if (sw == 'f') {
            std::size_t a = instruction.find_first_not_of(" \t", i);
            if (a == std::string::npos)
                break;
            std::size_t b = 0;
            if (instruction[a] == '"') {
                b = instruction.find('"', ++a);
                if (b == std::string::npos)
                    b = instruction.size();
            } else {
                b = instruction.find_first_of(" \t\\", a);
                if (b == std::string::npos)
                    b = instruction.size();
            }
            font = TrimSpaces(instruction.substr(a, b - a));
            i = b;
        }
    }
    std::string piece;
    // In a symbol font the number is the font's byte (or its private
    // character U+F0xx): the picture it draws.
    const SymbolFont* table = !font.empty() ? SymbolFontByName(font) : InSymbolTable() ? m_symbolTable : nullptr;
    const bool symbolByte = code >= 0x20 && code != 0x7F && (code <= 0xFF || (code >= 0xF020 && code <= 0xF0FF));
    if (table && symbolByte && !shiftJis) {
        const char32_t drawn = SymbolFontChar(*table, static_cast<unsigned char>(code & 0xFF));
        AppendUtf8(piece, drawn ? drawn : 0xFFFD);
    } else if (unicode || code > 0xFFFF || (code > 0xFF && !shiftJis)) {
        if (code < 0x20 || (code >= 0xD800 && code <= 0xDFFF))
            return;
        AppendUtf8(piece, code);
    } else if (shiftJis && code > 0xFF) {
        AppendCodePageChar(piece, 932, static_cast<int>(code >> 8), static_cast<int>(code & 0xFF));
    } else {
        if (code < 0x20 || code == 0x7F)
            return;
        const int page = font.empty() ? CurrentCodePage() : 1252;
        AppendCodePageChar(piece, page == kSymbolCodePage ? 1252 : page, static_cast<int>(code));
    }
    if (font.empty()) {
        AppendText(piece);
        return;
    }
    // Shown in the font the field names: the group's format with that font,
    // for this one piece of text.
    RtfCharFormat shown = Effective();
    shown.FontFamily = font == DefaultFontName() ? std::string() : font;
    // A number of its own: the format is compared with the last run's, not taken for it.
    AppendText(piece, &shown, ++m_lastNumber);
    m_dirty = true;
}

// A MACROBUTTON field (MACROBUTTON <macro> <display text>) whose result gave
// no text shows its display text: equation numbers such as "(1.1)" are
// written that way.
void Reader::FieldMacroButton(const std::string& instruction)
{
    std::size_t i = instruction.find_first_not_of(" \t");
    if (i == std::string::npos || !EqualsNoCase(std::string_view(instruction).substr(i, 11), "MACROBUTTON"))
        return;
    i += 11;
    if (i >= instruction.size() || (instruction[i] != ' ' && instruction[i] != '\t'))
        return;
    i = instruction.find_first_not_of(" \t", i);   // the macro's name
    if (i == std::string::npos)
        return;
    i = instruction.find_first_of(" \t", i);
    if (i == std::string::npos)
        return;
    i = instruction.find_first_not_of(" \t", i);
    if (i == std::string::npos)
        return;
    const std::size_t end = instruction.find_last_not_of(" \t");
    AppendText(std::string_view(instruction).substr(i, end + 1 - i));
}

} // namespace

RtfDocument ReadRtf(std::string_view rtf, const RtfReadOptions& options, RtfReadReport* report)
{
    Reader reader(rtf, options);
    return reader.Run(report);
}

bool LooksLikeRtf(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text.substr(first).starts_with("{\\rtf");
}
