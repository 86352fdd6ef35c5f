#pragma once
// A report list: grid lines, one selected row at most, full-row selection,
// no editing, over a CListModel. The base of the object and detail lists.

#include "app/ListModel.h"

#include <QTableView>

class CReportListView : public QTableView
{
    Q_OBJECT
public:
    explicit CReportListView(QWidget* parent = nullptr);

    CListModel& Model() { return m_model; }
    const CListModel& Model() const { return m_model; }

    // Sizes every column to fit its header and its contents. Only the longest
    // cells of a column are measured, so long lists stay fast.
    void FitColumns();

private:
    int FitWidth(int column) const;

    CListModel m_model;
};
