#pragma once
// The result grid: column names as headers, one line per row text.

#include <QTableView>

#include <string>
#include <vector>

class CResultModel;

class CSQLResultListView : public QTableView
{
    Q_OBJECT
public:
    explicit CSQLResultListView(QWidget* parent = nullptr);

    // Replaces columns and rows. Each row text is split at its tabs; cells
    // beyond the last column are not shown, missing ones stay empty. Column
    // widths fit the header and the widest cells.
    void ShowResult(const std::vector<std::string>& columns, const std::vector<std::string>& rows);

private:
    CResultModel* m_model;
};
