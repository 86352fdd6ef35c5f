/*
 * Runs a statement and shows its single result row turned on its side, with a line for each
 * column. A failed statement is reported as status text instead.
 */
#include "app/ElementListView.h"

#include "app/App.h"
#include "app/IFrame.h"
#include "db/DBSession.h"
#include "db/RowText.h"

CElementListView::CElementListView(QWidget* parent)
    : CReportListView(parent)
{
    Model().SetHeaders({"Parameter", "Value"});
    FitColumns();
}

void CElementListView::ShowRecord(const std::string& sql)
{
    Model().Clear();
    if (sql.empty())
        return;
    std::string status;
    std::vector<std::string> columns;
    std::vector<std::string> rows;
    if (!App().session->ExecuteScript(sql, status, columns, rows)) {
        ReportStatus(status);
        return;
    }
    // No row or several rows leave the list empty, without a message.
    if (rows.size() != 1)
        return;

    const std::vector<std::string> cells = SplitRowText(rows.front());
    std::vector<QStringList> lines;
    lines.reserve(columns.size());
    // Stops at the shorter of the two, so a row with fewer cells than columns is not read past its
    // end.
    for (size_t i = 0; i < columns.size() && i < cells.size(); ++i)
        lines.push_back({QString::fromStdString(columns[i]), QString::fromStdString(cells[i])});
    Model().SetRows(std::move(lines));
    FitColumns();
}
