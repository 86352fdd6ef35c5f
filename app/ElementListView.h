#pragma once
// The detail list of the views and routines browsers: one catalogue row shown
// as name and value lines.

#include "app/ReportListView.h"

#include <string>

class CElementListView : public CReportListView
{
    Q_OBJECT
public:
    explicit CElementListView(QWidget* parent = nullptr);

    // Runs the statement; when it yields exactly one row, shows one line per
    // result column: its name and its value.
    void ShowRecord(const std::string& sql);
};
