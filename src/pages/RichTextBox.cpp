/*
 * Carries RTF in and out of a text edit. SetRtf and Rtf convert the box's own document, while
 * pasting and copying RTF go through a scratch document, so that a fragment is converted and the
 * rest of the text is left alone. Qt calls the mime overrides for the clipboard and for drag and
 * drop alike; RtfOf picks the RTF out of what they are offered.
 */
#include "pages/RichTextBox.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfTextDocument.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <memory>

namespace {

// The names under which programs put RTF on the clipboard.
const char* const kRtfFormats[] = {"text/rtf", "application/rtf", "text/richtext"};

QByteArray RtfOf(const QMimeData* source)
{
    for (const char* format : kRtfFormats)
        if (source->hasFormat(format))
            return source->data(format);
    return {};
}

}  // namespace

RichTextBox::RichTextBox(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(false);
}

void RichTextBox::SetRtf(const std::string& text)
{
    LoadRtfIntoDocument(text, *document());
    // The box opens at its top, the caret before the first character.
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}

std::string RichTextBox::Rtf() const { return DocumentToRtf(*document()); }

void RichTextBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Bold)) {
        // A weight of DemiBold or more counts as bold, so the key turns it off.
        setFontWeight(fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
    } else if (event->matches(QKeySequence::Italic)) {
        setFontItalic(!fontItalic());
    } else if (event->matches(QKeySequence::Underline)) {
        setFontUnderline(!fontUnderline());
    } else {
        // The base class decides whether to accept any other key, hence the return before accept.
        QTextEdit::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool RichTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return !RtfOf(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData* source)
{
    const QByteArray rtf = RtfOf(source);
    // The format's label is not enough: data that does not look like RTF is pasted by the base
    // class.
    if (rtf.isEmpty() || !LooksLikeRtf(rtf.toStdString())) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextDocument pasted;
    // Without this the scratch document would start from the application's font rather than the
    // box's.
    pasted.setDefaultFont(document()->defaultFont());
    LoadRtfIntoDocument(rtf.toStdString(), pasted);
    textCursor().insertFragment(QTextDocumentFragment(&pasted));
    ensureCursorVisible();
}

QMimeData* RichTextBox::createMimeDataFromSelection() const
{
    // The text edit's own data lists a fixed set of formats; its contents
    // are copied into plain mime data that can carry RTF beside them.
    std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
    // The caller owns the returned object; the base class's one is freed on return.
    auto* mime = new QMimeData;
    for (const QString& format : own->formats())
        mime->setData(format, own->data(format));
    QTextDocument selection;
    selection.setDefaultFont(document()->defaultFont());
    QTextCursor(&selection).insertFragment(textCursor().selection());
    mime->setData("text/rtf", QByteArray::fromStdString(DocumentToRtf(selection)));
    return mime;
}
