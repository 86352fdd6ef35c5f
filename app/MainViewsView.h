#pragma once
// The browser of the current database's views; the details are a view's catalogue row.

#include "app/MainBrowserView.h"

class CElementListView;

class CMainViewsView : public CMainBrowserView
{
protected:
    CObjectListView* CreateObjectList(QWidget* parent) override;
    CReportListView* CreateDetailList(QWidget* parent) override;
    void ListObjects(std::vector<std::string>& names) override;
    void ShowDetails(const std::string& name) override;

private:
    CElementListView* m_detailList = nullptr;
};
