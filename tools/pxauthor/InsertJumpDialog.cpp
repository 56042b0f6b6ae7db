/*
 * Shows jump targets in a list narrowed by a find field, and gives back the context string of the
 * chosen one. The constructor fills the list once; after that ApplyFilter only hides and shows
 * rows and moves the current row off a hidden one. ContextString decides what counts as a choice:
 * the OK button's state and both ways of accepting depend on it. eventFilter passes the list's
 * movement keys on from the find field, so the focus can stay there.
 */
#include "InsertJumpDialog.h"

#include "authoring/JumpTargets.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Title and context string are stored apart from the row's text, so that a filter such as "topic"
// does not match every row labelled as a topic.
constexpr int kContextRole = Qt::UserRole;
constexpr int kTitleRole = Qt::UserRole + 1;

}  // namespace

InsertJumpDialog::InsertJumpDialog(const std::vector<JumpTarget>& targets, const QString& hotText, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("dlgInsertJump");
    setWindowTitle("Insert Jump");

    // A text of 61 characters becomes its first 57 and "...", 60 in all; one of exactly 60 is
    // shown whole.
    auto* hot = new QLabel(QString("Jump from \"%1\" to:").arg(hotText.size() > 60 ? hotText.left(57) + "..." : hotText), this);
    hot->setObjectName("lblHotText");
    // QLabel would otherwise guess the format and could render hot text that looks like markup.
    hot->setTextFormat(Qt::PlainText);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName("txtJumpFilter");
    m_filter->setAccessibleName("Find a page or topic");
    m_filter->setPlaceholderText("Type part of a title or context string");
    m_filter->installEventFilter(this);
    auto* findLabel = new QLabel("&Find:", this);
    findLabel->setBuddy(m_filter);
    m_list = new QListWidget(this);
    m_list->setObjectName("lstJumpTargets");
    m_list->setAccessibleName("Pages and topics");
    for (const JumpTarget& target : targets) {
        const QString title = QString::fromStdString(target.Title);
        const QString context = QString::fromStdString(target.ContextString);
        auto* item = new QListWidgetItem(QString("%1 (%2, %3)").arg(title, target.IsPage ? "page" : "topic", context), m_list);
        item->setData(kContextRole, context);
        item->setData(kTitleRole, title);
        item->setToolTip(context);
    }
    auto* listLabel = new QLabel("&Pages and topics:", this);
    listLabel->setBuddy(m_list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("buttons");
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    // Checks the choice again instead of connecting straight to accept, so the dialog cannot be
    // accepted with an empty context string.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!ContextString().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_filter, &QLineEdit::textChanged, this, &InsertJumpDialog::ApplyFilter);
    connect(m_list, &QListWidget::currentItemChanged, this, [this] { m_ok->setEnabled(!ContextString().isEmpty()); });
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        if (!ContextString().isEmpty())
            accept();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hot);
    layout->addWidget(findLabel);
    layout->addWidget(m_filter);
    layout->addWidget(listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    // With the filter still empty this shows every row, makes the first one current and sets the
    // OK button to match.
    ApplyFilter();
    m_filter->setFocus();
    resize(420, 380);
}

// A current row that is hidden counts as no choice, so a filter that matches nothing gives "".
QString InsertJumpDialog::ContextString() const
{
    const QListWidgetItem* item = m_list->currentItem();
    return item && !item->isHidden() ? item->data(kContextRole).toString() : QString();
}

void InsertJumpDialog::ApplyFilter()
{
    const QString filter = m_filter->text().trimmed();
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const bool shown = filter.isEmpty() || item->data(kTitleRole).toString().contains(filter, Qt::CaseInsensitive)
                           || item->data(kContextRole).toString().contains(filter, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown && !first)
            first = item;
    }
    // The current row stays when it is still shown, else the first shown one.
    if (!m_list->currentItem() || m_list->currentItem()->isHidden())
        m_list->setCurrentItem(first);
    // Needed besides the currentItemChanged connection, which does not fire when the current row
    // stays the same.
    m_ok->setEnabled(!ContextString().isEmpty());
}

bool InsertJumpDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Up and Down in the find field move through the list, as in a search box.
    if (watched == m_filter && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // Returning true afterwards keeps the find field from handling the same key; other
            // keys go on to it as typing.
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
