#pragma once
// The navigator's Contents tab: the title's Table of Contents as a tree, an
// entry's subentries below it. Dragging an entry moves it with its
// subentries; Alt+Up and Alt+Down swap it with its sibling, Tab and Shift+Tab
// indent and outdent it, Delete takes it out, F2 edits its text; Add Page
// puts the current page in after the chosen entry.
#include "NavigatorTab.h"
#include "authoring/ContentsEdits.h"

#include <QAbstractItemModel>

#include <optional>
#include <vector>

class QPushButton;

// The entries as a tree over the list read from the title (no item objects,
// so that tens of thousands of entries show at once), each with its place in
// the table; drops become MoveAsked (after the drop is over) instead of
// moving rows.
class ContentsModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int kEntryRole = Qt::UserRole + 2;
    static constexpr const char* kMimeType = "application/x-pandrel-contents-entry";

    explicit ContentsModel(QObject* parent = nullptr);
    // writable: entries may be dragged and their texts edited.
    void Fill(std::vector<ContentsEntry> entries, const std::vector<QString>& pageNames, bool writable);
    const std::vector<ContentsEntry>& Entries() const { return m_entries; }
    // The item of an entry.
    QModelIndex IndexOf(std::size_t entry) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 2; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An entry's text typed in place becomes RenameAsked.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {kMimeType}; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
signals:
    void MoveAsked(std::size_t entry, std::size_t before, int indent);
    void RenameAsked(std::size_t entry, const QString& text);

private:
    struct Drop {
        std::size_t Entry;
        ContentsPlace Place;
    };
    std::optional<Drop> DropOf(const QMimeData* data, int row, const QModelIndex& parent) const;
    const std::vector<int>& ChildrenOf(const QModelIndex& parent) const;
    std::vector<ContentsEntry> m_entries;
    std::vector<QString> m_pageNames;
    std::vector<int> m_parent;                  // by entry: the entry it hangs below (-1: none)
    std::vector<int> m_row;                     // by entry: its row below its parent
    std::vector<std::vector<int>> m_children;  // by entry
    std::vector<int> m_top;
    bool m_writable = false;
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
    void Rename(std::size_t entry, const QString& text);
    void Choose(std::size_t entry);

    ContentsModel* m_model;
    QTreeView* m_view;
    QPushButton* m_add;
    QPushButton* m_remove;
    std::optional<std::size_t> m_chooseAfterEdit;
};
