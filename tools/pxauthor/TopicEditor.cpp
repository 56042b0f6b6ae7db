/*
 * Edits the text of one topic, loaded from RTF and given back as RTF, with jumps kept as
 * properties of the characters. Each change of text marks anew the jumps whose target the project
 * lacks, and each move of the cursor corrects the format that typed text will take. m_adjusting is
 * set while the class changes the document or format itself, so that its own signal handlers stand
 * aside. Following a jump ends in the JumpFollowed signal; the pane does not change pages itself.
 * Pasted RTF and HTML go through the RTF conversion before they reach the document.
 */
#include "TopicEditor.h"

#include "authoring/JumpTargets.h"
#include "authoring/OpenTitle.h"
#include "rtf/RtfReader.h"
#include "rtf/RtfTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QToolTip>

#include <map>

namespace {

// On a mark of a jump that leads nowhere: its target.
constexpr int kMarkedTargetProperty = QTextFormat::UserProperty + 0x4D54;

// The MIME types word processors offer RTF under.
const char* const kRtfTypes[] = {"text/rtf", "application/rtf", "text/richtext"};

// The order of the list is the order of preference. The first type on offer decides, even if its
// data is empty; with none on offer the result is empty.
QByteArray RtfOf(const QMimeData* source)
{
    for (const char* type : kRtfTypes)
        if (source->hasFormat(type))
            return source->data(type);
    return {};
}

// The format of the character at position (not the one before it).
QTextCharFormat FormatOfCharacter(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // The range is half open: a fragment at 10 of length 4 holds the characters 10 to 13, and
        // 14 belongs to the next one.
        if (f.isValid() && position >= f.position() && position < f.position() + f.length())
            return f.charFormat();
    }
    // The end of a paragraph and an empty paragraph have no fragment there, so the caller gets a
    // plain format without a jump.
    return {};
}

}  // namespace

TopicEditor::TopicEditor(OpenTitle& title, std::int32_t topicId, QWidget* parent)
    : QTextEdit(parent), m_title(title), m_topicId(topicId)
{
    setAcceptRichText(true);
    // Without tracking, moves arrive only while a button is held, and the hand cursor over a jump
    // would not appear.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TopicEditor::UpdateTypingFormat);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_adjusting)
            MarkJumps();
    });
}

void TopicEditor::SetTopicText(const std::string& rtf)
{
    // Keeps the change signals of the load from marking a half-filled document. The flag has to be
    // off again before UpdateTypingFormat, which returns at once while it is set.
    m_adjusting = true;
    m_known.clear();
    LoadRtfIntoDocument(rtf, *document(), RtfBridgeOptions{true});
    m_adjusting = false;
    MarkBrokenJumps();
    UpdateTypingFormat();
}

std::string TopicEditor::TopicText() const
{
    return DocumentToRtf(*document());
}

int TopicEditor::CharacterAt(const QPoint& viewportPoint) const
{
    // Hit testing wants document coordinates: a point at y 20 in a pane scrolled down by 300 is
    // tested at 320. ExactHit gives -1 beside the text instead of the nearest character.
    const QPoint contents = viewportPoint + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return document()->documentLayout()->hitTest(contents, Qt::ExactHit);
}

QString TopicEditor::JumpAt(const QPoint& viewportPoint) const
{
    const int position = CharacterAt(viewportPoint);
    return position < 0 ? QString() : JumpTargetOf(FormatOfCharacter(*document(), position));
}

QString TopicEditor::JumpAtCursor() const
{
    const QTextCursor cursor = textCursor();
    // The character after the cursor is asked first, then the one before, so the cursor counts as
    // on a jump at both of its ends. Between two adjoining jumps the second one wins.
    const QString after = JumpTargetOf(FormatOfCharacter(*document(), cursor.position()));
    return after.isEmpty() && cursor.position() > 0 ? JumpTargetOf(FormatOfCharacter(*document(), cursor.position() - 1))
                                                    : after;
}

QString TopicEditor::ToolTipAt(const QPoint& viewportPoint) const
{
    const QString target = JumpAt(viewportPoint);
    if (target.isEmpty())
        return {};
    if (!TargetExists(target))
        return QString("No page or topic has the context string %1").arg(target);
    return QString("Jump to %1 (Ctrl+click to follow)").arg(target);
}

