#pragma once
// A report grid: grid lines, one selected row at most, full-row selection,
// no editing, over a CReportModel. The object lists, the detail lists, the
// editors' lists and the result grid are all report grids.

#include "ui/ReportModel.h"

#include <QTableView>

class CReportGrid : public QTableView
{
    Q_OBJECT
public:
    explicit CReportGrid(QWidget* parent = nullptr);

    CReportModel& Model() { return m_model; }
    const CReportModel& Model() const { return m_model; }

    // Sizes every column to fit its header and its contents. Only the longest
    // cells of a column are measured, so long lists stay fast.
    void FitColumns();
    // The first selected row, or -1.
    int SelectedRow() const;

private:
    int FitWidth(int column) const;

    CReportModel m_model;
};
