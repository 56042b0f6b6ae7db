#pragma once
// The navigator's Browse tab: each browse group with its pages in browse
// order, then the pages in no group. Dragging a page moves it within its
// group or to another (or out of every group); Alt+Up and Alt+Down move it
// one place in its group; New Group... makes a browse group.
#include "GroupTreeTab.h"

#include <QStandardItemModel>

#include <optional>

class QPushButton;

// The groups and pages as items; a page dropped becomes MoveAsked (after the
// drop is over) instead of moving items.
class BrowseModel : public GroupTreeModel {
    Q_OBJECT
public:
    static constexpr const char* kMimeType = "application/x-pandrel-browse-page";
    // The Group ID of a group's item and of its pages' items (0: in no group).
    static constexpr int kGroupRole = Qt::UserRole + 4;

    explicit BrowseModel(QObject* parent = nullptr) : GroupTreeModel(parent) {}
    // False for a read-only title: nothing can be dropped.
    bool Writable = true;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kMimeType}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    // The view removes nothing after a drop: the edit shows the new order.
    bool removeRows(int, int, const QModelIndex&) override { return false; }

signals:
    // Put the page in the group right after afterPageId (0: first).
    void MoveAsked(std::int32_t pageId, std::int32_t groupId, std::int32_t afterPageId);

private:
    struct Drop {
        std::int32_t PageId;
        std::int32_t GroupId;
        std::int32_t AfterPageId;
    };
    std::optional<Drop> DropOf(const QMimeData* data, int row, const QModelIndex& parent) const;
};

class BrowseTab : public GroupTreeTab {
    Q_OBJECT
public:
    BrowseTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent = nullptr);

public slots:
    void NewGroup();
    void MovePageUp();
    void MovePageDown();

protected:
    void Rebuild() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Groups shown opened at first when the title has no more of them.
    static constexpr std::size_t kGroupsOpenedAtFirst = 50;
    void LoadGroup(QStandardItem& group);
    void Move(std::int32_t pageId, std::int32_t groupId, std::int32_t afterPageId);
    void MoveBy(int step);

    BrowseModel* m_browse;
    QPushButton* m_newGroup;
};