bool TopicEditor::TargetExists(const QString& context) const
{
    // Answers are cached under the upper-case name, so "Intro" and "INTRO" share one entry and a
    // project lookup is made once for both. An answer stands until the cache is cleared, and a
    // title that is not open yields false without its project being asked.
    const QString key = context.toUpper();
    auto known = m_known.find(key);
    if (known == m_known.end())
        known = m_known.emplace(key, m_title.IsOpen() && JumpTargetExists(m_title.Project(), context.toStdString())).first;
    return known->second;
}

void TopicEditor::MarkBrokenJumps()
{
    // Dropping the cache is what sets this apart from MarkJumps: it is the call to make when pages
    // or topics in the project have changed, as MarkJumps alone would repeat the old answers.
    m_known.clear();
    MarkJumps();
}

void TopicEditor::MarkJumps()
{
    // The marks are extra selections, which lie over the text and are not part of it. They
    // therefore stay out of TopicText and the undo history, and each run replaces the whole set.
    QList<ExtraSelection> marks;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QString target = f.isValid() ? JumpTargetOf(f.charFormat()) : QString();
            if (target.isEmpty())
                continue;
            if (TargetExists(target))
                continue;
            ExtraSelection mark;
            mark.cursor = QTextCursor(document());
            // The first call sets both ends of the selection and the second moves one of them: a
            // fragment at 10 of length 4 is selected from 10 to 14.
            mark.cursor.setPosition(f.position());
            mark.cursor.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            mark.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            mark.format.setUnderlineColor(Qt::red);
            // A mark is drawn only with a text colour of its own: the text's.
            const QTextCharFormat own = f.charFormat();
            mark.format.setForeground(own.hasProperty(QTextFormat::ForegroundBrush) ? own.foreground()
                                                                                     : palette().brush(QPalette::Text));
            mark.format.setProperty(kMarkedTargetProperty, target);
            marks.push_back(mark);
        }
    setExtraSelections(marks);
}

QStringList TopicEditor::BrokenJumps() const
{
    // Reads the marks of the last MarkJumps run, not the document. A jump split into fragments,
    // say by one italic word, has several marks in a row with one target, and these count once: A,
    // A, B, A gives A, B, A.
    QStringList targets;
    for (const ExtraSelection& mark : extraSelections()) {
        const QString target = mark.format.stringProperty(kMarkedTargetProperty);
        if (mark.format.underlineStyle() == QTextCharFormat::WaveUnderline && (targets.isEmpty() || targets.back() != target))
            targets << target;
    }
    return targets;
}

bool TopicEditor::MakeJumpFromSelection(const QString& context)
{
    QTextCursor cursor = textCursor();
    if (!MakeJump(cursor, context))
        return false;
    // The changed cursor is a copy, so it has to be set back for the pane to show it.
    setTextCursor(cursor);
    MarkJumps();
    return true;
}

void TopicEditor::ToggleItalic()
{
    setFontItalic(!fontItalic());
}

void TopicEditor::ToggleUnderline()
{
    setFontUnderline(!fontUnderline());
}

// Typed text never carries the hidden text of the character before it, and
// text typed at the end of a jump's hot text is not part of the jump.
void TopicEditor::UpdateTypingFormat()
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || m_adjusting)
        return;
    // At a cursor without a selection this is the format of the character before it, which typed
    // text would take over.
    const QTextCharFormat before = cursor.charFormat();
    if (!before.hasProperty(kHiddenSerialProperty) && !before.hasProperty(kJumpProperty))
        return;
    const bool atBlockStart = cursor.atBlockStart();
    const QTextCharFormat after = cursor.atBlockEnd() ? QTextCharFormat() : FormatOfCharacter(*document(), cursor.position());
    // The jump ends here unless the next character carries the same jump number. With jump 3 on
    // characters 10 to 13, the cursor at 12 has 3 on both sides and typing extends the jump; at 14
    // the next character gives 0 and typing falls outside it.
    const bool endOfJump = atBlockStart || !before.hasProperty(kJumpProperty)
                           || after.intProperty(kJumpProperty) != before.intProperty(kJumpProperty);
    m_adjusting = true;
    setCurrentCharFormat(TypingFormat(before, endOfJump));
    m_adjusting = false;
}

