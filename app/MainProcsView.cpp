/*
 * Supplies the routine parts of a browser tab: the session lists the names, and a chosen name
 * becomes a catalogue query whose record the detail list shows.
 */
#include "app/MainProcsView.h"

#include "app/App.h"
#include "db/DBSession.h"
#include "app/ElementListView.h"
#include "app/ProcsListView.h"

CObjectListView* CMainProcsView::CreateObjectList(QWidget* parent)
{
    return new CProcsListView(parent);
}

CReportListView* CMainProcsView::CreateDetailList(QWidget* parent)
{
    // ShowDetails uses this pointer, so the list must be created first.
    return m_detailList = new CElementListView(parent);
}

void CMainProcsView::ListObjects(std::vector<std::string>& names)
{
    App().session->ListRoutines(names);
}

void CMainProcsView::ShowDetails(const std::string& name)
{
    m_detailList->ShowRecord(InformationQuery("ROUTINES", "ROUTINE_SCHEMA", "ROUTINE_NAME", name));
}
