/*
 * Answers a Qt view's questions about a flat table whose cells are kept as raw bytes. The setters
 * swap columns or rows inside a model reset, and data() then builds each text on demand through
 * DisplayText, which picks ShownHex or ShownText by the column's binary flag. Rows may be shorter
 * than the column list, and Cell fills the gap. Row icons belong to the current rows, so they have
 * to be set after them.
 */
#include "ui/ReportModel.h"

#include <QColor>

#include <algorithm>

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const QChar kEllipsis(0x2026);
const QChar kLineBreakMark(0x21B5);
const QChar kTabMark(0x2192);
// Other control characters (NUL among them).
const QChar kControlMark(0x25AF);

// At most kShownCharacters of the text, cut with "…", line breaks (CR LF,
// LF or CR) and tabs as marks.
QString ShownText(const std::string& bytes)
{
    constexpr int limit = CReportModel::kShownCharacters;
    // No character is longer than 4 bytes.
    const size_t decoded = std::min(bytes.size(), size_t{limit} * 4);
    // The byte cut may split the last character, but not within the shown part: even 3-byte
    // characters, which give the fewest UTF-16 units per byte, make 341 units out of 1024 bytes.
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(decoded));
    bool cut = decoded < bytes.size();
    if (text.size() > limit) {
        // A high surrogate as the 256th unit would lose its other half, so the cut then falls at
        // 255.
        text.truncate(text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit);
        cut = true;
    }
    QString shown;
    shown.reserve(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            shown += kLineBreakMark;
            // CR LF gives one mark, but LF CR gives two.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\t') {
            shown += kTabMark;
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            shown += kControlMark;
        } else {
            shown += c;
        }
    }
    if (cut)
        shown += kEllipsis;
    return shown;
}

// "0x" and the first bytes in hex, cut with "…".
QString ShownHex(const std::string& bytes)
{
    // Each byte takes two digits, so 128 bytes fill the 256 characters and "0x" comes on top.
    constexpr size_t limit = CReportModel::kShownCharacters / 2;
    QString text = QStringLiteral("0x") + QString::fromLatin1(QByteArray::fromRawData(
                                               bytes.data(), static_cast<qsizetype>(std::min(bytes.size(), limit)))
                                               .toHex()
                                               .toUpper());
    if (bytes.size() > limit)
        text += kEllipsis;
    return text;
}

} // namespace

CReportModel::CReportModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void CReportModel::SetHeaders(const std::vector<std::string>& headers)
{
    // Rows and icons stay as they are; the reset makes attached views read the columns afresh.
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
    // Row icons go by position, so old ones would land on unrelated new rows. The common icon in
    // m_icon stays.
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
    // An empty model skips the reset, which would cost attached views their selection for nothing.
    // Headers stay in either case.
    if (m_rows.empty())
        return;
    SetRows({});
}

void CReportModel::ReorderRows(const std::vector<int>& order)
{
    // Views save their selection as persistent indexes on this signal, so it must come before the
    // rows move and before persistentIndexList() is read.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<CResultRow> rows;
    rows.reserve(m_rows.size());
    std::vector<QIcon> icons(m_rowIcons.empty() ? 0 : m_rows.size());
    // Maps old rows to new ones, the inverse of order: {2, 0, 1} gives {1, 2, 0}, so a selection
    // in old row 2 moves to row 0.
    std::vector<int> moved(m_rows.size());
    for (size_t at = 0; at < order.size(); ++at) {
        const auto from = static_cast<size_t>(order[at]);
        // Moving empties the source row, so an index given twice in order would yield an empty
        // row.
        rows.push_back(std::move(m_rows[from]));
        if (from < m_rowIcons.size())
            icons[at] = m_rowIcons[from];
        moved[from] = static_cast<int>(at);
    }
    m_rows = std::move(rows);
    m_rowIcons = std::move(icons);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(createIndex(moved[static_cast<size_t>(index.row())], index.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const CCell& CReportModel::Cell(int row, int column) const
{
    // Static, so the returned reference outlives the call. Only the column is checked here; the
    // row must be below RowCount().
    static const CCell empty;
    const CResultRow& cells = m_rows[static_cast<size_t>(row)];
    return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : empty;
}

QString CReportModel::CellText(int row, int column) const
{
    const CCell& cell = Cell(row, column);
    return cell.isNull ? QStringLiteral("null") : FromUtf8(cell.bytes);
}

QString CReportModel::DisplayText(int row, int column) const
{
    const CCell& cell = Cell(row, column);
    if (cell.isNull)
        return QStringLiteral("null");
    if (m_columns[static_cast<size_t>(column)].isBinary)
        return ShownHex(cell.bytes);
    return ShownText(cell.bytes);
}

// Needs no decoding, so it is cheap but counts bytes: "é" counts 2, and three binary bytes count 8
// for "0x" and six digits. It isn't capped at kShownCharacters.
size_t CReportModel::ShownLength(int row, int column) const
{
    const CCell& cell = Cell(row, column);
    if (cell.isNull)
        return 4;
    return m_columns[static_cast<size_t>(column)].isBinary ? cell.bytes.size() * 2 + 2 : cell.bytes.size();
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
    // Cell and m_columns are subscripted unchecked below, so indexes out of range have to stop
    // here.
    if (!index.isValid() || index.row() >= RowCount() || index.column() >= ColumnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(index.row(), index.column());
    case Qt::ToolTipRole: {
        const CCell& cell = Cell(index.row(), index.column());
        if (cell.isNull || !m_columns[static_cast<size_t>(index.column())].isBinary)
            return {};
        // Counts the whole value, even where the hex text was cut.
        return cell.bytes.size() == 1 ? QStringLiteral("1 byte") : QStringLiteral("%L1 bytes").arg(cell.bytes.size());
    }
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        const auto row = static_cast<size_t>(index.row());
        // A row without an icon of its own, or with a null one, falls back to the common icon.
        const QIcon& icon = row < m_rowIcons.size() && !m_rowIcons[row].isNull() ? m_rowIcons[row] : m_icon;
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    // NULL reads "null" like the text, but grey and italic so the two can be told apart.
    case Qt::ForegroundRole:
        if (Cell(index.row(), index.column()).isNull)
            return QColor(Qt::gray);
        return {};
    // Lets a delegate tell SQL NULL from a text that reads "null".
    case IsNullRole:
        return Cell(index.row(), index.column()).isNull;
    case Qt::TextAlignmentRole: {
        const bool numeric = m_columns[static_cast<size_t>(index.column())].isNumeric;
        return QVariant::fromValue(Qt::Alignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

QVariant CReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Row numbers, for grids that show them.
        if (role == Qt::DisplayRole && section >= 0 && section < RowCount())
            return section + 1;
        return {};
    }
    if (section < 0 || section >= ColumnCount())
        return {};
    if (role == Qt::DisplayRole)
        return FromUtf8(m_columns[static_cast<size_t>(section)].name);
    // Headers stay left-aligned even above right-aligned numbers.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags CReportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable, views offer no editing.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
