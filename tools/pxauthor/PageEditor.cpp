/*
 * Composes a page's panes as child widgets of one area and writes typed text back to the title.
 * ShowPage commits pending typing, deletes the old panes and builds new ones from the project.
 * Typing marks a text pane changed and restarts the idle timer; the timer, a loss of focus or a
 * page change then leads to CommitTyping. While m_rebuilding is set, text and focus changes are
 * the editor's own and must not count as typing. m_placed holds every pane's widget, m_textPanes
 * the editable ones among them, and the two are filled and cleared together.
 */
#include "PageEditor.h"

#include "PicturePane.h"
#include "ProjectPage.h"
#include "TopicEditor.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"
#include "authoring/PictureEdit.h"
#include "compiled/Pictures.h"
#include "pagelayout/PageLayout.h"
#include "platform/FileOps.h"
#include "platform/PathHelpers.h"
#include "platform/ui/UiService.h"
#include "rtf/RtfTextDocument.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>

namespace {

// The widget a text pane is edited in, holding the topic's text (RTF).
TopicEditor* MakeTextPaneWidget(OpenTitle& title, std::int32_t topicId, QWidget* parent, const std::string& rtf,
                                bool writable)
{
    auto* edit = new TopicEditor(title, topicId, parent);
    edit->SetTopicText(rtf);
    edit->setReadOnly(!writable);
    return edit;
}

// The text of a text pane's widget, as the topic's RTF.
std::string TextPaneRtf(const QTextEdit& edit) { return DocumentToRtf(*edit.document()); }

// The leading paragraphs that the player keeps above the scrolling text,
// shown on the pane's non-scrolling colour. Only the view changes: the
// background is not part of what the pane's text is written as.
void MarkNonScrollingRegion(QTextDocument& document, const QColor& color)
{
    QTextCursor cursor(&document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Stops at the first paragraph without the property, so with kept, kept, plain, kept only
        // the first two are coloured.
        if (!block.blockFormat().property(kKeepNextBlockProperty).toBool())
            break;
        QTextBlockFormat format;
        format.setBackground(color);
        cursor.setPosition(block.position());
        // Merging changes the background alone; setting the format would wipe the paragraph's
        // alignment, indents and the keep property itself.
        cursor.mergeBlockFormat(format);
    }
}

// The picture of a media pane, or why there is none.
QImage LoadPicture(const std::string& path, QString& note)
{
    // Each path that gives a null image also sets the note, so the pane has something to say in
    // the picture's place. The note is left untouched when the picture loads.
    if (path.empty()) {
        note = "No picture";
        return {};
    }
    const QString name = QString::fromStdString(FileNamePart(path));
    std::string bytes;
    try {
        if (!FileExists(path)) {
            note = "The picture " + name + " is not in the title's folder";
            return {};
        }
        bytes = ReadFileBytes(path);
    } catch (const std::exception& e) {
        note = "The picture " + name + " cannot be read: " + QString::fromStdString(e.what());
        return {};
    }
    const PictureCheck check = CheckPicture(bytes);
    // Pictures over the limits are turned away before decoding. Other faults go on to QImage,
    // which decides whether the picture can be shown.
    if (check.fault == PictureFault::TooManyBytes || check.fault == PictureFault::TooManyPixels) {
        note = "The picture " + name + " " + QString::fromStdString(PictureFaultText(check, bytes.size()));
        return {};
    }
    QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    if (image.isNull())
        note = "The picture " + name + " cannot be shown";
    return image;
}

}  // namespace

PageEditor::PageEditor(OpenTitle& title, QWidget* parent) : QWidget(parent), m_title(title)
{
    setObjectName("pageEditor");
    m_heading = new QLabel(this);
    m_heading->setObjectName("lblPage");
    QFont font = m_heading->font();
    font.setBold(true);
    m_heading->setFont(font);
    m_area = new QWidget(this);
    m_area->setObjectName("picPage");
    m_area->setAccessibleName("Page");
    m_area->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_area, 1);
    // Each start() begins the second afresh, so the timeout comes 1000 ms after the last change
    // and not in the midst of steady typing.
    m_idle.setSingleShot(true);
    m_idle.setInterval(1000);
    connect(&m_idle, &QTimer::timeout, this, [this] { CommitTyping(); });
}

