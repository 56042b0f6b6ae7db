#pragma once
// Helpers shared by the RTF tests: fixtures, finding runs, readable dumps.
#include "platform/rtf/RtfDocument.h"

#include <ostream>
#include <string>

// The bytes of tests/platform/rtf/fixtures/<name>.
std::string ReadFixture(const std::string& name);

// The run (body or footnote) whose text contains text; nullptr when none.
const RtfRun* FindRun(const RtfDocument& doc, const std::string& text);
// The run would point into a document destroyed at the end of the statement.
const RtfRun* FindRun(const RtfDocument&& doc, const std::string& text) = delete;

// One line per paragraph and run, formats spelled out; for failure messages.
std::string DumpDocument(const RtfDocument& doc);

// gtest prints documents through these.
void PrintTo(const RtfDocument& doc, std::ostream* os);
void PrintTo(const RtfCharFormat& format, std::ostream* os);
