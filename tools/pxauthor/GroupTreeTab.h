#pragma once
// A navigator tab that shows groups with their pages as a tree (Browse,
// Keywords, Search groups): the tree keeps the item chosen and the groups the
// author closed through every refresh.
#include "NavigatorTab.h"

#include <QSet>
#include <QStandardItemModel>
#include <QString>

class QVBoxLayout;

// Groups whose items are made only when the group is opened (a title may
// have tens of thousands of keywords): such a group shows that it has
// items, and the loader makes them when the view fetches them.
class GroupTreeModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kPendingRole = Qt::UserRole + 5;
    explicit GroupTreeModel(QObject* parent = nullptr) : QStandardItemModel(parent) {}
    std::function<void(QStandardItem& group)> Loader;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
};

class GroupTreeTab : public NavigatorTab {
    Q_OBJECT
public:
    // Each item's key, unique in the tree ("g3", "g3/p17"), to find it again.
    static constexpr int kKeyRole = Qt::UserRole + 3;
    // The Group ID of a group's item.
    static constexpr int kGroupIdRole = Qt::UserRole + 6;

    GroupTreeTab(OpenTitle& title, std::function<std::int32_t()> currentPage, GroupTreeModel* model,
                 const QString& objectName, const QString& accessibleName, QWidget* parent = nullptr);
    QTreeView* View() const { return m_view; }
    // The key of the chosen item ("" when none).
    QString CurrentKey() const;
    // Chooses the item of that key; false when there is none.
    bool ChooseKey(const QString& key);

protected:
    // An item of a group or a page, with its key (and Page ID for a page).
    static QStandardItem* GroupItem(const QString& text, const QString& key);
    static QStandardItem* PageItem(const QString& text, const QString& key, std::int32_t pageId);
    // Fills the model through fill, then opens the groups not closed by the
    // author and chooses chooseKey, else the item chosen before.
    void Fill(const std::function<void(QStandardItemModel&)>& fill, const QString& chooseKey = {});
    // Groups closed at first (the author may open them).
    void CloseAtFirst(const QString& key) { m_collapsed.insert(key); }
    // Every group closed at first, its items made by load when opened; the
    // groups and items the author opened are opened again after a refresh.
    void LoadGroupsWhenOpened(std::function<void(QStandardItem& group)> load);
    // With LoadGroupsWhenOpened: a group opened the first time it is shown.
    void OpenAtFirst(const QString& key);
    // A group item whose items are made when it is opened.
    static QStandardItem* PendingGroupItem(const QString& text, const QString& key);

    GroupTreeModel* m_model;
    QTreeView* m_view;
    QVBoxLayout* m_layout;

private:
    void Open(const QModelIndex& index);
    QSet<QString> m_collapsed;
    bool m_lazy = false;
    QSet<QString> m_opened;  // when lazy
    QSet<QString> m_offered;  // the groups OpenAtFirst has seen
};
