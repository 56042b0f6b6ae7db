/*
 * Adds the text commands to the Edit and Format menus and carries them out on the text pane in
 * use. Each command asks CurrentEditor for its pane and does nothing when there is none or it is
 * read-only. Formatting acts on the pane directly, while a new jump is made in the pane and then
 * handed to the project as an edit. Following a jump goes the other way: a pane's signal comes up
 * through the page editor, and FollowJump turns the context string into a page and a pane to
 * focus.
 */
#include "TopicActions.h"

#include "InsertJumpDialog.h"
#include "MainWindow.h"
#include "PageEditor.h"
#include "TopicEditor.h"
#include "authoring/JumpTargets.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"
#include "platform/ui/UiService.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTextCharFormat>

// The window owns this object, while the title and the editor are held by reference and so must
// outlive its last use of them.
TopicActions::TopicActions(MainWindow& window, OpenTitle& title, PageEditor& editor, QMenu& editMenu, QMenu& formatMenu)
    : QObject(&window), m_window(window), m_title(title), m_editor(editor)
{
    editMenu.addSeparator();
    QAction* jump = editMenu.addAction("Insert &Jump...", this, &TopicActions::InsertJump);
    jump->setObjectName("actInsertJump");
    jump->setShortcut(QKeySequence("Ctrl+K"));
    jump->setStatusTip("Makes the selected text a jump to a page or topic");

    QAction* italic = formatMenu.addAction("&Italic", this, &TopicActions::ToggleItalic);
    italic->setObjectName("actItalic");
    italic->setShortcut(QKeySequence("Ctrl+I"));
    QAction* underline = formatMenu.addAction("&Underline", this, &TopicActions::ToggleUnderline);
    underline->setObjectName("actUnderline");
    underline->setShortcut(QKeySequence("Ctrl+U"));
    formatMenu.addSeparator();
    const struct {
        const char* Name;
        const char* Text;
        const char* Keys;
        Qt::Alignment Alignment;
    } alignments[] = {
        {"actAlignLeft", "Align &Left", "Ctrl+L", Qt::AlignLeft},
        {"actAlignCentre", "C&entre", "Ctrl+E", Qt::AlignHCenter},
        {"actAlignRight", "Align &Right", "Ctrl+R", Qt::AlignRight},
        {"actJustify", "&Justify", "Ctrl+J", Qt::AlignJustify},
    };
    for (const auto& a : alignments) {
        // Copied out of the table because the action fires long after the constructor's local
        // array is gone.
        const Qt::Alignment alignment = a.Alignment;
        QAction* action = formatMenu.addAction(a.Text, this, [this, alignment] {
            if (TopicEditor* pane = CurrentEditor(); pane && !pane->isReadOnly())
                pane->setAlignment(alignment);
        });
        action->setObjectName(a.Name);
        action->setShortcut(QKeySequence(a.Keys));
    }
    formatMenu.addSeparator();
    QAction* font = formatMenu.addAction("&Font...", this, &TopicActions::ChooseFont);
    font->setObjectName("actFont");
    QAction* colour = formatMenu.addAction("&Colour...", this, &TopicActions::ChooseColour);
    colour->setObjectName("actColour");

    // m_last changes when a text pane gains the focus and at no other time, so it survives the
    // focus moving to a dialog or another control and the command still finds its pane.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (auto* pane = qobject_cast<TopicEditor*>(now))
            m_last = pane;
    });
    connect(&m_editor, &PageEditor::JumpFollowed, this, &TopicActions::FollowJump);
}

TopicEditor* TopicActions::CurrentEditor() const
{
    if (auto* focused = qobject_cast<TopicEditor*>(QApplication::focusWidget()))
        return focused;
    // The QPointer turns null when the pane is destroyed, and a pane that is hidden does not count
    // either: a command must not change text the user cannot see.
    return m_last && m_last->isVisible() ? m_last.data() : nullptr;
}

