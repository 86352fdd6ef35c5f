/*
 * Shows a table's columns in a six-column report list, splitting each row text from the session
 * into cells.
 */
#include "app/DBRightView.h"

#include "app/App.h"
#include "db/DBSession.h"
#include "db/RowText.h"

CDBRightView::CDBRightView(QWidget* parent)
    : CReportListView(parent)
{
    Model().SetHeaders({"Field", "Type", "NULL", "Key", "Default", "Extra"});
    FitColumns();
}

void CDBRightView::FillColumns(const std::string& table)
{
    // Cleared before the name is tested, so an empty name leaves no rows of the earlier table
    // behind.
    Model().Clear();
    if (table.empty())
        return;
    std::vector<std::string> columns;
    App().session->ListColumns(table, columns);

    std::vector<QStringList> rows;
    rows.reserve(columns.size());
    for (const std::string& column : columns) {
        QStringList cells;
        for (const std::string& cell : SplitRowText(column))
            cells.push_back(QString::fromStdString(cell));
        rows.push_back(std::move(cells));
    }
    Model().SetRows(std::move(rows));
    FitColumns();
}
