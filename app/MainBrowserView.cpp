/*
 * Builds and drives a browser tab with an object list on the left and a detail pane on the right.
 * Derived classes supply the two lists and their content; this class handles layout, refresh and
 * selection. CreateView must run first, since the other methods use its widgets without testing
 * them. Refresh fills the object list and then brings the details in line with the selection.
 */
#include "app/MainBrowserView.h"

#include "app/App.h"
#include "app/CommandIds.h"
#include "app/IFrame.h"
#include "app/ObjectListView.h"
#include "db/DBSession.h"
#include "ui/GreenPane.h"

#include <QFontDatabase>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// A QPointer turns null when Qt deletes the widget through its parent, and deleting null does
// nothing, so it does not matter who deletes first.
template <typename T>
void DeleteWidget(QPointer<T>& widget)
{
    delete widget.data();
}

} // namespace

// Children go before their parents. The right side and its layout are not listed because they go
// with the splitter.
CMainBrowserView::~CMainBrowserView()
{
    DeleteWidget(m_list);
    DeleteWidget(m_listPane);
    DeleteWidget(m_details);
    DeleteWidget(m_detailPane);
    DeleteWidget(m_splitter);
}

// The lists start without objects; Refresh or FillObjectList loads them.
void CMainBrowserView::CreateView()
{
    QWidget* host = GetFrame()->GetTabHostWindow();
    m_splitter = new QSplitter(Qt::Horizontal, host);
    m_splitter->setChildrenCollapsible(false);

    m_listPane = new CGreenPane(m_splitter);
    m_list = CreateObjectList(m_listPane);
    // This plain widget stays in the splitter while the detail pane is hidden, so the splitter
    // keeps two parts and its bar stays in place.
    m_rightSide = new QWidget(m_splitter);
    m_rightLayout = new QVBoxLayout(m_rightSide);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_detailPane = new CGreenPane(m_rightSide);
    m_details = CreateDetailList(m_detailPane);
    // Starts hidden and outside the layout, as when nothing is selected; UpdateDetails puts it in.
    m_detailPane->hide();

    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    m_list->setFont(font);
    m_details->setFont(font);

    m_splitter->addWidget(m_listPane);
    m_splitter->addWidget(m_rightSide);
    // The bar keeps its distance from the left edge; the right pane takes the change.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    m_listPane->SetClient(m_list, true);
    m_detailPane->SetClient(m_details, true);

    const QRect client = host->rect();
    m_splitter->setGeometry(0, 0, client.width(), client.height());
    // A quarter goes to the list: a host 1001 wide gives 250 and 751. Subtracting gives the
    // rounding remainder to the right side.
    const int bar = client.width() / 4;
    m_splitter->setSizes({bar, client.width() - bar});
}

QWidget* CMainBrowserView::GetViewWindow()
{
    return m_splitter;
}

void CMainBrowserView::Refresh()
{
    FillObjectList();
    UpdateDetails();
}

bool CMainBrowserView::IsCommandEnabled(uint16_t id)
{
    switch (id) {
    case ID_ELEMENT_REFRESH:
    case ID_ELEMENT_BROWSE:
    case ID_ELEMENT_CREATE:
    case ID_ELEMENT_EDIT:
    case ID_ELEMENT_DROP:
        return true;
    default:
        return false;
    }
}

CObjectListView* CMainBrowserView::ObjectList() const { return m_list; }
CReportListView* CMainBrowserView::DetailList() const { return m_details; }
CGreenPane* CMainBrowserView::ListPane() const { return m_listPane; }
CGreenPane* CMainBrowserView::DetailPane() const { return m_detailPane; }

void CMainBrowserView::FillObjectList()
{
    std::vector<std::string> names;
    ListObjects(names);
    m_list->Fill(App().session->GetDatabase(), names);
}

void CMainBrowserView::UpdateDetails()
{
    std::string name;
    GetSelectedName(name);
    if (name.empty()) {
        // Only the layout lets go of the pane. It remains a child of the right side and can be put
        // back.
        m_rightLayout->removeWidget(m_detailPane);
        m_detailPane->hide();
        return;
    }
    m_detailPane->show();
    // Going from one object to another comes here with the pane already in place, and it must not
    // be added twice.
    if (m_rightLayout->indexOf(m_detailPane) < 0)
        m_rightLayout->addWidget(m_detailPane);
    ShowDetails(name);
}

bool CMainBrowserView::GetSelectedName(std::string& name) const
{
    return m_list->GetSelectedName(name);
}

// The view and column names are pasted in unescaped, so callers must pass fixed identifiers. The
// database and object names go through EscapeString, whose result is used as a complete literal:
// no quotes are added here.
std::string CMainBrowserView::InformationQuery(const char* view, const char* schemaColumn,
                                               const char* nameColumn, const std::string& name)
{
    CDBSession& session = *App().session;
    return std::string("SELECT * FROM INFORMATION_SCHEMA.") + view + " WHERE " + schemaColumn +
           "=" + session.EscapeString(session.GetDatabase()) + " AND " + nameColumn + "=" +
           session.EscapeString(name) + ";";
}
