#pragma once
// The History list's rows: the entries whose statement holds the search
// text, newest first, out of every entry in the state database. The
// searcher reads them a page at a time as the list needs them; until a new
// search's first page comes the list shows the rows it had.

#include "journal/QueryHistory.h"
#include "journal/ui/HistorySearcher.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

class CHistoryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr size_t kPage = 200;

    // The history of the state database at path; none for an empty path.
    explicit CHistoryModel(const std::string& path, QObject* parent = nullptr);

    // Shows the entries whose statement holds the text.
    void Search(const QString& text);
    // A search's first page has not come yet.
    bool IsSearching() const { return m_awaitingFirst; }
    const CHistoryEntry& EntryAt(int row) const { return m_entries[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The rows of the newest search are shown.
    void SearchShown();

private:
    void OnFound(int search, const CHistoryPage& page);

    CHistorySearcher m_searcher;
    std::vector<CHistoryEntry> m_entries;
    std::string m_text;
    int m_search = 0;
    bool m_awaitingFirst = false;
    bool m_asking = false;
    int64_t m_below = 0;
    bool m_atEnd = true;
};
