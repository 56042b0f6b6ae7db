#include "PageEditor.h"

#include "authoring/Jumps.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"
#include "rtf/RtfTextDocument.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

PageEditor::PageEditor(OpenTitle& title, QWidget* parent) : QWidget(parent), m_title(title)
{
    setObjectName("pageEditor");
    m_heading = new QLabel(this);
    m_heading->setObjectName("lblPage");
    QFont font = m_heading->font();
    font.setBold(true);
    m_heading->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    m_panes = new QVBoxLayout;
    layout->addLayout(m_panes, 1);
    m_idle.setSingleShot(true);
    m_idle.setInterval(1000);
    connect(&m_idle, &QTimer::timeout, this, [this] { CommitTyping(); });
}

void PageEditor::ShowPage(std::int32_t pageId)
{
    CommitTyping();
    m_rebuilding = true;
    for (QWidget* w : m_paneWidgets)
        delete w;
    m_paneWidgets.clear();
    m_textPanes.clear();
    while (QLayoutItem* item = m_panes->takeAt(0))
        delete item;
    m_heading->clear();
    if (pageId != 0) {
        if (const std::optional<PageEntry> page = m_title.Page(pageId))
            m_heading->setText(QString::fromStdString(page->Title));
        for (const PaneEntry& pane : m_title.Panes(pageId)) {
            const QString name = QString::fromStdString(pane.Name);
            if (pane.PaneType == 1 && pane.TopicId != 0) {
                auto* edit = new QTextEdit(this);
                edit->setObjectName(QString("txtPane%1").arg(pane.PageIndex));
                edit->setAccessibleName(name.isEmpty() ? QString("Text pane %1").arg(pane.PageIndex) : name);
                edit->setAcceptRichText(true);
                LoadRtfIntoDocument(pane.TopicText, *edit->document());
                // The bridge drops hidden text: a text with jumps is not written back through it.
                if (HoldsHiddenText(pane.TopicText) || m_title.ReadOnly()) {
                    edit->setReadOnly(true);
                    if (!m_title.ReadOnly())
                        edit->setToolTip("This text holds jumps, which this editor does not keep yet: it is shown read-only.");
                }
                const std::size_t index = m_textPanes.size();
                connect(edit, &QTextEdit::textChanged, this, [this, index] {
                    if (m_rebuilding || index >= m_textPanes.size())
                        return;
                    m_textPanes[index].Changed = true;
                    m_idle.start();
                });
                edit->installEventFilter(this);
                m_textPanes.push_back({edit, pane.TopicId, false});
                m_panes->addWidget(edit, 1);
                m_paneWidgets.push_back(edit);
            } else {
                auto* label = new QLabel((pane.PaneType == 2 ? "Picture pane: " : "Pane: ") + name, this);
                label->setObjectName(QString("lblPane%1").arg(pane.PageIndex));
                label->setFrameShape(QFrame::StyledPanel);
                label->setMinimumHeight(48);
                m_panes->addWidget(label);
                m_paneWidgets.push_back(label);
            }
        }
    }
    if (m_textPanes.empty())
        m_panes->addStretch(1);
    m_rebuilding = false;
}

bool PageEditor::CommitTyping()
{
    m_idle.stop();
    bool ok = true;
    for (TextPane& pane : m_textPanes) {
        if (!pane.Changed)
            continue;
        pane.Changed = false;
        ok = ShowOutcome(m_title.Do(SetTopicText(pane.TopicId, DocumentToRtf(*pane.Edit->document())))) && ok;
    }
    if (ok)
        emit Edited();
    return ok;
}

QTextEdit* PageEditor::FirstTextPane() const
{
    return m_textPanes.empty() ? nullptr : m_textPanes.front().Edit;
}

void PageEditor::ToggleBold()
{
    for (const TextPane& pane : m_textPanes) {
        if (!pane.Edit->hasFocus() || pane.Edit->isReadOnly())
            continue;
        QTextCharFormat format;
        format.setFontWeight(pane.Edit->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
        pane.Edit->mergeCurrentCharFormat(format);
    }
}

bool PageEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !m_rebuilding)
        CommitTyping();
    return QWidget::eventFilter(watched, event);
}
