/*
 * Shows a title's contents as a tree and turns keys, buttons, drags and renames into edits of the
 * title. The contents are a flat list of indented entries, and an entry is named throughout by its
 * position in that list; the model works out parents and rows from the indents. The model does not
 * change its own entries on a drop or rename: it emits a signal, the tab runs a command on the
 * title, and Rebuild reads the contents again and refills the model. Positions hold only until the
 * next refill, so the tab works out beforehand which entry to choose afterwards.
 */
#include "ContentsTab.h"

#include "authoring/OpenTitle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <map>

ContentsModel::ContentsModel(QObject* parent) : QAbstractItemModel(parent) {}

// Replaces everything under one model reset, which makes indexes handed out before invalid. Page
// names go by position with the entries and are padded with empty ones when there are fewer.
void ContentsModel::Fill(std::vector<ContentsEntry> entries, const std::vector<QString>& pageNames, bool writable)
{
    beginResetModel();
    m_writable = writable;
    m_entries = std::move(entries);
    m_pageNames = pageNames;
    m_pageNames.resize(m_entries.size());
    const std::size_t n = m_entries.size();
    m_parent.assign(n, -1);
    m_row.assign(n, 0);
    m_children.assign(n, {});
    m_top.clear();
    // Each entry hangs below the nearest entry above it that is less indented.
    std::vector<int> open;
    for (std::size_t i = 0; i < n; ++i) {
        // The stack holds the chain of entries that can still take subentries. For indents 0, 1,
        // 2, 1, 0 the parents come out as none, 0, 1, 0, none and the rows as 0, 0, 0, 1, 1. A
        // skipped level does no harm: indent 2 straight after 0 is still a child of that 0.
        while (!open.empty() && m_entries[open.back()].Indent >= m_entries[i].Indent)
            open.pop_back();
        std::vector<int>& siblings = open.empty() ? m_top : m_children[open.back()];
        m_parent[i] = open.empty() ? -1 : open.back();
        // The row among the siblings is stored so that IndexOf and parent need not search for it.
        m_row[i] = static_cast<int>(siblings.size());
        siblings.push_back(static_cast<int>(i));
        open.push_back(static_cast<int>(i));
    }
    endResetModel();
}

QModelIndex ContentsModel::IndexOf(std::size_t entry) const
{
    // The position in the flat list travels as the index's internal ID; the other methods get from
    // an index to its entry by it alone. A position past the end gives an invalid index.
    return entry < m_entries.size() ? createIndex(m_row[entry], 0, static_cast<quintptr>(entry)) : QModelIndex();
}

// An invalid parent stands for the root. A valid one must come from this model since the last
// Fill, as its ID is used unchecked.
const std::vector<int>& ContentsModel::ChildrenOf(const QModelIndex& parent) const
{
    return parent.isValid() ? m_children[parent.internalId()] : m_top;
}

QModelIndex ContentsModel::index(int row, int column, const QModelIndex& parent) const
{
    // Subentries hang only under column 0, as Qt's views expect; rowCount keeps to the same rule.
    if (column < 0 || column > 1 || (parent.isValid() && parent.column() != 0))
        return {};
    const std::vector<int>& children = ChildrenOf(parent);
    if (row < 0 || row >= static_cast<int>(children.size()))
        return {};
    // Both columns of a row get the same ID, so either leads to the same entry.
    return createIndex(row, column, static_cast<quintptr>(children[row]));
}

QModelIndex ContentsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const int up = m_parent[child.internalId()];
    // A parent index is in column 0 whichever column the child is in.
    return up < 0 ? QModelIndex() : createIndex(m_row[up], 0, static_cast<quintptr>(up));
}

int ContentsModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(ChildrenOf(parent).size());
}

QVariant ContentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const std::size_t entry = index.internalId();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return index.column() == 0 ? QString::fromStdString(m_entries[entry].Text) : m_pageNames[entry];
    // Answered for both columns, but callers go to column 0 first and rely on that one.
    case kEntryRole: return static_cast<qulonglong>(entry);
    case kNavigatorPageRole: return m_entries[entry].PageId;
    default: return {};
    }
}

QVariant ContentsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? QString("Entry") : QString("Page");
}

