#pragma once
// The neutral document model that the RTF reader produces and the RTF writer
// consumes: paragraphs of runs with character formatting, plus footnotes.
// Every sink of rich text (the ordering instructions box, the topic importer,
// the topic writer, the title compiler and the player) works on this model.
// Text is UTF-8. Inside a run, '\n' is a line break (RTF \line) and '\t' a tab;
// paragraph breaks are the boundaries between paragraphs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RtfColor {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    bool operator==(const RtfColor&) const = default;
};

enum class RtfUnderline { None, Single, Double, Dotted, Word };
enum class RtfVerticalAlign { Baseline, Super, Sub };
enum class RtfAlignment { Left, Center, Right, Justify };

struct RtfCharFormat {
    bool Bold = false;
    bool Italic = false;
    bool Strike = false;
    bool Hidden = false;                 // \v: text a reader keeps but does not show
    RtfUnderline Underline = RtfUnderline::None;
    RtfVerticalAlign VerticalAlign = RtfVerticalAlign::Baseline;
    std::string FontFamily;              // empty: the document's default font
    int HalfPoints = 24;                 // \fs: size in half-points (RTF's default is 12 pt)
    std::optional<RtfColor> Color;       // empty: automatic colour
    bool operator==(const RtfCharFormat&) const = default;
};

struct RtfParagraphFormat {
    RtfAlignment Alignment = RtfAlignment::Left;
    bool KeepNext = false;               // \keepn: kept with the next paragraph
    bool operator==(const RtfParagraphFormat&) const = default;
};

// A piece of text in one format, or the anchor of a footnote (Footnote >= 0,
// an index into RtfDocument::Footnotes; the text of an anchor run is empty and
// its format is the format of the anchor's mark).
struct RtfRun {
    std::string Text;
    RtfCharFormat Format;
    int Footnote = -1;
    bool operator==(const RtfRun&) const = default;
};

struct RtfParagraph {
    std::vector<RtfRun> Runs;
    RtfParagraphFormat Format;
    bool EndsPage = false;               // followed by \page (topic separator)
    bool operator==(const RtfParagraph&) const = default;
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
