#pragma once
// A report grid: grid lines, one selected row at most, full-row selection,
// no editing, over a CReportModel. The object lists, the detail lists, the
// editors' lists and the result grid are all report grids.

#include "ui/ReportModel.h"

#include <QFontMetricsF>
#include <QTableView>

#include <limits>
#include <utility>
#include <vector>

class CReportGrid : public QTableView
{
    Q_OBJECT
public:
    explicit CReportGrid(QWidget* parent = nullptr);

    CReportModel& Model() { return m_model; }
    const CReportModel& Model() const { return m_model; }

    // Sizes every column to fit its header and its contents as shown. Only the
    // longest few cells of a column are measured, and of those at most the
    // shown characters, so long lists and long values stay fast. Beside other
    // columns a column takes at most 40% of the grid's width (the user can
    // widen it).
    void FitColumns();
    // The first selected row, or -1.
    int SelectedRow() const;

signals:
    // Enter on the selected row, or a double click on a row.
    void Chosen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct CMeasure
    {
        QFontMetricsF metrics;
        // For NULL, in italics.
        QFontMetricsF nullMetrics;
        // The widest a column may be, and the characters that surely reach it.
        int cap = std::numeric_limits<int>::max();
        int probe = std::numeric_limits<int>::max();
        // What the delegate adds to a text's width, without and with an icon; -1 until measured.
        int plain = -1;
        int withIcon = -1;
    };
    // The column's width for its longest cells, longest first.
    int FitWidth(int column, const std::vector<std::pair<size_t, int>>& longest, CMeasure& measure) const;

    CReportModel m_model;
};
