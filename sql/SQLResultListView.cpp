/*
 * Shows a query result in a table view backed by a small read-only model. ShowResult hands column
 * names and row texts to the model, which splits each row once and keeps the cells as UTF-8. Qt
 * then asks the model for the cells it paints, and only those are converted to QString. Once the
 * model is filled, ShowResult sizes the columns from the new data, so the reset has to come first.
 */
#include "sql/SQLResultListView.h"

#include "db/RowText.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QStyle>

#include <algorithm>
#include <array>

namespace {

// The size is passed along, so a zero byte inside a cell does not cut the text short.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// How many of a column's longest cells are measured for its width.
constexpr size_t kMeasured = 3;

} // namespace

// Cells stay UTF-8 and are turned into QString only when shown.
class CResultModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Reset(const std::vector<std::string>& columns, const std::vector<std::string>& rows)
    {
        // Everything between begin and end may be inconsistent; the view drops its indexes and
        // selection and reads the counts afresh afterwards.
        beginResetModel();
        m_columns.clear();
        for (const std::string& name : columns)
            m_columns.push_back(FromUtf8(name));
        m_rows.clear();
        m_rows.reserve(rows.size());
        for (const std::string& row : rows) {
            m_rows.push_back(SplitRowText(row));
            // Gives every row exactly one cell per column: with 3 columns, a row of 2 cells gains
            // an empty one and a row of 5 loses two. Cell relies on this, as it does no bounds
            // check.
            m_rows.back().resize(columns.size());
        }
        endResetModel();
    }

    const std::string& Cell(int row, int column) const { return m_rows[row][column]; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table has no child rows, so a valid parent gets 0.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return FromUtf8(Cell(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section < columnCount())
            return m_columns[section];
        if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }

private:
    std::vector<QString> m_columns;
    std::vector<std::vector<std::string>> m_rows;
};

CSQLResultListView::CSQLResultListView(QWidget* parent)
    : QTableView(parent), m_model(new CResultModel(this))
{
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row heights are fixed and derived from the font, so no row has to be measured however many
    // there are.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
}

void CSQLResultListView::ShowResult(const std::vector<std::string>& columns,
                                    const std::vector<std::string>& rows)
{
    m_model->Reset(columns, rows);

    // Only each column's few longest cells are measured, never every row.
    const QFontMetrics cellMetrics = fontMetrics();
    const QFontMetrics headerMetrics = horizontalHeader()->fontMetrics();
    const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 2;
    const int headerMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 4;
    const int rowCount = m_model->rowCount();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // Row numbers of the longest cells by byte count, longest first; -1 marks a free place.
        // Bytes only approximate the width on screen, hence several candidates.
        std::array<int, kMeasured> longest;
        longest.fill(-1);
        for (int row = 0; row < rowCount; ++row) {
            const size_t size = m_model->Cell(row, column).size();
            for (size_t k = 0; k < kMeasured; ++k) {
                // Byte sizes 4, 9, 6, 9 in rows 0 to 3 give {0,-1,-1}, {1,0,-1}, {1,2,0} and
                // {1,3,2}. On a tie the earlier row stays ahead.
                if (longest[k] < 0 || size > m_model->Cell(longest[k], column).size()) {
                    // Moves the later entries down one place, dropping the last, and copies from
                    // the back because the ranges overlap.
                    std::copy_backward(longest.begin() + k, longest.end() - 1, longest.end());
                    longest[k] = row;
                    break;
                }
            }
        }
        int width = headerMetrics.horizontalAdvance(FromUtf8(columns[column])) + headerMargin;
        // Places stay at -1 when there are fewer rows than places; with no rows the header alone
        // sets the width.
        for (int row : longest)
            if (row >= 0)
                width = std::max(width, cellMetrics.horizontalAdvance(FromUtf8(m_model->Cell(row, column))) +
                                            cellMargin);
        horizontalHeader()->resizeSection(column, width);
    }
}