std::string PageEditor::TitleFolder() const
{
    const std::string folder = DirectoryPart(m_title.TitleFile());
    // "C:\Titles" gets a closing backslash and "C:\" is kept as it is. An empty folder stays
    // empty, because a lone backslash would mean the root of the drive.
    return folder.empty() || folder.back() == '\\' ? folder : folder + "\\";
}

void PageEditor::ClearPanes()
{
    // For text and picture panes the Edit and Picture pointers are the same widget as Frame, so
    // deleting Frame is enough. Both lists must be emptied afterwards, as their pointers no longer
    // lead anywhere.
    for (const PlacedPane& pane : m_placed)
        delete pane.Frame;
    m_placed.clear();
    m_textPanes.clear();
}

void PageEditor::ShowPage(std::int32_t pageId)
{
    // Must come before ClearPanes, which deletes the widgets that hold the typed text. The result
    // is not needed here: refused text has gone to the clipboard by then.
    CommitTyping();
    // Set before the focus is moved, so that the FocusOut this causes does not start another
    // commit.
    m_rebuilding = true;
    // The focus leaves the panes before they go, so that Qt does not hand it on to another pane.
    QWidget* focused = QApplication::focusWidget();
    if (focused && m_area->isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
    ClearPanes();
    m_heading->clear();
    const ProjectPage page = ReadProjectPage(m_title.Project(), pageId, TitleFolder());
    m_pageId = page.PageId;
    // Kept so that PlacePanes can lay the page out again on a resize without reading the project.
    m_plan = page.Plan;
    m_heading->setText(QString::fromStdString(page.Title));
    m_heading->setToolTip(page.Problems.empty() ? QString() : QString::fromStdString(page.Problems.front()));
    const bool writable = !m_title.ReadOnly();
    // This pass gives each pane's number and colours; the positions are set by PlacePanes once all
    // the widgets exist.
    for (const ComposedPane& composed : ComposePage(m_plan, m_area->size())) {
        const ProjectPane* row = nullptr;
        for (const ProjectPane& pane : page.Panes)
            if (pane.Number == composed.number)
                row = &pane;
        if (!row)
            continue;
        const QString name = QString::fromStdString(row->Name);
        // Type 2 becomes a picture pane, and type 1 with a topic a text editor. The rest, a type 1
        // pane with topic 0 included, get a label with the pane's name.
        if (row->PaneType == 2) {
            QString note;
            QImage image = LoadPicture(row->Picture, note);
            auto* picture = new PicturePane(row->PageIndex, std::move(image), note, composed.srColor, writable, m_area);
            picture->setAccessibleName(name.isEmpty() ? QString("Picture pane %1").arg(row->PageIndex) : name);
            picture->setProperty("picture", QString::fromStdString(row->Picture));
            // Copied because row points into page, which is gone when this function returns, while
            // the connection lives on.
            const int index = row->PageIndex;
            connect(picture, &PicturePane::ChangeRequested, this, [this, index] { ChangePicture(index); });
            m_placed.push_back({composed.number, row->PageIndex, picture, picture});
        } else if (row->PaneType == 1 && row->TopicId != 0) {
            TopicEditor* edit = MakeTextPaneWidget(m_title, row->TopicId, m_area, row->TopicText, writable);
            connect(edit, &TopicEditor::JumpFollowed, this, &PageEditor::JumpFollowed);
            edit->setObjectName(QString("txtPane%1").arg(row->PageIndex));
            edit->setAccessibleName(name.isEmpty() ? QString("Text pane %1").arg(row->PageIndex) : name);
            edit->setFrameShape(QFrame::NoFrame);
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, composed.srColor);
            edit->setPalette(palette);
            // The text is loaded and coloured before textChanged is connected below, so neither
            // step marks the pane as changed.
            MarkNonScrollingRegion(*edit->document(), composed.nsrColor);
            // Loading is no step the author can undo.
            edit->document()->clearUndoRedoStacks();
            edit->moveCursor(QTextCursor::Start);
            // The slot keeps an index and not a pointer, since the push_back calls for later panes
            // can move the vector's elements.
            const std::size_t index = m_textPanes.size();
            connect(edit, &QTextEdit::textChanged, this, [this, index] {
                if (m_rebuilding || index >= m_textPanes.size())
                    return;
                m_textPanes[index].Changed = true;
                m_idle.start();
            });
            // The filter lets the editor see this pane's FocusOut, which commits what was typed.
            edit->installEventFilter(this);
            m_textPanes.push_back({edit, row->TopicId, false});
            m_placed.push_back({composed.number, row->PageIndex, edit, nullptr});
        } else {
            auto* label = new QLabel("Pane: " + name, m_area);
            label->setObjectName(QString("lblPane%1").arg(row->PageIndex));
            label->setFrameShape(QFrame::StyledPanel);
            label->setAlignment(Qt::AlignCenter);
            m_placed.push_back({composed.number, row->PageIndex, label, nullptr});
        }
    }
    PlacePanes();
    // Widgets added to a parent that is already visible stay hidden until shown. Placing them
    // first avoids a moment at their default positions.
    for (const PlacedPane& pane : m_placed)
        pane.Frame->show();
    m_rebuilding = false;
    emit PageShown();
}

