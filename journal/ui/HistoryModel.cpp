/*
 * Feeds the history table from pages that a searcher on another thread delivers through OnFound.
 * Search() raises the search number and asks for the first page, and fetchMore() asks for the next
 * one under the same number, starting below where the last page stopped. OnFound drops answers
 * with an older number, replaces the rows for a first page and appends them for a later one.
 */
#include "journal/ui/HistoryModel.h"

#include <QDateTime>

namespace {

const char* const kColumns[] = {"Time", "Server", "Database", "Duration", "Result", "Statement"};

// The statement's first line, shortened for the list.
QString OneLine(const std::string& text)
{
    const size_t limit = std::min<size_t>(text.size(), 300);
    QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(limit)).simplified();
    // The dots mark a cut by bytes: a text of 300 bytes is shown without them, one of 301 with
    // them.
    if (limit < text.size())
        line += QStringLiteral("...");
    return line;
}

} // namespace

CHistoryModel::CHistoryModel(const std::string& path, QObject* parent)
    : QAbstractTableModel(parent), m_searcher(path)
{
    // Connected before the first Search, so its answer has a receiver. The empty text starts the
    // list off without waiting for the user to type.
    connect(&m_searcher, &CHistorySearcher::Found, this, &CHistoryModel::OnFound);
    Search({});
}

void CHistoryModel::Search(const QString& text)
{
    m_text = text.toStdString();
    m_awaitingFirst = true;
    m_asking = true;
    // The raised number makes answers still on their way stale. A start of 0 means from the newest
    // entry.
    m_searcher.Find(++m_search, m_text, kPage, 0);
}

void CHistoryModel::OnFound(int search, const CHistoryPage& page)
{
    if (search != m_search)
        return;
    m_asking = false;
    m_below = page.below;
    m_atEnd = page.atEnd;
    if (m_awaitingFirst) {
        beginResetModel();
        m_entries = page.entries;
        m_awaitingFirst = false;
        endResetModel();
        emit SearchShown();
    } else if (!page.entries.empty()) {
        // With 200 rows shown and 200 more arriving, rows 200 to 399 are announced. An empty page
        // announces nothing, as its last row would lie before its first, but its end mark was
        // stored above.
        const int first = static_cast<int>(m_entries.size());
        beginInsertRows({}, first, first + static_cast<int>(page.entries.size()) - 1);
        m_entries.insert(m_entries.end(), page.entries.begin(), page.entries.end());
        endInsertRows();
    }
}

bool CHistoryModel::canFetchMore(const QModelIndex& parent) const
{
    // One request at a time: a second one sent before the answer would start from the same m_below
    // and add the same rows twice.
    return !parent.isValid() && !m_atEnd && !m_asking && !m_awaitingFirst;
}

void CHistoryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    m_asking = true;
    m_searcher.Find(m_search, m_text, kPage, m_below);
}

int CHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

int CHistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 6; }

QVariant CHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const CHistoryEntry& entry = EntryAt(index.row());
    // The tooltip is given for the statement column alone and holds at most 4000 bytes of it.
    if (role == Qt::ToolTipRole)
        return index.column() == 5 ? QString::fromStdString(entry.statement.substr(0, 4000)) : QVariant();
    switch (index.column()) {
    case 0:
        return QDateTime::fromMSecsSinceEpoch(entry.atMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case 1:
        return QString::fromStdString(entry.server);
    case 2:
        return QString::fromStdString(entry.database);
    case 3:
        return QStringLiteral("%1 ms").arg(entry.durationMs);
    case 4:
        // An error takes the place of the row count. An entry with neither shows "0 rows".
        if (entry.error)
            return QStringLiteral("Error: ") + OneLine(*entry.error);
        return QStringLiteral("%1 rows").arg(entry.rows.value_or(0));
    default:
        return OneLine(entry.statement);
    }
}

QVariant CHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The bound keeps section inside kColumns and must change together with columnCount().
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= 6)
        return {};
    return QString::fromUtf8(kColumns[section]);
}