Qt::ItemFlags ContentsModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space outside the entries; it too must accept drops, or
    // nothing could be dragged to the top level's end.
    Qt::ItemFlags flags = m_writable ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    if (index.isValid()) {
        flags |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_writable)
            flags |= Qt::ItemIsDragEnabled | (index.column() == 0 ? Qt::ItemIsEditable : Qt::NoItemFlags);
    }
    return flags;
}

bool ContentsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole || !m_writable)
        return false;
    // The model keeps the old text until the edit has gone through and Fill brings the new one.
    // True only tells the view that the text was accepted.
    emit RenameAsked(index.internalId(), value.toString());
    return true;
}

QMimeData* ContentsModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    // Only the first index counts: a selected row gives one index for each column, all of the same
    // entry, and the view allows one chosen row.
    const QVariant entry = indexes.front().siblingAtColumn(0).data(kEntryRole);
    if (!entry.isValid())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(kMimeType, QByteArray::number(entry.toULongLong()));
    return data;
}

// Works out what a drop would do, or nothing if it is not allowed. Both the test during the drag
// and the drop itself ask here, so they cannot disagree. The place is the position to go before,
// in the list as it is now, and the new indent.
std::optional<ContentsModel::Drop> ContentsModel::DropOf(const QMimeData* data, int row, const QModelIndex& parent) const
{
    if (!m_writable || !data || !data->hasFormat(kMimeType))
        return std::nullopt;
    bool ok = false;
    const std::size_t entry = data->data(kMimeType).toULongLong(&ok);
    // The bytes come from the drag, so the number is checked against the list before it is used as
    // a position.
    if (!ok || entry >= m_entries.size())
        return std::nullopt;
    ContentsPlace place;
    // The pointer may be over the Page column; its entry is the one in column 0.
    const QModelIndex into = parent.siblingAtColumn(0);
    if (!into.isValid()) {
        // Among the top-level entries.
        if (row < 0 || row >= rowCount())
            place = {m_entries.size(), 0};
        else
            place = {index(row, 0).data(kEntryRole).toULongLong(), 0};
    } else {
        // Dropped on an entry or after its last subentry, the moved one becomes the last subentry.
        // With indents 0, 1, 1, 0, dropping entry 3 on entry 0 gives a place before 3 with indent
        // 1: it stays where it is but now belongs to entry 0.
        const std::size_t owner = into.data(kEntryRole).toULongLong();
        const int below = m_entries[owner].Indent + 1;
        if (row >= 0 && row < rowCount(into)) {
            const std::size_t next = index(row, 0, into).data(kEntryRole).toULongLong();
            place = {next, m_entries[next].Indent};
        } else {
            place = {SubtreeEnd(m_entries, owner), below};  // its last subentry
        }
    }
    // Not onto itself, nor among its own subentries.
    const std::size_t end = SubtreeEnd(m_entries, entry);
    if (place.Before > entry && place.Before < end)
        return std::nullopt;
    // The test above does not catch this: dropping entry 0, whose subentries end before 3, on
    // itself gives a place before 3, which is not inside the range. So the new parent must lie
    // outside the moved entries as well.
    if (into.isValid() && into.data(kEntryRole).toULongLong() >= entry && into.data(kEntryRole).toULongLong() < end)
        return std::nullopt;
    return Drop{entry, place};
}

bool ContentsModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent) const
{
    return action == Qt::MoveAction && DropOf(data, row, parent).has_value();
}

bool ContentsModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex& parent)
{
    if (action != Qt::MoveAction)
        return false;
    const std::optional<Drop> drop = DropOf(data, row, parent);
    if (!drop)
        return false;
    // Nothing is moved here; the tab's queued slot makes the edit.
    emit MoveAsked(drop->Entry, drop->Place.Before, drop->Place.Indent);
    return true;
}

