#pragma once
// Helpers shared by the RTF tests: fixtures, finding runs, readable dumps.
#include "rtf/RtfDocument.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The bytes of tests/rtf/fixtures/<name>.
std::string ReadFixture(const std::string& name);

// A run as its paragraph gives it: its text and format.
struct FoundRun {
    std::string Text;
    RtfCharFormat Format;
    int Footnote = -1;
    bool operator==(const FoundRun&) const = default;
};
// The runs of a paragraph with their texts and formats.
std::vector<FoundRun> RunsOf(const RtfParagraph& paragraph);
// The run (body or footnote) whose text contains text; empty when none.
std::optional<FoundRun> FindRun(const RtfDocument& doc, const std::string& text);

// One line per paragraph and run, formats spelled out; for failure messages.
std::string DumpDocument(const RtfDocument& doc);

// gtest prints documents through these.
void PrintTo(const RtfDocument& doc, std::ostream* os);
void PrintTo(const RtfCharFormat& format, std::ostream* os);

// A topic of a topic file, for tests that build topic files paragraph by
// paragraph (the library writes them from a topic text): the footnote values
// (UTF-8; empty ones get no footnote) and the text paragraphs.
// WriteTestTopicFile writes them with the RTF writer as the topic file format
// lays down: a footnote paragraph (\keepn when the first text paragraph has
// it; empty when every value is), the text, \page between topics.
struct TestTopic {
    std::string ContextString;
    std::string Title;
    std::string Keywords;
    std::string GroupList;
    std::string EntryMacros;
    std::string EmbeddedWindow;
    std::vector<RtfParagraph> Paragraphs;
};
std::string WriteTestTopicFile(const std::vector<TestTopic>& topics);

// A paragraph of plain text; keepNext makes it part of the non-scrolling region.
RtfParagraph TextParagraph(const std::string& text, bool keepNext = false);
// A paragraph "<before><hot><hidden target><after>": hot text with the
// underline given, then the context string as hidden text.
RtfParagraph JumpParagraph(const std::string& before, const std::string& hot, const std::string& target,
                           const std::string& after = {}, RtfUnderline underline = RtfUnderline::Double);
