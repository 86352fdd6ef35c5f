#pragma once
// The object list of a browser tab: one column headed by the database name
// and a suffix, one row per object name with the list's icon. Selection
// changes refresh the browser's details; the context menu is the "Elements" menu.

#include "app/ReportListView.h"

#include <cstdint>
#include <string>
#include <vector>

class QMenu;

class CObjectListView : public CReportListView
{
    Q_OBJECT
public:
    // The header reads "<database>" + headerSuffix.
    CObjectListView(uint16_t iconId, const char* headerSuffix, QWidget* parent = nullptr);

    // Rebuilds the column and the rows; no row is selected afterwards.
    void Fill(const std::string& database, const std::vector<std::string>& names);
    // The first column of the first selected row; false when no row is selected.
    bool GetSelectedName(std::string& name) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const char* m_headerSuffix;
};
