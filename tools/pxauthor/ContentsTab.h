#pragma once
// The navigator's Contents tab: the title's Table of Contents as a tree, an
// entry's subentries below it. Dragging an entry moves it with its
// subentries; Alt+Up and Alt+Down swap it with its sibling, Tab and Shift+Tab
// indent and outdent it, Delete takes it out; Add Page puts the current page
// in after the chosen entry.
#include "NavigatorTab.h"
#include "authoring/ContentsEdits.h"

#include <QStandardItemModel>

#include <optional>
#include <vector>

class QPushButton;

// The entries as items, each with its place in the table; drops become
// MoveAsked (after the drop is over) instead of moving items.
class ContentsModel : public QStandardItemModel {
    Q_OBJECT
public:
    static constexpr int kEntryRole = Qt::UserRole + 2;
    static constexpr const char* kMimeType = "application/x-pandrel-contents-entry";

    explicit ContentsModel(QObject* parent = nullptr);
    void Fill(std::vector<ContentsEntry> entries, const std::vector<QString>& pageNames);
    const std::vector<ContentsEntry>& Entries() const { return m_entries; }
    // The item of an entry.
    QModelIndex IndexOf(std::size_t entry) const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kMimeType}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    // The view removes nothing after a drop: the edit shows the new order.
    bool removeRows(int, int, const QModelIndex&) override { return false; }

signals:
    void MoveAsked(std::size_t entry, std::size_t before, int indent);

private:
    struct Drop {
        std::size_t Entry;
        ContentsPlace Place;
    };
    std::optional<Drop> DropOf(const QMimeData* data, int row, const QModelIndex& parent) const;
    std::vector<ContentsEntry> m_entries;
    std::vector<QStandardItem*> m_items;  // by entry
};

class ContentsTab : public NavigatorTab {
    Q_OBJECT
public:
    ContentsTab(OpenTitle& title, std::function<std::int32_t()> currentPage, QWidget* parent = nullptr);
    // The chosen entry's place (nothing when none).
    std::optional<std::size_t> CurrentEntry() const;

public slots:
    void AddCurrentPage();
    void RemoveEntry();
    void IndentEntry();
    void OutdentEntry();
    void MoveEntryUp();
    void MoveEntryDown();

protected:
    void Rebuild() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Move(std::size_t entry, std::size_t before, int indent);
    void Choose(std::size_t entry);

    ContentsModel* m_model;
    QTreeView* m_view;
    QPushButton* m_add;
    QPushButton* m_remove;
    std::optional<std::size_t> m_chooseAfterEdit;
};
