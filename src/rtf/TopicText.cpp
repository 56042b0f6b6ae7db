/*
 * Both functions choose by LooksLikeRtf between parsing and plain-text conversion; MakeTopicText
 * also writes the result out again and measures its non-scrolling part.
 */
#include "rtf/TopicText.h"

#include "platform/CodePage.h"
#include "rtf/PlainText.h"
#include "rtf/RtfWriter.h"

RtfDocument ReadTopicText(std::string_view text)
{
    if (LooksLikeRtf(text))
        return ReadRtf(text);
    return DocumentFromPlainText(Utf8FromAnsi(text));
}

TopicText MakeTopicText(std::string_view source)
{
    TopicText topic;
    topic.SourceWasRtf = LooksLikeRtf(source);
    topic.Document = topic.SourceWasRtf ? ReadRtf(source, {}, &topic.Report)
                                        : DocumentFromPlainText(Utf8FromAnsi(source));
    std::vector<std::size_t> ends;
    topic.Text = WriteRtf(topic.Document, &ends);
    const int kept = NonScrollingParagraphCount(topic.Document);
    // With 2 kept paragraphs the position is ends[1]; with 0, kept - 1 would index before the
    // start.
    topic.NsrPosition = kept > 0 ? static_cast<int>(ends[kept - 1]) : 0;
    return topic;
}
