/*
 * Shows groups and their items as a tree that is thrown away and built again on each Fill, while
 * the author's choices survive as sets of item keys. The view's collapsed and expanded signals
 * update those sets, except while m_rebuilding is set. A group can also be pending: it looks as if
 * it had children, and the model's Loader makes them when the group is first opened.
 */
#include "GroupTreeTab.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

bool GroupTreeModel::hasChildren(const QModelIndex& parent) const
{
    // A pending group has no rows yet, so without this the view would draw no expander and the
    // group could not be opened.
    return (parent.isValid() && parent.data(kPendingRole).toBool()) || QStandardItemModel::hasChildren(parent);
}

bool GroupTreeModel::canFetchMore(const QModelIndex& parent) const
{
    return parent.isValid() && parent.data(kPendingRole).toBool();
}

void GroupTreeModel::fetchMore(const QModelIndex& parent)
{
    QStandardItem* group = itemFromIndex(parent);
    if (!group || !group->data(kPendingRole).toBool())
        return;
    // Cleared before the loader runs, because the rows it adds can make the view ask again, and a
    // group still pending would be loaded twice.
    group->setData(false, kPendingRole);
    if (Loader)
        Loader(*group);
}

GroupTreeTab::GroupTreeTab(OpenTitle& title, std::function<std::int32_t()> currentPage, GroupTreeModel* model,
                           const QString& objectName, const QString& accessibleName, QWidget* parent)
    : NavigatorTab(title, std::move(currentPage), parent), m_model(model)
{
    m_model->setParent(this);
    m_view = new QTreeView(this);
    m_view->setObjectName(objectName);
    m_view->setAccessibleName(accessibleName);
    m_view->setModel(m_model);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FollowPages(m_view);
    // Keys are stored rather than indexes, which don't outlive the model's clear. Each of the two
    // handlers takes the key out of the other's set, so that the last action counts.
    connect(m_view, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (m_rebuilding)
            return;
        m_collapsed.insert(index.data(kKeyRole).toString());
        m_opened.remove(index.data(kKeyRole).toString());
    });
    connect(m_view, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        // Fetching comes before the m_rebuilding check: the rows are needed however the group was
        // opened, while only the author's own opening is recorded.
        if (m_model->canFetchMore(index))
            m_model->fetchMore(index);
        if (m_rebuilding)
            return;
        m_collapsed.remove(index.data(kKeyRole).toString());
        m_opened.insert(index.data(kKeyRole).toString());
    });
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_view);
}

// Groups carry 0 in the page role and can't be dragged. Page items are the reverse for dropping:
// they can be dragged but take no drops.
QStandardItem* GroupTreeTab::GroupItem(const QString& text, const QString& key)
{
    auto* item = new QStandardItem(text);
    item->setData(key, kKeyRole);
    item->setData(0, kNavigatorPageRole);
    item->setEditable(false);
    item->setDragEnabled(false);
    return item;
}

QStandardItem* GroupTreeTab::PageItem(const QString& text, const QString& key, std::int32_t pageId)
{
    auto* item = new QStandardItem(text);
    item->setData(key, kKeyRole);
    item->setData(pageId, kNavigatorPageRole);
    item->setEditable(false);
    item->setDropEnabled(false);
    return item;
}

// Also changes which set Fill reads: from here on groups are closed unless in m_opened, and
// m_collapsed no longer decides.
void GroupTreeTab::LoadGroupsWhenOpened(std::function<void(QStandardItem& group)> load)
{
    m_lazy = true;
    m_model->Loader = std::move(load);
}

void GroupTreeTab::OpenAtFirst(const QString& key)
{
    // Opens a key only once. If "g3" is offered, opened and then closed by the author, a later
    // call finds it in m_offered and leaves it closed.
    if (!m_offered.contains(key)) {
        m_offered.insert(key);
        m_opened.insert(key);
    }
}

QStandardItem* GroupTreeTab::PendingGroupItem(const QString& text, const QString& key)
{
    QStandardItem* item = GroupItem(text, key);
    item->setData(true, GroupTreeModel::kPendingRole);
    return item;
}

void GroupTreeTab::Open(const QModelIndex& index)
{
    // The rows must exist when this returns, since Fill walks the group's inner rows right after.
    if (m_model->canFetchMore(index))
        m_model->fetchMore(index);
    m_view->expand(index);
}

QString GroupTreeTab::CurrentKey() const
{
    return m_view->currentIndex().data(kKeyRole).toString();
}

bool GroupTreeTab::ChooseKey(const QString& key)
{
    if (key.isEmpty())
        return false;
    // Searches the first column at every depth and stops at the first match. Items of a group
    // still pending don't exist yet and so aren't found.
    const QModelIndexList found = m_model->match(m_model->index(0, 0), kKeyRole, key, 1,
                                                 Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    m_view->setCurrentIndex(found.front());
    m_view->scrollTo(found.front());
    return true;
}

void GroupTreeTab::Fill(const std::function<void(QStandardItemModel&)>& fill, const QString& chooseKey)
{
    // Read before clear, which takes the current index away.
    const QString before = CurrentKey();
    m_model->clear();
    fill(*m_model);
    // Groups and, one level down, keywords: open unless closed by the
    // author, or, for groups made when opened, open when opened by the author.
    const auto open = [this](const QModelIndex& index) {
        const QString key = index.data(kKeyRole).toString();
        return m_lazy ? m_opened.contains(key) : !m_collapsed.contains(key);
    };
    for (int i = 0; i < m_model->rowCount(); ++i) {
        const QModelIndex group = m_model->index(i, 0);
        if (!open(group))
            continue;
        Open(group);
        for (int j = 0; j < m_model->rowCount(group); ++j) {
            const QModelIndex inner = m_model->index(j, 0, group);
            if (m_model->hasChildren(inner) && open(inner))
                Open(inner);
        }
    }
    // Comes after the opening, so that items just loaded can be found. An empty or missing
    // chooseKey falls back to the earlier choice, and if that is gone too, nothing is chosen here.
    if (!ChooseKey(chooseKey))
        ChooseKey(before);
}
