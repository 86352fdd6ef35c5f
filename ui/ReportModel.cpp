#include "ui/ReportModel.h"

#include <QColor>

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

CReportModel::CReportModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CReportModel::SetHeaders(const std::vector<std::string>& headers)
{
    beginResetModel();
    m_columns.clear();
    for (const std::string& header : headers)
        m_columns.push_back({header});
    endResetModel();
}

void CReportModel::SetRows(std::vector<CResultRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_rowIcons.clear();
    endResetModel();
}

void CReportModel::SetResult(CQueryResult result)
{
    beginResetModel();
    m_columns = std::move(result.columns);
    m_rows = std::move(result.rows);
    m_rowIcons.clear();
    endResetModel();
}

void CReportModel::Clear()
{
    if (m_rows.empty())
        return;
    SetRows({});
}

const CCell& CReportModel::Cell(int row, int column) const
{
    static const CCell empty;
    const CResultRow& cells = m_rows[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : empty;
}

QString CReportModel::CellText(int row, int column) const
{
    const CCell& cell = Cell(row, column);
    return cell.isNull ? QStringLiteral("null") : FromUtf8(cell.bytes);
}

int CReportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : RowCount();
}

int CReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant CReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= RowCount() || index.column() >= ColumnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        const auto row = static_cast<size_t>(index.row());
        const QIcon& icon = row < m_rowIcons.size() && !m_rowIcons[row].isNull() ? m_rowIcons[row] : m_icon;
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    // NULL reads "null" like the text, but grey and italic so the two can be told apart.
    case Qt::ForegroundRole:
        if (Cell(index.row(), index.column()).isNull)
            return QColor(Qt::gray);
        return {};
    case IsNullRole:
        return Cell(index.row(), index.column()).isNull;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant CReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount())
        return {};
    if (role == Qt::DisplayRole)
        return FromUtf8(m_columns[static_cast<size_t>(section)].name);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags CReportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