bool TopicEditor::event(QEvent* event)
{
    // The text edit would take some of these keys for its own line editing
    // on some desktops (Ctrl+K and Ctrl+U delete to the end and the start of
    // the line, Ctrl+E moves to its end); here they are the window's Insert
    // Jump, Italic, Underline and alignments.
    if (event->type() == QEvent::ShortcutOverride) {
        // Leaving the override event ignored lets the key go on to the window's shortcuts. The
        // comparison is exact, so Ctrl+Shift+K still goes to the text edit.
        const QKeyCombination combination = static_cast<QKeyEvent*>(event)->keyCombination();
        for (const Qt::Key key : {Qt::Key_K, Qt::Key_U, Qt::Key_I, Qt::Key_L, Qt::Key_E, Qt::Key_R, Qt::Key_J})
            if (combination == QKeyCombination(Qt::ControlModifier, key)) {
                event->ignore();
                return false;
            }
    }
    return QTextEdit::event(event);
}

void TopicEditor::keyPressEvent(QKeyEvent* event)
{
    // Repeated here because the format at the cursor can change without the cursor moving, and it
    // has to be right before the base class inserts the character.
    UpdateTypingFormat();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ControlModifier)) {
        // Away from a jump Ctrl+Enter falls through to the text edit's own handling.
        const QString target = JumpAtCursor();
        if (!target.isEmpty()) {
            Follow(target);
            event->accept();
            return;
        }
    }
    if (event->matches(QKeySequence::Italic)) {
        ToggleItalic();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Underline)) {
        ToggleUnderline();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

// The queued call has this pane as its context, so it is dropped if the pane is destroyed first.
// The target is captured by value, as the caller's string is gone by then.
void TopicEditor::Follow(const QString& target)
{
    // Once this event is done: following shows another page, whose panes
    // replace this one.
    QMetaObject::invokeMethod(this, [this, target] { emit JumpFollowed(target); }, Qt::QueuedConnection);
}

void TopicEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        const QString target = JumpAt(event->position().toPoint());
        if (!target.isEmpty()) {
            // The base class is not called, so the cursor and selection stay where they were. A
            // Ctrl+click beside a jump is an ordinary click.
            event->accept();
            Follow(target);
            return;
        }
    }
    QTextEdit::mousePressEvent(event);
}

void TopicEditor::mouseMoveEvent(QMouseEvent* event)
{
    const bool overJump = (event->modifiers() & Qt::ControlModifier) && !JumpAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overJump ? Qt::PointingHandCursor : Qt::IBeamCursor);
    QTextEdit::mouseMoveEvent(event);
}

bool TopicEditor::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos());
        // Hides a tip left from a jump the mouse has since moved off.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QTextEdit::viewportEvent(event);
}

bool TopicEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return !RtfOf(source).isEmpty() || source->hasHtml() || source->hasText();
}

void TopicEditor::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly())
        return;
    // Whatever comes in goes through our RTF model, so that it holds only what
    // the player shows (tables become their cells' paragraphs, pictures and
    // unknown styles go).
    QTextDocument pasted;
    pasted.setDefaultFont(document()->defaultFont());
    const QByteArray rtf = RtfOf(source);
    // Data offered as RTF that does not look like it falls through to the HTML or plain text of
    // the same source.
    if (!rtf.isEmpty() && LooksLikeRtf(std::string_view(rtf.constData(), static_cast<std::size_t>(rtf.size())))) {
        LoadRtfIntoDocument(rtf.toStdString(), pasted, RtfBridgeOptions{true});
    } else if (source->hasHtml()) {
        QTextDocument html;
        html.setDefaultFont(document()->defaultFont());
        html.setHtml(source->html());
        // The HTML is read into a document of its own first and then rebuilt from the model, so
        // what the model does not hold is left behind.
        FillTextDocument(DocumentFromTextDocument(html), pasted, RtfBridgeOptions{true});
    } else if (source->hasText()) {
        // Plain text needs no conversion and takes the typing format at the cursor.
        insertPlainText(source->text());
        return;
    } else {
        return;
    }
    QTextCursor cursor = textCursor();
    // Replaces the selection, if there is one, and is undone in a single step.
    cursor.insertFragment(QTextDocumentFragment(&pasted));
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* TopicEditor::createMimeDataFromSelection() const
{
    // Plain text, and RTF as word processors (and this editor) read it; the
    // text edit's own HTML would lose the jumps.
    auto* mime = new QMimeData;
    const QTextDocumentFragment selection = textCursor().selection();
    QString plain = selection.toPlainText();
    mime->setText(plain);
    QTextDocument copy;
    copy.setDefaultFont(document()->defaultFont());
    // The RTF writer takes a whole document, so the selection is copied into a temporary one,
    // formats and jump properties included.
    QTextCursor(&copy).insertFragment(selection);
    mime->setData("text/rtf", QByteArray::fromStdString(DocumentToRtf(copy)));
    return mime;
}
