/*
 * Turns a topic's RTF into a text document with clickable jumps, and rescales its text. Loading
 * fills the document, then walks the parsed runs again beside the document's blocks to find where
 * each jump's text lies. The caller's seq carries the jump numbering from one call to the next, so
 * a topic's regions must be loaded in the order in which their jumps were numbered. Zooming works
 * on a loaded document and stores the original sizes in it, so each zoom starts from those and not
 * from the last result.
 */
#include "TopicView.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfTextDocument.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace {

// Hidden and footnote runs are never hot, even when underlined, and underline styles other than
// single and double do not count.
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
    // Paragraph p is matched with block p, so this relies on FillTextDocument making one block for
    // each paragraph. The state below starts anew in each paragraph, so a jump cannot reach across
    // two.
    for (std::size_t p = 0; p < doc.Paragraphs.size(); ++p) {
        const QTextBlock block = document.findBlockByNumber(static_cast<int>(p));
        if (!block.isValid())
            break;
        const RtfParagraph& paragraph = doc.Paragraphs[p];
        int offset = 0;     // in the block, of the text shown so far
        int hotStart = -1;  // where the hot text before this run began
        std::string hot;
        for (const RtfRun& run : paragraph.Runs) {
            // A footnote between the underlined and the hidden text breaks the jump.
            if (run.Footnote >= 0) {
                hot.clear();
                hotStart = -1;
                continue;
            }
            if (paragraph.FormatOf(run).Hidden) {
                if (!hot.empty()) {
                    // The number is used up even when targets lacks it. With targets 1 and 3, the
                    // second jump stays ordinary underlined text and the third still becomes
                    // "jump:3".
                    ++seq;
                    if (targets.count(seq)) {
                        QTextCursor cursor(&document);
                        // With "See " plain and "Prices" underlined before the hidden text,
                        // hotStart is 4 and offset is 10, so the link covers just "Prices".
                        cursor.setPosition(block.position() + hotStart);
                        cursor.setPosition(block.position() + offset, QTextCursor::KeepAnchor);
                        QTextCharFormat link;
                        link.setAnchor(true);
                        link.setAnchorHref(QString("jump:%1").arg(seq));
                        // A jump shows as one, in the desktop's link colour, whatever colour its text had.
                        link.setForeground(QGuiApplication::palette().color(QPalette::Link));
                        cursor.mergeCharFormat(link);
                    }
                    // Cleared so that a second hidden run straight after this one does not count
                    // as another jump.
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
            // Cursor positions count UTF-16 units, not UTF-8 bytes: "é" is two bytes in the run
            // but moves the offset by one. Hidden and footnote runs never get here and add
            // nothing.
            offset += static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).size());
        }
    }
}

void ZoomTopicDocument(QTextDocument& document, double factor)
{
    // Each format keeps the size it was loaded with in a property of its own.
    constexpr int kLoadedSize = QTextFormat::UserProperty + 1;
    // The first call records the default size before changing it; later calls find the record and
    // scale from that.
    QVariant loadedDefault = document.property("loadedFontSize");
    if (!loadedDefault.isValid()) {
        loadedDefault = document.defaultFont().pointSizeF();
        document.setProperty("loadedFontSize", loadedDefault);
    }
    const double base = loadedDefault.toDouble();
    // A font sized in pixels reports a point size of -1 and is left alone.
    if (base > 0) {
        QFont font = document.defaultFont();
        font.setPointSizeF(base * factor);
        document.setDefaultFont(font);
    }
    // Text loaded at 10 points shows at 15 for factor 1.5 and then at 12.5 for 1.25, since the
    // factor applies to the recorded size. A format without a size of its own records 0 and simply
    // follows the default font.
    auto scaled = [&](QTextCharFormat format) {
        if (!format.hasProperty(kLoadedSize))
            format.setProperty(kLoadedSize, format.fontPointSize() > 0 ? format.fontPointSize() : 0.0);
        const double loaded = format.doubleProperty(kLoadedSize);
        if (loaded > 0)
            format.setFontPointSize(loaded * factor);
        return format;
    };
    // Changing a format can join fragments: the pieces are taken first.
    struct Piece {
        int position, length;
        QTextCharFormat format;
        bool block;
    };
    std::vector<Piece> pieces;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's own character format is kept as a piece of length 0, so that empty paragraphs
        // are scaled too.
        pieces.push_back({block.position(), 0, block.charFormat(), true});
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment fragment = it.fragment(); fragment.isValid())
                pieces.push_back({fragment.position(), fragment.length(), fragment.charFormat(), false});
    }
    QTextCursor cursor(&document);
    // One edit block makes the whole zoom a single change to the document. Only formats change, so
    // the positions collected above stay right throughout.
    cursor.beginEditBlock();
    for (const Piece& piece : pieces) {
        cursor.setPosition(piece.position);
        if (piece.block) {
            cursor.setBlockCharFormat(scaled(piece.format));
            continue;
        }
        cursor.setPosition(piece.position + piece.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(scaled(piece.format));
    }
    cursor.endEditBlock();
}
