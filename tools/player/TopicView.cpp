#include "TopicView.h"

#include "platform/TextCase.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

std::string JumpTarget(std::string hidden)
{
    hidden = TrimBlanks(hidden);
    while (!hidden.empty() && (hidden[0] == '%' || hidden[0] == '*'))
        hidden.erase(0, 1);
    const std::size_t cut = hidden.find_first_of(">@");
    return TrimBlanks(hidden.substr(0, cut));
}

}  // namespace

std::vector<std::string> LoadTopicDocument(const std::string& rtf, QTextDocument& document)
{
    std::vector<std::string> targets;
    if (rtf.empty()) {
        document.clear();
        return targets;
    }
    const RtfDocument doc = ReadRtf(rtf);
    FillTextDocument(doc, document);
    for (std::size_t p = 0; p < doc.Paragraphs.size(); ++p) {
        const QTextBlock block = document.findBlockByNumber(static_cast<int>(p));
        if (!block.isValid())
            break;
        const std::vector<RtfRun>& runs = doc.Paragraphs[p].Runs;
        int offset = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const RtfRun& run = runs[r];
            if (run.Footnote >= 0 || run.Format.Hidden || run.Text.empty())
                continue;
            const int length = static_cast<int>(QString::fromStdString(run.Text).size());
            if (run.Format.Underline != RtfUnderline::None && r + 1 < runs.size() && runs[r + 1].Format.Hidden &&
                runs[r + 1].Footnote < 0) {
                const std::string target = JumpTarget(runs[r + 1].Text);
                if (!target.empty()) {
                    QTextCursor cursor(&document);
                    cursor.setPosition(block.position() + offset);
                    cursor.setPosition(block.position() + offset + length, QTextCursor::KeepAnchor);
                    QTextCharFormat link;
                    link.setAnchor(true);
                    link.setAnchorHref(QString("jump:%1").arg(targets.size()));
                    cursor.mergeCharFormat(link);
                    targets.push_back(target);
                }
            }
            offset += length;
        }
    }
    return targets;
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
