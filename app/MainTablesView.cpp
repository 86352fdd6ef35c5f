/*
 * Supplies the table parts of a browser tab: the session lists the names, and the detail list is
 * filled with the columns of one.
 */
#include "app/MainTablesView.h"

#include "app/App.h"
#include "app/DBLeftView.h"
#include "app/DBRightView.h"
#include "db/DBSession.h"

CObjectListView* CMainTablesView::CreateObjectList(QWidget* parent)
{
    return new CDBLeftView(parent);
}

CReportListView* CMainTablesView::CreateDetailList(QWidget* parent)
{
    // Null until here, so ShowDetails must come later.
    return m_detailList = new CDBRightView(parent);
}

void CMainTablesView::ListObjects(std::vector<std::string>& names)
{
    App().session->ListTables(names);
}

void CMainTablesView::ShowDetails(const std::string& name)
{
    m_detailList->FillColumns(name);
}
