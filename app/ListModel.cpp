/*
 * Serves rows of text to Qt views. Headers and rows are replaced whole inside a model reset, which
 * makes attached views drop their indexes and read everything again. Rows may be shorter than the
 * header; Cell fills the gap with empty text.
 */
#include "app/ListModel.h"

CListModel::CListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CListModel::SetHeaders(const QStringList& headers)
{
    beginResetModel();
    m_headers = headers;
    endResetModel();
}

void CListModel::SetRows(std::vector<QStringList> rows)
{
    // The swap has to lie between the two calls, or a view could use indexes into rows that are
    // gone.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void CListModel::Clear()
{
    // Saves the views a needless reset.
    if (m_rows.empty())
        return;
    SetRows({});
}

// The row is not checked, so the caller must keep it in range. The empty string is static because
// a reference is returned; a reference to a real cell lasts until the rows are replaced.
const QString& CListModel::Cell(int row, int column) const
{
    static const QString empty;
    const QStringList& cells = m_rows[static_cast<size_t>(row)];
    return column < cells.size() ? cells[column] : empty;
}

int CListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : RowCount();
}

int CListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant CListModel::data(const QModelIndex& index, int role) const
{
    // Also keeps an index from before a change of rows from reaching Cell out of range.
    if (!index.isValid() || index.row() >= RowCount() || index.column() >= ColumnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Cell(index.row(), index.column());
    case Qt::DecorationRole:
        if (index.column() == 0 && !m_icon.isNull())
            return m_icon;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant CListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_headers[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags CListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
