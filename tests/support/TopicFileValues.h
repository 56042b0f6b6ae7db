#pragma once
// Reading back the topic files of the authoring library with the RTF reader
// alone: the topics of a document (separated by page breaks), the values of
// each topic's footnote paragraph by mark, and the paragraphs of its text.
// Header only; for tests that link the rtf target.
#include "rtf/RtfDocument.h"
#include "rtf/RtfReader.h"

#include <map>
#include <string>
#include <vector>

struct TopicOnPage {
    std::map<std::string, std::string> Values;  // mark -> value (UTF-8)
    bool FootnoteParagraphOnlyAnchors = true;
    bool FootnoteParagraphKeepNext = false;
    std::vector<RtfParagraph> Text;              // the paragraphs after the footnote paragraph
};

inline std::vector<TopicOnPage> TopicsOf(const RtfDocument& doc)
{
    std::vector<TopicOnPage> topics;
    bool start = true;
    for (const RtfParagraph& p : doc.Paragraphs) {
        if (start) {
            TopicOnPage topic;
            topic.FootnoteParagraphKeepNext = p.Format.KeepNext;
            for (const RtfRun& r : p.Runs) {
                if (r.Footnote < 0) {
                    topic.FootnoteParagraphOnlyAnchors = false;
                    continue;
                }
                const RtfFootnote& note = doc.Footnotes.at(static_cast<size_t>(r.Footnote));
                std::string value;
                for (size_t i = 0; i < note.Paragraphs.size(); ++i)
                    value += (i ? "\n" : "") + ParagraphText(note.Paragraphs[i]);
                topic.Values[note.Mark] = value;
            }
            topics.push_back(std::move(topic));
            start = false;
        } else {
            topics.back().Text.push_back(p);
        }
        if (p.EndsPage)
            start = true;
    }
    return topics;
}

inline std::vector<TopicOnPage> TopicsOfFile(const std::string& bytes) { return TopicsOf(ReadRtf(bytes)); }

// The value of a mark, "" when the topic has none.
inline std::string ValueOf(const TopicOnPage& topic, const std::string& mark)
{
    const auto it = topic.Values.find(mark);
    return it == topic.Values.end() ? std::string() : it->second;
}
