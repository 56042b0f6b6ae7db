#pragma once
// The topic text of the authoring library: what the topic importer makes of an
// RTF file, what the project stores in a topic's Text, and what the topic
// writer reads back to write a topic file.
//
// A topic text is a complete RTF document written by WriteRtf (RtfWriter.h):
// 7-bit ASCII, so it is the same in Windows-1252 and in UTF-8. After the
// header lines (font table, colour table, generator) each paragraph
// is one line "\pard\plain ...\par" ended by CR LF; the paragraphs of the
// non-scrolling region come first and carry \keepn.
//
// The NSR position is the byte offset in the topic text just past the CR LF
// that ends the last leading \keepn paragraph: text.substr(0, position) is the
// header and the non-scrolling paragraphs. It is 0 when the first paragraph
// is not kept with the next.
#include "rtf/RtfDocument.h"
#include "rtf/RtfReader.h"

#include <string>
#include <string_view>

struct TopicText {
    std::string Text;            // the RTF document, 7-bit ASCII
    int NsrPosition = 0;
    RtfDocument Document;        // what the text holds
    RtfReadReport Report;        // what the reader found in the source
    bool SourceWasRtf = false;
};

// Converts the bytes of an RTF file (8-bit, as stored on disk) into topic
// text. A source that is not RTF is taken as Windows-1252 plain text, a
// paragraph a line.
TopicText MakeTopicText(std::string_view source);

// Reads a topic text handed over as 8-bit Windows-1252 text: RTF (a topic
// text, or any RTF document), or plain text, a paragraph a line.
RtfDocument ReadTopicText(std::string_view text);
