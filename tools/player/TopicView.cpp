#include "TopicView.h"

#include "platform/TextCase.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool IsHot(const RtfParagraph& paragraph, const RtfRun& run)
{
    const RtfCharFormat& format = paragraph.FormatOf(run);
    return run.Footnote < 0 && !format.Hidden &&
           (format.Underline == RtfUnderline::Single || format.Underline == RtfUnderline::Double);
}

}  // namespace

void LoadTopicDocument(const std::string& rtf, const std::map<int, std::string>& targets, int& seq, QTextDocument& document)
{
    if (rtf.empty()) {
        document.clear();
        return;
    }
    const RtfDocument doc = ReadRtf(rtf);
    FillTextDocument(doc, document);
    for (std::size_t p = 0; p < doc.Paragraphs.size(); ++p) {
        const QTextBlock block = document.findBlockByNumber(static_cast<int>(p));
        if (!block.isValid())
            break;
        const RtfParagraph& paragraph = doc.Paragraphs[p];
        int offset = 0;     // in the block, of the text shown so far
        int hotStart = -1;  // where the hot text before this run began
        std::string hot;
        for (const RtfRun& run : paragraph.Runs) {
            if (run.Footnote >= 0) {
                hot.clear();
                hotStart = -1;
                continue;
            }
            if (paragraph.FormatOf(run).Hidden) {
                if (!hot.empty()) {
                    ++seq;
                    if (targets.count(seq)) {
                        QTextCursor cursor(&document);
                        cursor.setPosition(block.position() + hotStart);
                        cursor.setPosition(block.position() + offset, QTextCursor::KeepAnchor);
                        QTextCharFormat link;
                        link.setAnchor(true);
                        link.setAnchorHref(QString("jump:%1").arg(seq));
                        cursor.mergeCharFormat(link);
                    }
                    hot.clear();
                    hotStart = -1;
                }
                continue;
            }
            const std::string_view text = paragraph.TextOf(run);
            if (IsHot(paragraph, run)) {
                if (hot.empty())
                    hotStart = offset;
                hot += text;
            } else {
                hot.clear();
                hotStart = -1;
            }
            offset += static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).size());
        }
    }
}

std::string EmbeddedPictureName(const std::string& embeddedWindow)
{
    std::string s = TrimBlanks(embeddedWindow);
    if (!s.empty() && s.front() == '{')
        s.erase(0, 1);
    if (!s.empty() && s.back() == '}')
        s.pop_back();
    const std::size_t comma = s.find_last_of(',');
    std::string name = TrimBlanks(comma == std::string::npos ? s : s.substr(comma + 1));
    while (!name.empty() && name[0] == '!')
        name = TrimBlanks(name.substr(1));
    // A bare string without the window's parts names no picture unless it is one.
    if (comma == std::string::npos && name.find('.') == std::string::npos)
        return "";
    return name;
}
