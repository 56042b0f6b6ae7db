/*
 * Presents the pages that match a filter as a flat table of three columns. PageIndex does the
 * matching and holds the page data; the model keeps two parallel lists, m_places with positions in
 * the index's pages and m_ids with the Page IDs of the same rows. SetFilter and Refresh both end
 * in Show, which compares the new IDs with the old and tells the views of the smallest change it
 * can. Page texts are indexed in small steps on a timer, so the window stays responsive.
 */
#include "PageListModel.h"

#include "authoring/PageIndex.h"

#include <algorithm>

namespace {

// Topics read in one idle step: a few milliseconds of reading.
constexpr std::size_t kTopicsPerStep = 400;
// The steps begin once the window has shown its first page.
constexpr int kIndexingDelayMs = 200;

}  // namespace

PageListModel::PageListModel(OpenTitle& title, QObject* parent) : QAbstractTableModel(parent), m_index(std::make_unique<PageIndex>(title))
{
    // An interval of 0 fires whenever the event loop has nothing else waiting; each timeout does
    // one step, and the timer stops once IndexSomeTexts returns true.
    m_indexing.setInterval(0);
    connect(&m_indexing, &QTimer::timeout, this, [this] {
        if (m_index->IndexSomeTexts(kTopicsPerStep))
            m_indexing.stop();
    });
    Show(m_index->Match(m_filter), true);
    StartIndexing();
}

PageListModel::~PageListModel() = default;

void PageListModel::StartIndexing()
{
    if (m_index->TextsIndexed() || m_indexing.isActive())
        return;
    QTimer::singleShot(kIndexingDelayMs, this, [this] {
        // Checked again because the indexing may have been completed during the delay.
        if (!m_index->TextsIndexed())
            m_indexing.start();
    });
}

void PageListModel::SetFilter(const QString& filter)
{
    m_filter = filter;
    // A filter changes which rows are listed but not what they say, so rows that stay need no
    // redrawing.
    Show(m_index->Match(m_filter), false);
}

void PageListModel::Refresh()
{
    if (!m_index->Refresh())
        return;
    // Show must run before RowOf, which searches the new m_ids. When every page changed, Show
    // redraws all the rows itself and the loop below is skipped.
    Show(m_index->Match(m_filter), m_index->EveryPageChanged());
    // Only the rows of the pages the edit changed are drawn again.
    if (!m_index->EveryPageChanged())
        for (const std::int32_t pageId : m_index->PagesChanged())
            if (const int row = RowOf(pageId); row >= 0)
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    StartIndexing();
}

void PageListModel::Show(std::vector<int> places, bool rowsChanged)
{
    std::vector<std::int32_t> ids;
    ids.reserve(places.size());
    for (const int at : places)
        ids.push_back(m_index->Pages()[static_cast<std::size_t>(at)].Page.PageId);
    if (ids == m_ids) {
        // The same pages can stand at new positions in the index, for instance after a page hidden
        // by the filter was added before them, so the places are replaced even though no row
        // moves.
        m_places = std::move(places);
        if (rowsChanged && !m_ids.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    // The rows both lists begin and end with.
    std::size_t head = 0;
    while (head < ids.size() && head < m_ids.size() && ids[head] == m_ids[head])
        ++head;
    std::size_t tail = 0;
    // The tail may take only rows the head has left, so no row is counted twice and neither list
    // is read past its start.
    while (tail < ids.size() - head && tail < m_ids.size() - head &&
           ids[ids.size() - 1 - tail] == m_ids[m_ids.size() - 1 - tail])
        ++tail;
    const int first = static_cast<int>(head);
    if (head + tail == m_ids.size()) {
        // From 1 2 5 to 1 2 3 4 5 the head is 2 and the tail 1, which covers the old list, so rows
        // 2 to 3 are inserted. Both lists are replaced between the begin and end calls, as Qt
        // requires the row count to change there.
        beginInsertRows({}, first, static_cast<int>(ids.size() - tail) - 1);
        m_places = std::move(places);
        m_ids = std::move(ids);
        endInsertRows();
    } else if (head + tail == ids.size()) {
        // The reverse case: from 1 2 3 4 5 to 1 2 5 the head and tail cover the new list, and rows
        // 2 to 3 are removed.
        beginRemoveRows({}, first, static_cast<int>(m_ids.size() - tail) - 1);
        m_places = std::move(places);
        m_ids = std::move(ids);
        endRemoveRows();
    } else {
        // Neither list is covered, as from 1 2 4 to 1 3 4. A reset makes views drop their
        // selection and read everything again, so no dataChanged is needed after it.
        beginResetModel();
        m_places = std::move(places);
        m_ids = std::move(ids);
        endResetModel();
        return;
    }
    if (rowsChanged && !m_ids.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

std::int32_t PageListModel::PageIdAt(int row) const
{
    return row >= 0 && row < rowCount() ? m_ids[static_cast<std::size_t>(row)] : 0;
}

const ListedPage* PageListModel::PageAt(int row) const
{
    // Goes from the row through m_places to the index's own entry. The pointer is to be used at
    // once and not kept over a Refresh, which can change those pages.
    return row >= 0 && row < rowCount() ? &m_index->Pages()[static_cast<std::size_t>(m_places[static_cast<std::size_t>(row)])]
                                        : nullptr;
}

int PageListModel::RowOf(std::int32_t pageId) const
{
    // The rows are in Page ID order.
    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), pageId);
    // The search lands on the first ID not below pageId, so it must be compared: in 2 5 9, ID 5
    // gives row 1, while 6 lands on 9 and gives -1, as does a page the filter hides.
    return at != m_ids.end() && *at == pageId ? static_cast<int>(at - m_ids.begin()) : -1;
}

int PageListModel::rowCount(const QModelIndex& parent) const
{
    // Only the root has rows; giving a count for a valid parent would make each page look like a
    // branch with children.
    return parent.isValid() ? 0 : static_cast<int>(m_ids.size());
}

int PageListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant PageListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, for which PageAt returns null, so it gets an empty value.
    const ListedPage* page = PageAt(index.row());
    if (!page)
        return {};
    if (role == kPageIdRole)
        return page->Page.PageId;
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return QString::fromStdString(page->Page.Title);
        case 1: return QString::fromStdString(page->Page.ContextString);
        case 2: return QString::fromStdString(page->TemplateName);
        default: return {};
        }
    }
    if (role == Qt::ToolTipRole && index.column() == 0 && page->Page.IsHomePage)
        return QString("The home page");
    return {};
}

QVariant PageListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return QString("Title");
    case 1: return QString("Context string");
    case 2: return QString("Template");
    default: return {};
    }
}
