/*
 * Shows the browse groups as a tree of pages and lets the author reorder pages by dragging or with
 * Alt+Up and Alt+Down. Rebuild lists the groups, and LoadGroup fills in a group's pages when it is
 * opened. A drop is only worked out by the model, which sends MoveAsked; the keys go through
 * MoveBy. Both end in Move, which makes the edit as a command on the title and selects the page in
 * its new place. Group number 0 stands for the pages in no group throughout.
 */
#include "BrowseTab.h"

#include "NewGroupDialog.h"
#include "authoring/NavigatorLists.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QString GroupKey(std::int32_t groupId)
{
    return QString("g%1").arg(groupId);
}

// The key names the group as well as the page, such as "g3/p12", so a page's key changes when it
// moves to another group.
QString PageKey(std::int32_t groupId, std::int32_t pageId)
{
    return QString("g%1/p%2").arg(groupId).arg(pageId);
}

QString TitleOf(const PageRef& page)
{
    return page.Title.empty() ? QString("(untitled %1)").arg(page.PageId) : QString::fromStdString(page.Title);
}

}  // namespace

QMimeData* BrowseModel::mimeData(const QModelIndexList& indexes) const
{
    // Only the first index is carried. A group row has page number 0 and gives no data, so it
    // cannot be dragged.
    if (indexes.isEmpty())
        return nullptr;
    const std::int32_t pageId = indexes.front().data(kNavigatorPageRole).toInt();
    if (pageId == 0)
        return nullptr;
    auto* data = new QMimeData;
    // The data is the page and the group it leaves, so page 12 dragged out of group 3 travels as
    // "12 3".
    data->setData(kMimeType, QByteArray::number(pageId) + " " + QByteArray::number(indexes.front().data(kGroupRole).toInt()));
    return data;
}

// Works out where a drop would put the page, without changing anything. Nothing comes back when
// the drop is not allowed or would have no effect. In the result, AfterPageId 0 means first in the
// group and GroupId 0 means in no group.
std::optional<BrowseModel::Drop> BrowseModel::DropOf(const QMimeData* data, int row, const QModelIndex& parent) const
{
    if (!Writable || !data || !data->hasFormat(kMimeType) || !parent.isValid())
        return std::nullopt;  // not between the groups
    const QList<QByteArray> fields = data->data(kMimeType).split(' ');
    if (fields.size() != 2)
        return std::nullopt;
    const std::int32_t pageId = fields[0].toInt();
    const std::int32_t fromGroup = fields[1].toInt();
    // The roles are read from the first column, whichever column the pointer is over.
    const QModelIndex target = parent.siblingAtColumn(0);
    const std::int32_t groupId = target.data(kGroupRole).toInt();
    if (groupId == 0)
        return fromGroup == 0 ? std::nullopt : std::optional<Drop>(Drop{pageId, 0, 0});  // out of every group
    // Onto a page: right after it.
    if (const std::int32_t onto = target.data(kNavigatorPageRole).toInt(); onto != 0)
        return onto == pageId ? std::nullopt : std::optional<Drop>(Drop{pageId, groupId, onto});
    // Into a group, before its page at row (at the end when none): after
    // the nearest page above that place that is not the one dropped.
    const int count = rowCount(target);
    // In a group of pages 11, 12 and 13, dropping 12 at row 2 skips 12 itself at row 1 and finds
    // 11, so the page stays where it was. A drop at row 0 never enters the loop and leaves 0, the
    // first place.
    std::int32_t after = 0;
    for (int r = (row < 0 || row > count ? count : row) - 1; r >= 0 && after == 0; --r) {
        const std::int32_t above = index(r, 0, target).data(kNavigatorPageRole).toInt();
        if (above != pageId)
            after = above;
    }
    return Drop{pageId, groupId, after};
}

// Asked while the drag is under way, so it uses the same DropOf as the drop itself and refuses the
// same targets.
bool BrowseModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent) const
{
    return action == Qt::MoveAction && DropOf(data, row, parent).has_value();
}

bool BrowseModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent)
{
    if (action != Qt::MoveAction)
        return false;
    // A group not opened yet: its pages first, to find its end.
    if (canFetchMore(parent.siblingAtColumn(0)))
        fetchMore(parent.siblingAtColumn(0));
    // Worked out only now, because a drop on the group itself comes with row -1 and needs the full
    // row count to find the last page.
    const std::optional<Drop> drop = DropOf(data, row, parent);
    if (!drop)
        return false;
    // No row is moved here: the signal only asks for the edit.
    emit MoveAsked(drop->PageId, drop->GroupId, drop->AfterPageId);
    return true;
}

BrowseTab::BrowseTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent)
    : GroupTreeTab(title, std::move(currentPage), new BrowseModel, "treBrowse", "Browse groups", parent),
      m_browse(static_cast<BrowseModel*>(m_model))
{
    setObjectName("tabBrowse");
    m_view->setAccessibleDescription("Alt+Up and Alt+Down move the page in its browse group");
    m_view->setDragDropMode(QAbstractItemView::InternalMove);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->setDropIndicatorShown(true);
    // The filter sees the view's keys before the view does, which is what lets Alt+Up and Alt+Down
    // move a page.
    m_view->installEventFilter(this);
    LoadGroupsWhenOpened([this](QStandardItem& group) { LoadGroup(group); });
    // After the drop is over: the edit resets the model the drop came from.
    connect(m_browse, &BrowseModel::MoveAsked, this, &BrowseTab::Move, Qt::QueuedConnection);

    m_newGroup = new QPushButton("&New Group...", this);
    m_newGroup->setObjectName("btnNewBrowseGroup");
    m_newGroup->setAccessibleName("New browse group");
    connect(m_newGroup, &QPushButton::clicked, this, &BrowseTab::NewGroup);
    m_newGroup->setEnabled(!title.ReadOnly());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_newGroup);
    buttons->addStretch(1);
    m_layout->addLayout(buttons);
}

