/*
 * Supplies the view parts of a browser tab: names come from the session, and ShowDetails queries
 * the catalogue by schema and name column for one record.
 */
#include "app/MainViewsView.h"

#include "app/App.h"
#include "db/DBSession.h"
#include "app/ElementListView.h"
#include "app/ViewsListView.h"

CObjectListView* CMainViewsView::CreateObjectList(QWidget* parent)
{
    return new CViewsListView(parent);
}

CReportListView* CMainViewsView::CreateDetailList(QWidget* parent)
{
    return m_detailList = new CElementListView(parent);
}

void CMainViewsView::ListObjects(std::vector<std::string>& names)
{
    App().session->ListViews(names);
}

void CMainViewsView::ShowDetails(const std::string& name)
{
    // Needs the list that CreateDetailList stored.
    m_detailList->ShowRecord(InformationQuery("VIEWS", "TABLE_SCHEMA", "TABLE_NAME", name));
}
