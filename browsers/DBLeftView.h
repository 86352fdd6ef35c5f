#pragma once
// The object list of a browser tab: one column headed by the database name
// and the kind's noun, one row per object name with the kind's icon. A
// selection change asks the frame to refresh the details; the context menu
// is the "Elements" menu, whose commands go to the frame.

#include "ui/ReportGrid.h"

#include <cstdint>
#include <string>
#include <vector>

class IFrame;

class CDBLeftView : public CReportGrid
{
    Q_OBJECT
public:
    // The header reads "<database>::<noun>".
    CDBLeftView(IFrame& frame, uint16_t iconId, const char* noun, QWidget* parent = nullptr);

    // Rebuilds the column and the rows; no row is selected afterwards.
    void Fill(const std::string& database, const std::vector<std::string>& names);
    // The first column of the first selected row; false when no row is selected.
    bool GetSelectedName(std::string& name) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    IFrame& m_frame;
    const char* m_noun;
};