void BrowseTab::Rebuild()
{
    const std::vector<GroupPages> groups = ReadBrowseGroupNames(m_title.Project());
    // The model cannot see the title, so its flag is renewed at every rebuild; DropOf refuses all
    // drops without it.
    m_browse->Writable = !m_title.ReadOnly();
    Fill([&](QStandardItemModel& model) {
        auto add = [&](std::int32_t groupId, const QString& name) {
            QStandardItem* group = PendingGroupItem(name, GroupKey(groupId));
            // The group number is stored under two roles: the drop code and MoveBy read the first,
            // LoadGroup the second.
            group->setData(groupId, BrowseModel::kGroupRole);
            group->setData(groupId, kGroupIdRole);
            group->setDropEnabled(!m_title.ReadOnly());
            model.appendRow(group);
        };
        // A title of a few groups shows their pages at once; the pages in
        // no group, which may be thousands, only when asked.
        for (const GroupPages& g : groups) {
            if (groups.size() <= kGroupsOpenedAtFirst)
                OpenAtFirst(GroupKey(g.GroupId));
            add(g.GroupId, QString::fromStdString(g.Name));
        }
        add(0, "Pages in no browse group");
        // With drops on the root disabled, a page cannot land between two groups.
        model.invisibleRootItem()->setDropEnabled(false);
    });
    m_newGroup->setEnabled(!m_title.ReadOnly());
}

void BrowseTab::LoadGroup(QStandardItem& group)
{
    const std::int32_t groupId = group.data(kGroupIdRole).toInt();
    for (const PageRef& page : ReadBrowseGroupPages(m_title.Project(), groupId)) {
        QStandardItem* item = PageItem(TitleOf(page), PageKey(groupId, page.PageId), page.PageId);
        // Each page row carries its group, so a drop on a page or a key press finds the group
        // without asking the parent row.
        item->setData(groupId, BrowseModel::kGroupRole);
        // Pages in no group have no order, so nothing can be dropped on one of them. The group row
        // above them still takes drops, which is how a page is taken out of its group.
        item->setDropEnabled(groupId != 0 && !m_title.ReadOnly());
        item->setDragEnabled(!m_title.ReadOnly());
        group.appendRow(item);
    }
}

void BrowseTab::NewGroup()
{
    auto* dialog = new NewGroupDialog("New Browse Group", this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog does not block, so the group is made here, once a name has been accepted.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        auto command = std::make_unique<NewGroupCommand>(NewGroupCommand::Kind::Browse, dialog->GroupName());
        // The pointer is read only after Do gives true, since ownership has passed on by then and
        // a refused command need not survive.
        NewGroupCommand* made = command.get();  // kept by the title's history once done
        if (Do(std::move(command)))
            ChooseKey(GroupKey(made->GroupId()));
    });
    dialog->open();
}

// The key is built with the new group, so the selection follows the page there. When the edit is
// refused, the selection is left alone.
void BrowseTab::Move(std::int32_t pageId, std::int32_t groupId, std::int32_t afterPageId)
{
    if (Do(SetBrowsePlace(pageId, groupId, afterPageId)))
        ChooseKey(PageKey(groupId, pageId));
}

void BrowseTab::MoveBy(int step)
{
    const QModelIndex current = m_view->currentIndex();
    const std::int32_t pageId = current.data(kNavigatorPageRole).toInt();
    const std::int32_t groupId = current.data(BrowseModel::kGroupRole).toInt();
    // Group rows, and pages in no group, have no place to move within.
    if (pageId == 0 || groupId == 0)
        return;
    const QModelIndex group = current.parent();
    const int row = current.row();
    const int count = m_model->rowCount(group);
    auto pageAt = [&](int r) { return m_model->index(r, 0, group).data(kNavigatorPageRole).toInt(); };
    // A place is given as the page to come after, so moving up means going after the page two rows
    // above. Among 11, 12 and 13, moving 13 up puts it after 11, and moving 12 up passes 0 for the
    // first place. Moving 11 down puts it after 12. At either end nothing happens.
    if (step < 0 && row > 0)
        Move(pageId, groupId, row >= 2 ? pageAt(row - 2) : 0);
    else if (step > 0 && row + 1 < count)
        Move(pageId, groupId, pageAt(row + 1));
}

void BrowseTab::MovePageUp()
{
    MoveBy(-1);
}

void BrowseTab::MovePageDown()
{
    MoveBy(+1);
}

bool BrowseTab::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting the ShortcutOverride makes Qt send the key on as a KeyPress instead of trying it
    // as a shortcut. Both events come here for one press, so the page moves on the KeyPress only.
    if (watched == m_view && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        !m_title.ReadOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrows on the keypad carry an extra modifier, which is masked out. Alt must be the only
        // other one, so Ctrl+Alt+Up goes on to the base class.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                key->key() == Qt::Key_Up ? MovePageUp() : MovePageDown();
            return true;
        }
    }
    return GroupTreeTab::eventFilter(watched, event);
}
