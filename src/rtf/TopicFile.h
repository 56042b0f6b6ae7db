#pragma once
// Reading the topic files that the title build writes (the format is laid
// down in qbyutil/qbyutil.h, "Topic files"): each topic's values from
// its footnotes, its non-scrolling and scrolling paragraphs, and its jumps.
#include "rtf/RtfDocument.h"

#include <string>
#include <vector>

struct TopicJump {
    std::string HotText;        // the text the reader clicks
    std::string ContextString;  // the topic it jumps to
};

struct TopicFileEntry {
    // The footnote values, UTF-8; empty when the topic has no such note.
    std::string ContextString;    // #
    std::string Title;            // $
    std::string Keywords;         // K
    std::string GroupList;        // +
    std::string EntryMacros;      // !
    std::string EmbeddedWindow;   // @
    // The topic's text without its footnote paragraph: the leading \keepn
    // paragraphs (NonScrolling) and the rest (Scrolling), each a document
    // with the file's default font and the footnotes of its own paragraphs.
    RtfDocument NonScrolling;
    RtfDocument Scrolling;
    std::vector<TopicJump> Jumps;  // in text order
};

// The jumps of a document's text, in text order: hot text is an underlined
// run (or several in a row) followed at once by hidden text naming the
// target (its "%" or "*" dropped).
std::vector<TopicJump> DocumentJumps(const RtfDocument& document);

// The topics of a topic file's bytes, in file order. Never throws on
// malformed input: what the RTF reader recovers is taken; a topic without a
// footnote paragraph has empty values. A first paragraph that holds text
// besides its anchors (typed by hand) gives the values and stays in the text;
// an empty page after the last page break is no topic.
std::vector<TopicFileEntry> ReadTopicFile(const std::string& rtfBytes);
