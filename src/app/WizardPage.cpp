#include "app/WizardPage.h"

#include "app/CenterForm.h"
#include "platform/widgets/FormPlacement.h"
#include "app/WizardLook.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

bool TakesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// The child widgets of parent in reading order: rows from the top (a control
// whose top lies within the upper half of the row's first one joins that
// row), each row from the left.
QList<QWidget*> InReadingOrder(const QWidget* parent)
{
    QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    children.removeIf([](const QWidget* w) { return w->isWindow(); });
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    QList<QWidget*> ordered;
    for (qsizetype start = 0; start < children.size();) {
        const QWidget* first = children[start];
        qsizetype end = start + 1;
        while (end < children.size() && children[end]->y() < first->y() + std::max(1, first->height() / 2))
            ++end;
        QList<QWidget*> row = children.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        ordered += row;
        start = end;
    }
    return ordered;
}

void CollectTabStops(const QWidget* parent, QList<QWidget*>& stops)
{
    for (QWidget* child : InReadingOrder(parent)) {
        if (TakesTab(child))
            stops << child;
        else
            CollectTabStops(child, stops);
    }
}

}  // namespace

void SetReadingTabOrder(QWidget* window)
{
    QList<QWidget*> stops;
    CollectTabStops(window, stops);
    for (qsizetype i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

WizardPage::WizardPage(const char* objectName, const char* caption, double widthTwips, double heightTwips)
    : QDialog(nullptr)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    ApplyWizardLook(this);
    SetFormSizeTwips(this, widthTwips, heightTwips);
    CenterForm(this);
}

void WizardPage::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject (hide) the page; a page is left only by its buttons.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WizardPage::showEvent(QShowEvent* event)
{
    if (!m_arranged) {
        m_arranged = true;
        NameControls(this);
        SetReadingTabOrder(this);
        QWidget* given = focusWidget();
        if (!given || given == this) {
            QWidget* first = nullptr;
            QPushButton* main = nullptr;
            QList<QWidget*> stops;
            CollectTabStops(this, stops);
            for (QWidget* w : stops) {
                if (!w->isEnabled() || !w->isVisibleTo(this))
                    continue;
                auto* button = qobject_cast<QPushButton*>(w);
                if (button && button->isDefault())
                    main = button;
                // The row of Back, Next and Cancel is not the page's content;
                // of a group of option buttons the chosen one takes the focus.
                auto* option = qobject_cast<QRadioButton*>(w);
                if (!first && !(button && w->parentWidget() == this) && !(option && !option->isChecked()))
                    first = w;
            }
            if (QWidget* start = first ? first : main)
                start->setFocus(Qt::OtherFocusReason);
        }
    }
    QDialog::showEvent(event);
}
