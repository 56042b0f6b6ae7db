/*
 * Fills the paragraphs of the document model, compares them and flattens them to plain text. A
 * format passed in first becomes a number in the paragraph's table, then a run is appended that
 * points into the paragraph's single Text string. Reading goes back through TextOf and FormatOf,
 * so equality and the extracted text depend on what a run holds, not on its offsets or format
 * numbers.
 */
#include "rtf/RtfDocument.h"

#include <stdexcept>

namespace {

// A paragraph with many formats looks back over this many of them for an
// equal one, so that filling it stays linear; an equal format further back
// is kept twice, which changes nothing but memory.
constexpr std::size_t kFormatSearch = 64;

// Throws rather than let a size above UINT32_MAX be cut to 32 bits, which would make a run point
// at the wrong text.
std::uint32_t Offset(std::size_t n)
{
    if (n > UINT32_MAX)
        throw std::length_error("paragraph text too long");
    return static_cast<std::uint32_t>(n);
}

}  // namespace

void RtfFormatTable::push_back(const RtfCharFormat& format)
{
    // A table that sees every format appends in place; the other sharers keep their own m_size and
    // don't notice. If two share 3 formats and one adds a fourth, the other still sees 3, and its
    // next addition copies those 3.
    if (!m_formats || m_size != m_formats->size()) {
        // This table sees only the start of a shared one: it gets its own.
        auto own = std::make_shared<std::deque<RtfCharFormat>>();
        if (m_formats)
            own->assign(m_formats->begin(), m_formats->begin() + static_cast<std::ptrdiff_t>(m_size));
        own->push_back(format);
        m_formats = std::move(own);
    } else {
        m_formats->push_back(format);
    }
    ++m_size;
}

bool RtfFormatTable::operator==(const RtfFormatTable& other) const
{
    if (m_size != other.m_size)
        return false;
    for (std::size_t i = 0; i < m_size; ++i)
        if ((*this)[i] != other[i])
            return false;
    return true;
}

const RtfCharFormat& RtfParagraph::FormatOf(const RtfRun& run) const
{
    static const RtfCharFormat plain;
    return run.Format == 0 || run.Format > Formats.size() ? plain : Formats[run.Format - 1];
}

std::uint32_t RtfParagraph::FormatNumber(const RtfCharFormat& format)
{
    static const RtfCharFormat plain;
    if (format == plain)
        return 0;
    // With 100 formats, from is 36, so numbers 100 down to 37 are tried.
    const std::size_t from = Formats.size() > kFormatSearch ? Formats.size() - kFormatSearch : 0;
    for (std::size_t k = Formats.size(); k > from; --k)
        if (Formats[k - 1] == format)
            return static_cast<std::uint32_t>(k);
    Formats.push_back(format);
    return Offset(Formats.size());
}

void RtfParagraph::AddText(std::string_view text, const RtfCharFormat& format)
{
    if (text.empty())
        return;
    // Only a text run that reaches the end of Text can grow; lengthening another would take in
    // bytes that aren't its own.
    if (!Runs.empty() && Runs.back().Footnote < 0 && Runs.back().Start + Runs.back().Length == Text.size()
        && FormatOf(Runs.back()) == format) {
        Runs.back().Length = Offset(Runs.back().Length + text.size());
        Text += text;
        return;
    }
    AddRun(text, format);
}

void RtfParagraph::AddRun(std::string_view text, const RtfCharFormat& format)
{
    const std::uint32_t number = FormatNumber(format);
    // Start is the size of Text before the append, so the run has to be pushed first.
    Runs.push_back(RtfRun{Offset(Text.size()), Offset(text.size()), number, -1});
    Text += text;
}

void RtfParagraph::AddAnchor(int note, const RtfCharFormat& format)
{
    const std::uint32_t number = FormatNumber(format);
    Runs.push_back(RtfRun{Offset(Text.size()), 0, number, note});
}

bool RtfParagraph::operator==(const RtfParagraph& other) const
{
    if (Format != other.Format || EndsPage != other.EndsPage || Runs.size() != other.Runs.size())
        return false;
    // Runs are compared pairwise, so "ab" in one run differs from "a" and "b" in two.
    for (std::size_t i = 0; i < Runs.size(); ++i) {
        const RtfRun& a = Runs[i];
        const RtfRun& b = other.Runs[i];
        if (a.Footnote != b.Footnote || TextOf(a) != other.TextOf(b) || FormatOf(a) != other.FormatOf(b))
            return false;
    }
    return true;
}

std::string ParagraphText(const RtfParagraph& paragraph)
{
    std::string text;
    for (const RtfRun& run : paragraph.Runs)
        if (run.Footnote < 0 && !paragraph.FormatOf(run).Hidden)
            text += paragraph.TextOf(run);
    return text;
}

std::string DocumentText(const RtfDocument& document)
{
    std::string text;
    for (std::size_t i = 0; i < document.Paragraphs.size(); ++i) {
        // An empty paragraph still gets its separator: "a", "", "b" gives "a\n\nb".
        if (i)
            text += '\n';
        text += ParagraphText(document.Paragraphs[i]);
    }
    return text;
}

int NonScrollingParagraphCount(const RtfDocument& document)
{
    for (std::size_t i = 0; i < document.Paragraphs.size(); ++i)
        if (!document.Paragraphs[i].Format.KeepNext)
            return static_cast<int>(i);
    return static_cast<int>(document.Paragraphs.size());
}