ContentsTab::ContentsTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent)
    : NavigatorTab(title, std::move(currentPage), parent)
{
    setObjectName("tabContents");
    m_model = new ContentsModel(this);
    m_view = new QTreeView(this);
    m_view->setObjectName("treContents");
    m_view->setAccessibleName("Contents");
    m_view->setAccessibleDescription(
        "Tab and Shift+Tab indent and outdent the entry, Alt+Up and Alt+Down move it, Delete removes it, F2 edits its text");
    m_view->setModel(m_model);
    m_view->setUniformRowHeights(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setDragDropMode(QAbstractItemView::InternalMove);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->setDropIndicatorShown(true);
    // The first column takes the spare width, so the last one must not claim it too.
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_view->installEventFilter(this);
    FollowPages(m_view);
    // After the drop is over: the edit resets the model the drop came from.
    connect(m_model, &ContentsModel::MoveAsked, this, &ContentsTab::Move, Qt::QueuedConnection);
    // After the editor has closed.
    connect(m_model, &ContentsModel::RenameAsked, this, &ContentsTab::Rename, Qt::QueuedConnection);
    // Editing starts from the edit key only, so a double-click does not open the editor.
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed);

    m_add = new QPushButton("&Add Page", this);
    m_add->setObjectName("btnAddToContents");
    m_add->setAccessibleName("Add the current page to the contents");
    m_remove = new QPushButton("Re&move", this);
    m_remove->setObjectName("btnRemoveFromContents");
    m_remove->setAccessibleName("Remove the entry from the contents");
    connect(m_add, &QPushButton::clicked, this, &ContentsTab::AddCurrentPage);
    connect(m_remove, &QPushButton::clicked, this, &ContentsTab::RemoveEntry);
    // A first setting only; Rebuild sets the buttons again each time, with the title as it then
    // is.
    m_add->setEnabled(!title.ReadOnly());
    m_remove->setEnabled(!title.ReadOnly());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
}

std::optional<std::size_t> ContentsTab::CurrentEntry() const
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return current.siblingAtColumn(0).data(ContentsModel::kEntryRole).toULongLong();
}

void ContentsTab::Rebuild()
{
    // Must be read before Fill, whose reset clears the view's current index. A position left by an
    // edit goes before the current one.
    std::optional<std::size_t> chosen = m_chooseAfterEdit ? m_chooseAfterEdit : CurrentEntry();
    m_chooseAfterEdit.reset();
    std::vector<ContentsEntry> entries = ReadContents(m_title.Project());
    const std::map<std::int32_t, std::string> names = ContentsPageNames(m_title.Project());
    std::vector<QString> pageNames;
    pageNames.reserve(entries.size());
    for (const ContentsEntry& e : entries) {
        const auto found = names.find(e.PageId);
        // An entry whose page has no known name gets an empty Page column.
        pageNames.push_back(found == names.end() ? QString() : QString::fromStdString(found->second));
    }
    m_model->Fill(std::move(entries), pageNames, !m_title.ReadOnly());
    // The reset also forgets which entries were open, so the whole tree is opened again.
    m_view->expandAll();
    const std::size_t count = m_model->Entries().size();
    // Held to the last entry: after entry 4 of 5 is removed, min(4, 3) chooses entry 3.
    if (chosen && count > 0)
        Choose(std::min(*chosen, count - 1));
    const bool writable = !m_title.ReadOnly();
    m_view->setDragEnabled(writable);
    m_add->setEnabled(writable);
    m_remove->setEnabled(writable && count > 0);
}

void ContentsTab::Choose(std::size_t entry)
{
    const QModelIndex index = m_model->IndexOf(entry);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
}

void ContentsTab::AddCurrentPage()
{
    // Page 0 stands for no current page, and the callback itself may be unset.
    const std::int32_t pageId = m_currentPage ? m_currentPage() : 0;
    if (pageId == 0)
        return;
    const std::optional<std::size_t> current = CurrentEntry();
    // Set before the edit, for the Rebuild that comes while Do runs: the position after the
    // current entry, or the old count, which is where an entry added at the end will stand. It is
    // cleared after Do so that an edit that did not go through leaves no choice behind for a later
    // Rebuild.
    m_chooseAfterEdit = current ? *current + 1 : m_model->Entries().size();
    Do(AddToContents(pageId, current ? static_cast<int>(*current) : kContentsEnd));
    m_chooseAfterEdit.reset();
}

void ContentsTab::RemoveEntry()
{
    if (const std::optional<std::size_t> current = CurrentEntry()) {
        // The same position then holds the entry that followed the removed ones, so pressing
        // Delete again goes on down the list.
        m_chooseAfterEdit = current;
        Do(RemoveFromContents(*current));
        m_chooseAfterEdit.reset();
    }
}

void ContentsTab::IndentEntry()
{
    // No position is set: Rebuild keeps the current one, and indenting is taken to leave the
    // entry's place in the list alone. OutdentEntry does the same.
    if (const std::optional<std::size_t> current = CurrentEntry())
        Do(IndentInContents(*current));
}

