#pragma once
// A navigator tab that shows groups with their pages as a tree (Browse,
// Keywords, Search groups): the tree keeps the item chosen and the groups the
// author closed through every refresh.
#include "NavigatorTab.h"

#include <QSet>
#include <QString>

class QStandardItem;
class QStandardItemModel;
class QVBoxLayout;

class GroupTreeTab : public NavigatorTab {
    Q_OBJECT
public:
    // Each item's key, unique in the tree ("g3", "g3/p17"), to find it again.
    static constexpr int kKeyRole = Qt::UserRole + 3;

    GroupTreeTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QStandardItemModel* model,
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

    QStandardItemModel* m_model;
    QTreeView* m_view;
    QVBoxLayout* m_layout;

private:
    QSet<QString> m_collapsed;
};