void TopicActions::InsertJump()
{
    TopicEditor* pane = CurrentEditor();
    if (!pane || pane->isReadOnly())
        return;
    if (!pane->textCursor().hasSelection()) {
        MsgBox("Select the text that is to become the jump first, then choose Insert Jump.", kTitleManagerCaption,
               MsgButtons::OK, MsgIcon::Information);
        return;
    }
    const QString hot = pane->textCursor().selectedText();
    // selectedText gives a paragraph break as this separator and not as a newline, so a test for
    // "\n" would miss it.
    if (hot.contains(QChar(QChar::ParagraphSeparator))) {
        MsgBox("The text of a jump lies within one paragraph: select text inside one paragraph.", kTitleManagerCaption,
               MsgButtons::OK, MsgIcon::Information);
        return;
    }
    // What was typed before is its own edit.
    if (!m_editor.CommitTyping())
        return;
    // The dialog is opened without blocking, so this method returns while it is still up. The edit
    // is made in the accepted handler, and the dialog deletes itself once closed.
    auto* dialog = new InsertJumpDialog(ListJumpTargets(m_title.Project()), hot, &m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The pane can be destroyed while the dialog is up; a plain pointer would then dangle in both
    // handlers.
    QPointer<TopicEditor> target = pane;
    connect(dialog, &QDialog::accepted, this, [this, dialog, target] {
        if (!target)
            return;
        const QString context = dialog->ContextString();
        // The pane changes first because the project's edit takes the whole text of the topic from
        // it. When no jump was made there is nothing to store.
        if (!target->MakeJumpFromSelection(context))
            return;
        if (!ShowOutcome(m_title.Do(SetTopicText(target->TopicId(), target->TopicText(), "Insert Jump")))) {
            // Not in the project: not in the pane either.
            target->document()->undo();
        }
        // Shows the edit in the menus (the pane's text is committed already).
        m_editor.CommitTyping();
        target->setFocus();
    });
    connect(dialog, &QDialog::rejected, this, [target] {
        if (target)
            target->setFocus();
    });
    dialog->open();
}

void TopicActions::ToggleItalic()
{
    if (TopicEditor* pane = CurrentEditor(); pane && !pane->isReadOnly())
        pane->ToggleItalic();
}

void TopicActions::ToggleUnderline()
{
    if (TopicEditor* pane = CurrentEditor(); pane && !pane->isReadOnly())
        pane->ToggleUnderline();
}

void TopicActions::ChooseFont()
{
    TopicEditor* pane = CurrentEditor();
    if (!pane || pane->isReadOnly())
        return;
    // Properties the text does not set itself come from the document's default font, so the dialog
    // opens on what is seen.
    const QFont font = pane->currentCharFormat().font().resolve(pane->document()->defaultFont());
    const QStringList families = font.families();
    FontChoice current;
    current.family = (families.isEmpty() ? font.family() : families.front()).toStdString();
    // A font sized in pixels reports a point size of -1; the dialog then starts at 12.
    current.points = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
    // Weights from DemiBold up count as bold. An accepted choice is written back as Bold or
    // Normal, so DemiBold text becomes Bold even if just its size was changed.
    current.bold = font.weight() >= QFont::DemiBold;
    current.italic = font.italic();
    current.underline = font.underline();
    const std::optional<FontChoice> chosen = Ui().ChooseFont(current);
    if (!chosen)
        return;
    QTextCharFormat format;
    format.setFontFamilies({QString::fromStdString(chosen->family)});
    // The family goes into the single-name property as well as the list, so that code reading
    // either one finds the same name.
    format.setProperty(QTextFormat::FontFamily, QString::fromStdString(chosen->family));
    if (chosen->points > 0)
        format.setFontPointSize(chosen->points);
    format.setFontWeight(chosen->bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chosen->italic);
    format.setFontUnderline(chosen->underline);
    // Merging replaces the properties set above and keeps the others, such as the text colour.
    // Without a selection it applies to what is typed next.
    pane->mergeCurrentCharFormat(format);
    pane->setFocus();
}

void TopicActions::ChooseColour()
{
    TopicEditor* pane = CurrentEditor();
    if (!pane || pane->isReadOnly())
        return;
    const QColor now = pane->textColor();
    const std::optional<RgbColour> chosen = Ui().ChooseColour(RgbColour{now.red(), now.green(), now.blue()});
    if (!chosen)
        return;
    pane->setTextColor(QColor(chosen->red, chosen->green, chosen->blue));
    pane->setFocus();
}

void TopicActions::FollowJump(const QString& context)
{
    // Kept in a local to the end of the method, because target points to an entry found in this
    // list.
    const std::vector<JumpTarget> targets = ListJumpTargets(m_title.Project());
    const JumpTarget* target = FindJumpTarget(targets, context.toStdString());
    if (!target) {
        MsgBox("No page or topic has the context string " + context.toStdString() + ".", kTitleManagerCaption,
               MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    // A page id of 0 marks a topic that no page holds, so there is nothing to select.
    if (target->PageId == 0) {
        MsgBox("The topic " + target->Title + " (" + target->ContextString + ") is shown on no page.",
               kTitleManagerCaption, MsgButtons::OK, MsgIcon::Information);
        return;
    }
    // Typing is committed before the page changes, since the panes that hold it are then replaced.
    // If the commit fails, the page stays.
    if (!m_editor.CommitTyping())
        return;
    m_window.SelectPage(target->PageId);
    // Whether the selection took effect is read back from the window; if it did not, the filter is
    // cleared and the page selected a second time.
    if (m_window.CurrentPageId() != target->PageId) {
        // Hidden by the page list's filter: the filter goes.
        if (auto* filter = m_window.findChild<QLineEdit*>("txtFilter"))
            filter->clear();
        m_window.SelectPage(target->PageId);
    }
    // Looked up after SelectPage, so these are the panes of the new page. A page target gets the
    // first text pane; a topic target gets the pane with its topic id, or the first one if none
    // matches.
    QTextEdit* focus = m_editor.FirstTextPane();
    if (!target->IsPage)
        for (TopicEditor* pane : m_editor.findChildren<TopicEditor*>())
            if (pane->TopicId() == target->TopicId)
                focus = pane;
    if (focus)
        focus->setFocus();
}
