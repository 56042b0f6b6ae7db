#pragma once
// The neutral document model that the RTF reader produces and the RTF writer
// consumes: paragraphs of runs with character formatting, plus footnotes.
// Every sink of rich text (the ordering instructions box, the topic importer,
// the topic writer, the title compiler and the player) works on this model.
// Text is UTF-8. Inside a run, '\n' is a line break (RTF \line) and '\t' a tab;
// paragraph breaks are the boundaries between paragraphs.
//
// The model is compact, as a document may hold tens of megabytes of text: a
// paragraph keeps the text of all its runs in one string and the character
// formats of its runs in a table (which the paragraphs of a document read
// share); a run is where its text lies in that string, which format of the
// table it has, and its footnote. A paragraph is self-contained: it can be
// copied into another document as it is.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RtfColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const RtfColor&) const = default;
};

enum class RtfUnderline : std::uint8_t { None, Single, Double, Dotted, Word };
enum class RtfVerticalAlign : std::uint8_t { Baseline, Super, Sub };
enum class RtfAlignment : std::uint8_t { Left, Center, Right, Justify };

struct RtfCharFormat {
    bool Bold = false;
    bool Italic = false;
    bool Strike = false;
    bool Hidden = false;                 // \v: text a reader keeps but does not show
    RtfUnderline Underline = RtfUnderline::None;
    RtfVerticalAlign VerticalAlign = RtfVerticalAlign::Baseline;
    std::optional<RtfColor> Color;       // empty: automatic colour
    int HalfPoints = 24;                 // \fs: size in half-points (RTF's default is 12 pt)
    std::string FontFamily;              // empty: the document's default font
    bool operator==(const RtfCharFormat&) const = default;
};

struct RtfParagraphFormat {
    RtfAlignment Alignment = RtfAlignment::Left;
    bool KeepNext = false;               // \keepn: kept with the next paragraph
    bool operator==(const RtfParagraphFormat&) const = default;
};

// The character formats a paragraph's runs refer to by number. Paragraphs
// read from one document share one table (a document with a format change
// every few words has a few dozen formats, not a few dozen a paragraph):
// each sees the formats that were there when it was read, and adding a
// format to a paragraph that does not see the whole table first gives it a
// table of its own. References to formats stay valid while formats are added.
class RtfFormatTable {
public:
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const RtfCharFormat& operator[](std::size_t i) const { return (*m_formats)[i]; }
    void push_back(const RtfCharFormat& format);
    void clear()
    {
        m_formats.reset();
        m_size = 0;
    }
    // Equal formats in the same order.
    bool operator==(const RtfFormatTable& other) const;

private:
    std::shared_ptr<std::deque<RtfCharFormat>> m_formats;
    std::size_t m_size = 0;
};

// A piece of its paragraph's text in one format, or the anchor of a footnote
// (Footnote >= 0, an index into RtfDocument::Footnotes; an anchor has no text
// and its format is the format of the anchor's mark). Read a run through its
// paragraph: TextOf and FormatOf.
struct RtfRun {
    std::uint32_t Start = 0;             // where the text starts in the paragraph's Text
    std::uint32_t Length = 0;            // bytes of text
    std::uint32_t Format = 0;            // 0: RtfCharFormat{}; k: the paragraph's Formats[k - 1]
    std::int32_t Footnote = -1;
};

struct RtfParagraph {
    std::string Text;                    // the text of the runs, one after the other
    std::vector<RtfRun> Runs;
    RtfFormatTable Formats;              // the runs' formats other than RtfCharFormat{}
    RtfParagraphFormat Format;
    bool EndsPage = false;               // followed by \page (topic separator)

    std::string_view TextOf(const RtfRun& run) const
    {
        return run.Start <= Text.size() ? std::string_view(Text).substr(run.Start, run.Length) : std::string_view();
    }
    const RtfCharFormat& FormatOf(const RtfRun& run) const;
    // The number of a format in Formats for a run (added when new).
    std::uint32_t FormatNumber(const RtfCharFormat& format);
    // Appends text in a format: it joins the last run when that has the
    // same format, else it is a run of its own. Empty text adds nothing.
    void AddText(std::string_view text, const RtfCharFormat& format = {});
    // Appends a run of its own, even when the last run has the same format.
    void AddRun(std::string_view text, const RtfCharFormat& format = {});
    // Appends the anchor of footnote number note, in the mark's format.
    void AddAnchor(int note, const RtfCharFormat& format = {});

    // Equal texts, runs, formats (whatever their order in Formats) and layout.
    bool operator==(const RtfParagraph& other) const;
};

// A footnote. Mark is the custom mark character ("#", "$", "K", ...) that
// stands at the anchor and again at the start of the note; empty with
// Automatic set for a numbered note (\chftn); empty without Automatic for a
// note that shows no mark. Paragraphs hold the note's text without its mark.
struct RtfFootnote {
    std::string Mark;
    bool Automatic = false;
    std::vector<RtfParagraph> Paragraphs;
    bool operator==(const RtfFootnote&) const = default;
};

struct RtfDocument {
    std::vector<RtfParagraph> Paragraphs;
    std::vector<RtfFootnote> Footnotes;
    std::string DefaultFontFamily;       // the \deff font; runs with an empty family use it
    bool operator==(const RtfDocument&) const = default;
};

// The text of a paragraph's runs joined, footnote anchors and hidden runs left out.
std::string ParagraphText(const RtfParagraph& paragraph);
// The paragraphs' texts joined with "\n" (footnotes left out).
std::string DocumentText(const RtfDocument& document);
// How many leading paragraphs are kept with the next (the non-scrolling region).
int NonScrollingParagraphCount(const RtfDocument& document);