void PageEditor::PlacePanes()
{
    // Composed anew from the plan for the area's present size. The widgets are matched by pane
    // number, so the order of the two lists does not matter.
    const std::vector<ComposedPane> composed = ComposePage(m_plan, m_area->size());
    for (const PlacedPane& pane : m_placed)
        for (const ComposedPane& c : composed)
            if (c.number == pane.Number)
                pane.Frame->setGeometry(c.place);
}

// Makes one edit for each changed pane and goes on after a refusal, so one refused pane does not
// hold back the others. With nothing changed it returns true.
bool PageEditor::CommitTyping()
{
    m_idle.stop();
    bool ok = true;
    for (TextPane& pane : m_textPanes) {
        if (!pane.Changed)
            continue;
        // Cleared before the edit, because a refusal's message can take the focus and bring the
        // event filter back here; a pane still marked would then be committed a second time.
        pane.Changed = false;
        const std::string typed = TextPaneRtf(*pane.Edit);
        const Outcome done = m_title.Do(SetTopicText(pane.TopicId, typed));
        if (done.Ok())
            continue;
        ok = false;
        KeepRefusedTyping(pane, typed, done);
    }
    if (ok)
        emit Edited();
    return ok;
}

// A refused commit (a full disk, a title that went away) leaves the pane
// showing what the title holds, as for any refused edit; the words typed go
// on the clipboard rather than being lost, and the message says so.
void PageEditor::KeepRefusedTyping(TextPane& pane, const std::string& typed, const Outcome& refusal)
{
    // The clipboard takes ownership of the data. Both forms are offered, so a paste keeps the
    // formatting where RTF is understood and still works as plain text elsewhere.
    auto* kept = new QMimeData;
    kept->setData("text/rtf", QByteArray::fromStdString(typed));
    kept->setText(pane.Edit->toPlainText());
    QGuiApplication::clipboard()->setMimeData(kept);
    std::string stored;
    // Finds the topic among the rows of the page shown. If no row has it, stored stays empty and
    // the pane is blanked.
    for (const PaneEntry& row : m_title.Panes(m_pageId))
        if (row.TopicId == pane.TopicId)
            stored = row.TopicText;
    // Putting the stored text back fires textChanged; without the flag the pane would be marked
    // changed again and the timer restarted.
    m_rebuilding = true;
    if (auto* editor = qobject_cast<TopicEditor*>(pane.Edit))
        editor->SetTopicText(stored);
    pane.Edit->document()->clearUndoRedoStacks();
    m_rebuilding = false;
    if (!refusal.Failure())
        return;
    MessageRequest message = *refusal.Failure();
    message.text += "\n\nThe text typed in the pane is not in the title. It is on the clipboard: paste it back once the "
                    "edit can be made.";
    ShowMessage(message);
}

