#pragma once
// The browser of the current database's base tables; the details are a table's columns.

#include "app/MainBrowserView.h"

class CDBRightView;

class CMainTablesView : public CMainBrowserView
{
protected:
    CObjectListView* CreateObjectList(QWidget* parent) override;
    CReportListView* CreateDetailList(QWidget* parent) override;
    void ListObjects(std::vector<std::string>& names) override;
    void ShowDetails(const std::string& name) override;

private:
    CDBRightView* m_detailList = nullptr;
};
