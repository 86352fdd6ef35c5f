#pragma once
// The History list's rows: the entries of an index that match the search,
// newest first.

#include "journal/HistoryIndex.h"

#include <QAbstractTableModel>

#include <vector>

class CHistoryModel : public QAbstractTableModel
{
public:
    explicit CHistoryModel(const CHistoryIndex& index, QObject* parent = nullptr);

    // Shows the entries whose statement holds the text.
    void Search(const QString& text);
    const CHistoryEntry& EntryAt(int row) const { return m_index.Entries()[m_rows[static_cast<size_t>(row)]]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const CHistoryIndex& m_index;
    std::vector<uint32_t> m_rows;
};
