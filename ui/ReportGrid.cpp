#include "ui/ReportGrid.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// Cells measured per column: the longest by byte count.
constexpr size_t kMeasuredCells = 16;

// Draws SQL NULL in italics (the model gives its grey).
class CReportDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(CReportModel::IsNullRole).toBool())
            option->font.setItalic(true);
    }
};

} // namespace

CReportGrid::CReportGrid(QWidget* parent)
    : QTableView(parent), m_model(this)
{
    setModel(&m_model);
    setItemDelegate(new CReportDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    // Per item, a single column wider than the list could not be scrolled.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setIconSize(QSize(16, 16));
}

void CReportGrid::FitColumns()
{
    for (int column = 0; column < m_model.ColumnCount(); ++column)
        setColumnWidth(column, FitWidth(column));
}

int CReportGrid::FitWidth(int column) const
{
    int width = horizontalHeader()->sectionSizeHint(column);

    const int rows = m_model.RowCount();
    std::vector<std::pair<size_t, int>> lengths;
    lengths.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const CCell& cell = m_model.Cell(row, column);
        lengths.emplace_back(cell.isNull ? 4 : cell.bytes.size(), row);
    }
    const size_t measured = std::min(kMeasuredCells, lengths.size());
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(measured),
                     lengths.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    const int grid = showGrid() ? 1 : 0;
    for (size_t i = 0; i < measured; ++i) {
        const QModelIndex index = m_model.index(lengths[i].second, column);
        width = std::max(width, sizeHintForIndex(index).width() + grid);
    }
    return width;
}

int CReportGrid::SelectedRow() const
{
    const QModelIndexList selected = selectionModel()->selectedRows(0);
    int first = -1;
    for (const QModelIndex& index : selected)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}