// m_placed is in the order of composition, so all of it is searched for the lowest index: text
// panes at 3, 1 and 2 replace 3 by 1 and then keep 1. Returns null on a page without a text pane.
QTextEdit* PageEditor::FirstTextPane() const
{
    // The first in Page Index order, as the panes stand in the project.
    const TextPane* first = nullptr;
    int firstIndex = 0;
    for (const PlacedPane& placed : m_placed)
        for (const TextPane& pane : m_textPanes)
            if (pane.Edit == placed.Frame && (!first || placed.PageIndex < firstIndex)) {
                first = &pane;
                firstIndex = placed.PageIndex;
            }
    return first ? first->Edit : nullptr;
}

void PageEditor::ToggleBold()
{
    for (const TextPane& pane : m_textPanes) {
        if (!pane.Edit->hasFocus() || pane.Edit->isReadOnly())
            continue;
        QTextCharFormat format;
        // Any weight above Normal, demi-bold included, is turned back to Normal. With a selection
        // the change covers the selected text, otherwise what is typed next.
        format.setFontWeight(pane.Edit->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
        pane.Edit->mergeCurrentCharFormat(format);
    }
}

bool PageEditor::HasPicturePane() const
{
    for (const PlacedPane& pane : m_placed)
        if (pane.Picture)
            return true;
    return false;
}

bool PageEditor::ChangePicture(int pageIndex)
{
    // ShowPage rebuilds the panes after the edit, so typing is committed first, and a refused
    // commit ends the command before the dialog opens.
    if (!CommitTyping() || m_title.ReadOnly() || m_pageId == 0)
        return false;
    FileDialogRequest request;
    request.filter = kPictureFilter;
    request.initialDir = TitleFolder();
    request.flags = DlgFileMustExist | DlgHideReadOnly;
    request.picturePreview = true;
    const std::optional<std::string> file = Ui().ShowOpenDialog(request);
    if (!file)
        return false;
    const std::int32_t pageId = m_pageId;
    if (!ShowOutcome(m_title.Do(SetPanePicture(pageId, pageIndex, *file, TitleFolder()))))
        return false;
    // Rebuilds the page from the project so that the pane shows the new picture.
    ShowPage(pageId);
    emit Edited();
    return true;
}

void PageEditor::ChangeFocusedPicture()
{
    const PlacedPane* chosen = nullptr;
    QWidget* focused = QApplication::focusWidget();
    // The first picture pane placed is taken as a fallback and replaced only by one that has the
    // focus in it. With pictures A and B and the focus in B, A is taken first and then gives way
    // to B.
    for (const PlacedPane& pane : m_placed)
        if (pane.Picture && (!chosen || (focused && pane.Frame->isAncestorOf(focused))))
            chosen = &pane;
    if (chosen)
        ChangePicture(chosen->PageIndex);
}

// Watches the page area for resizes and the text panes for loss of focus. The events are passed
// on, so the widgets still handle them.
bool PageEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        PlacePanes();
    if (event->type() == QEvent::FocusOut && !m_rebuilding && watched != m_area)
        CommitTyping();
    return QWidget::eventFilter(watched, event);
}

void AddPictureActions(QMenu* pageMenu, PageEditor* editor, const OpenTitle& title)
{
    QAction* change = pageMenu->addAction("Change &Picture...", editor, &PageEditor::ChangeFocusedPicture);
    change->setObjectName("actChangePicture");
    // The title is captured by reference and must outlive the action. The state is worked out
    // again each time a page is shown, and once at the end here for the time before the first
    // PageShown.
    const auto update = [change, editor, &title] { change->setEnabled(!title.ReadOnly() && editor->HasPicturePane()); };
    QObject::connect(editor, &PageEditor::PageShown, change, update);
    update();
}
