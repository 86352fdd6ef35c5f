#pragma once
// The rows of a report list: a fixed set of columns, text cells, an optional
// icon in the first column of every row. Read-only.

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>
#include <vector>

class CListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CListModel(QObject* parent = nullptr);

    void SetHeaders(const QStringList& headers);
    void SetIcon(const QIcon& icon) { m_icon = icon; }
    // Replaces all rows; each row holds at most ColumnCount() cells.
    void SetRows(std::vector<QStringList> rows);
    void Clear();

    const QString& Cell(int row, int column) const;
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_headers.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList m_headers;
    std::vector<QStringList> m_rows;
    QIcon m_icon;
};
