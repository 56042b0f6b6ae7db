#pragma once
// The Pages tab's list as a model over the page index: the pages that match
// the filter (title, context string, template), found in memory, so that a
// title of 16,000 pages lists, filters and follows an edit without reading
// the project again or making a widget item a page. The topic texts the
// filter looks at are read in steps while the window is idle.
#include <QAbstractTableModel>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class OpenTitle;
class PageIndex;
struct ListedPage;

class PageListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The page ID of a row, under Qt::UserRole of every column.
    static constexpr int kPageIdRole = Qt::UserRole;

    explicit PageListModel(OpenTitle& title, QObject* parent = nullptr);
    ~PageListModel() override;

    PageIndex& Index() { return *m_index; }
    // Shows the pages that match the filter.
    void SetFilter(const QString& filter);
    // Follows the edits made since the last call (a title opened again is read again).
    void Refresh();
    std::int32_t PageIdAt(int row) const;
    const ListedPage* PageAt(int row) const;
    // The row of a page, -1 when it is not shown.
    int RowOf(std::int32_t pageId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Shows these places of the index: rows inserted or removed in one block
    // are told as such, so that the view keeps its place; others reset.
    void Show(std::vector<int> places, bool rowsChanged);
    void StartIndexing();

    std::unique_ptr<PageIndex> m_index;
    QString m_filter;
    std::vector<int> m_places;         // places in m_index.Pages(), one a row
    std::vector<std::int32_t> m_ids;   // the page IDs shown, in row order
    QTimer m_indexing;
};
