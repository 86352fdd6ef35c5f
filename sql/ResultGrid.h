#pragma once
// The query tab's result grid: a report grid that selects cells, rows (by
// their numbers) and ranges; copies the selection as tab-separated text, with
// the column names, or as INSERT statements (Ctrl+C and the context menu);
// sorts the rows it holds by a header click (ascending, descending, then the
// server's order again); and opens a cell's whole value in a viewer
// (double-click or Enter).

#include "ui/ReportGrid.h"

#include <string>
#include <vector>

class CCellViewer;
class CDBSession;
class QAction;
class QMenu;

class CResultGrid : public CReportGrid
{
    Q_OBJECT
public:
    // INSERT statements are escaped with the session.
    explicit CResultGrid(CDBSession& session, QWidget* parent = nullptr);

    // The result's columns and rows, in the server's order, columns fitted.
    void ShowResult(CQueryResult result);
    // What a NULL cell copies as (nothing by default).
    void SetNullCopy(std::string text) { m_nullCopy = std::move(text); }
    // Whether the context menu offers Fetch more and Fetch all.
    void SetFetchable(bool fetchable) { m_fetchable = fetchable; }

    // The selected cells (else the current one) as lines of tab-separated
    // cells, one line a row, optionally under a line of the columns' names.
    std::string SelectedText(bool withHeaders) const;
    // One INSERT statement a selected row, of its cells in the selected columns.
    std::string SelectedInserts() const;

    // Sorts the rows held by the column (stable; NULLs first, numbers by
    // value, texts in the locale's order); column -1 restores the server's order.
    void SortBy(int column, Qt::SortOrder order);
    // The sorted column, -1 while the rows are in the server's order.
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    // Opens the viewer on the cell's whole value.
    CCellViewer* ViewCell(const QModelIndex& index);
    // The context menu, its actions enabled for the selection now.
    QMenu* CreateContextMenu(QWidget* parent);

public slots:
    // The selection as SelectedText without names, to the clipboard (the
    // frame's Copy command reaches it by this name).
    void copy();
    void CopyWithHeaders();
    void CopyAsInserts();

signals:
    void SortChanged();
    // The context menu's Export, Fetch more and Fetch all commands.
    void ExportRequested();
    void ImportRequested();
    void FetchMoreRequested();
    void FetchAllRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The rows and the columns that hold a selected cell, in order.
    void SelectedLines(std::vector<int>& rows, std::vector<int>& columns) const;

    CDBSession& m_session;
    std::string m_nullCopy;
    bool m_fetchable = false;
    // Where each row held now came in the server's order.
    std::vector<int> m_serverPosition;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
