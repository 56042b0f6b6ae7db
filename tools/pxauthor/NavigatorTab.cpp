/*
 * A refresh marks the tab stale and rebuilds it at once only while the widget is visible;
 * otherwise showEvent catches up when the tab is next shown. Subclasses fill their views in
 * Rebuild, make edits through Do, and call FollowPages so that a move of the current item becomes
 * PageChosen.
 */
#include "NavigatorTab.h"

#include "authoring/OpenTitle.h"
#include "platform/ui/Outcome.h"

#include <QItemSelectionModel>
#include <QTreeView>

NavigatorTab::NavigatorTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent)
    : QWidget(parent), m_title(title), m_currentPage(std::move(currentPage))
{
}

void NavigatorTab::Refresh()
{
    m_stale = true;
    if (isVisible()) {
        m_stale = false;
        m_rebuilding = true;
        Rebuild();
        m_rebuilding = false;
    }
}

void NavigatorTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_stale)
        Refresh();
}

bool NavigatorTab::Do(std::unique_ptr<EditCommand> command)
{
    if (!ShowOutcome(m_title.Do(std::move(command))))
        return false;
    emit Edited();
    return true;
}

// The view needs its model before this call, because setting a model replaces the selection model
// connected here.
void NavigatorTab::FollowPages(QTreeView* view)
{
    // The model of a view is set once; its selection model stays with it
    // through the model's resets.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // Rebuild can move the current item too; without this check a refresh would pass for a
        // choice of the author's.
        if (m_rebuilding || !current.isValid())
            return;
        const std::int32_t pageId = current.siblingAtColumn(0).data(kNavigatorPageRole).toInt();
        if (pageId != 0)
            emit PageChosen(pageId);
    });
}
