#pragma once
// The rows of a report grid: column headers and rows of cells (bytes and a
// null flag), optionally an icon in the first column of every row or of
// each row. Read-only. Cells stay UTF-8 bytes until they are shown, and are
// shown by one set of rules: NULL as a grey italic "null"; binary values in
// hex with their byte count in the tool tip; texts cut after
// kShownCharacters with "…", line breaks and tabs as visible marks; numbers
// right-aligned. The cell's whole value stays in the model.

#include "db/QueryResult.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <string>
#include <vector>

class CReportModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // data() of this role: whether the cell is SQL NULL.
    static constexpr int IsNullRole = Qt::UserRole + 1;
    // Characters of a value shown in its cell.
    static constexpr int kShownCharacters = 256;

    explicit CReportModel(QObject* parent = nullptr);

    void SetHeaders(const std::vector<std::string>& headers);
    // Replaces all rows; a row holds at most ColumnCount() cells, missing ones show empty.
    void SetRows(std::vector<CResultRow> rows);
    // Headers from the result's column names, rows from its rows.
    void SetResult(CQueryResult result);
    void Clear();
    // Puts the rows in a new order: row i becomes the row now at order[i]
    // (order holds each row once). Selections and the current cell move with
    // their rows.
    void ReorderRows(const std::vector<int>& order);
    // The icon of every row's first cell.
    void SetIcon(const QIcon& icon) { m_icon = icon; }
    // Icons of the rows' first cells, by row (overrides SetIcon where given).
    void SetRowIcons(std::vector<QIcon> icons) { m_rowIcons = std::move(icons); }

    // The cell as a value; an empty one past the row's end.
    const CCell& Cell(int row, int column) const;
    // The cell's whole value as text, "null" for SQL NULL.
    QString CellText(int row, int column) const;
    // The cell as shown (the rules above).
    QString DisplayText(int row, int column) const;
    // What DisplayText's length goes by: the bytes the cell shows.
    size_t ShownLength(int row, int column) const;
    const std::vector<CResultColumn>& Columns() const { return m_columns; }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<CResultColumn> m_columns;
    std::vector<CResultRow> m_rows;
    QIcon m_icon;
    std::vector<QIcon> m_rowIcons;
};