void ContentsTab::OutdentEntry()
{
    if (const std::optional<std::size_t> current = CurrentEntry())
        Do(OutdentInContents(*current));
}

void ContentsTab::MoveEntryUp()
{
    // With no place above, nothing is done and no edit is made. MoveEntryDown mirrors this with
    // the place below.
    if (const std::optional<std::size_t> current = CurrentEntry())
        if (const std::optional<ContentsPlace> place = PlaceAbove(m_model->Entries(), *current))
            Move(*current, place->Before, place->Indent);
}

void ContentsTab::MoveEntryDown()
{
    if (const std::optional<std::size_t> current = CurrentEntry())
        if (const std::optional<ContentsPlace> place = PlaceBelow(m_model->Entries(), *current))
            Move(*current, place->Before, place->Indent);
}

void ContentsTab::Rename(std::size_t entry, const QString& text)
{
    // The current entry may have changed by the time this queued call arrives, so the choice goes
    // to the renamed one.
    m_chooseAfterEdit = entry;
    Do(SetContentsText(entry, text.toStdString()));
    m_chooseAfterEdit.reset();
}

void ContentsTab::Move(std::size_t entry, std::size_t before, int indent)
{
    const std::vector<ContentsEntry>& entries = m_model->Entries();
    // A queued drop can arrive after the contents have become shorter, so the position is tested
    // again here.
    if (entry >= entries.size())
        return;
    // Where the entry will be: the entries it passes on the way down go up.
    const std::size_t end = SubtreeEnd(entries, entry);
    // The entry moves with its subentries, and before counts in the list as it was. Entry 1 with
    // its subentries ending at 3, moved before 5, lands at 5 - (3 - 1) = 3; moving up, it lands at
    // before itself. Worked out ahead of Do, because the refill replaces the list that entries
    // refers to.
    m_chooseAfterEdit = before <= entry ? before : before - (end - entry);
    Do(MoveInContents(entry, before, indent));
    m_chooseAfterEdit.reset();
}

namespace {

// The keys of the contents' edits, kept from the window's shortcuts.
bool IsEditKey(const QKeyEvent* key)
{
    // The keypad flag is ignored, so keys that carry it count like the others.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Tab: return mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    // Shift+Tab can arrive as Backtab, with or without the Shift flag, or as Tab with Shift; each
    // form is accepted, here and in the filter.
    case Qt::Key_Backtab: return mods == Qt::ShiftModifier || mods == Qt::NoModifier;
    case Qt::Key_Up:
    case Qt::Key_Down: return mods == Qt::AltModifier;
    case Qt::Key_Delete: return mods == Qt::NoModifier;
    default: return false;
    }
}

}  // namespace

// Catches the edit keys on their way to the tree. Qt first sends ShortcutOverride: accepting it
// keeps a window shortcut from taking the key, which then comes as a KeyPress and is carried out
// here. With no current entry or a read-only title the keys pass on. Only events of the view
// itself count, so typing in the entry's text editor is not affected.
bool ContentsTab::eventFilter(QObject* watched, QEvent* event)
{
    // A read-only title keeps Tab for moving the focus.
    const bool keys = watched == m_view && !m_title.ReadOnly() &&
                      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                      IsEditKey(static_cast<QKeyEvent*>(event)) && CurrentEntry().has_value();
    // F2 edits the entry's text here, not the page's title.
    if (watched == m_view && event->type() == QEvent::ShortcutOverride && !m_title.ReadOnly() && CurrentEntry() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // Only the override is claimed for F2; its KeyPress goes on to the view, whose edit
        // trigger opens the editor.
        event->accept();
        return true;
    }
    if (keys && event->type() == QEvent::ShortcutOverride) {
        // Claims the key and does nothing yet; acting here as well as on the KeyPress would make
        // the edit twice.
        event->accept();
        return true;
    }
    if (keys) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
            IndentEntry();
            // Returning true keeps Tab from also moving the focus out of the tree.
            return true;
        }
        if (key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
            OutdentEntry();
            return true;
        }
        if (mods == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            key->key() == Qt::Key_Up ? MoveEntryUp() : MoveEntryDown();
            return true;
        }
        if (key->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
            RemoveEntry();
            return true;
        }
    }
    // Whatever was not used here goes to the base tab's own filter, which would otherwise never
    // see the view's events.
    return NavigatorTab::eventFilter(watched, event);
}
