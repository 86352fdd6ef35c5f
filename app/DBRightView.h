#pragma once
// The detail list of the tables browser: one row per column of a table, as
// the server describes it.

#include "app/ReportListView.h"

#include <string>

class CDBRightView : public CReportListView
{
    Q_OBJECT
public:
    explicit CDBRightView(QWidget* parent = nullptr);

    // Shows the columns of the table; empty when the name is empty or the
    // table cannot be described (the error then goes to the status bar).
    void FillColumns(const std::string& table);
};
