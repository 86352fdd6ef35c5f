/*
 * Opens, finds and closes the frame's tabs, and owns the views behind them. The openers build a
 * view and pass it to OpenTab, which lends it to the frame and keeps it in m_views. Lookups go the
 * other way: the frame names the active window and FindView matches it to its view. Closing asks
 * the view's CanClose first, then takes out the tab before the view is destroyed.
 */
#include "app/TabManager.h"

#include "app/App.h"
#include "app/CommandIds.h"
#include "app/IFrame.h"
#include "app/IView.h"
#include "app/MainProcsView.h"
#include "app/MainTablesView.h"
#include "app/MainViewsView.h"
#include "db/SqlText.h"
#include "editors/ui/MainProcView.h"
#include "editors/ui/MainTableView.h"
#include "editors/ui/MainViewView.h"
#include "editors/ui/RoutineTypeDlg.h"
#include "sql/MainSQLView.h"
#include "ui/CommandEvent.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QTabWidget>
#include <algorithm>

namespace {

QTabWidget* TabHost()
{
    IFrame* frame = GetFrame();
    // Null without a frame, and also when its host window is not a QTabWidget.
    return frame ? qobject_cast<QTabWidget*>(frame->GetTabHostWindow()) : nullptr;
}

QWidget* ActiveViewWindow()
{
    IFrame* frame = GetFrame();
    return frame ? frame->GetActiveViewWindow() : nullptr;
}

} // namespace

// The cast is unchecked: App().tabs must already point to a CTabManager.
CTabManager& Tabs() { return static_cast<CTabManager&>(*App().tabs); }

CTabManager::~CTabManager() = default;

// The result is borrowed and dangles once RemoveView has run for that window.
IView* CTabManager::FindView(QWidget* window)
{
    if (!window)
        return nullptr;
    for (const auto& view : m_views)
        if (view->GetViewWindow() == window)
            return view.get();
    return nullptr;
}

IView* CTabManager::ActiveView() { return FindView(ActiveViewWindow()); }

void CTabManager::OpenQuery(const std::string& text)
{
    OpenTab(new CMainSQLView(text), "SQL", IDI_TAB_QUERY);
}

void CTabManager::OpenTables() { OpenTab(new CMainTablesView, "Tables", IDI_TAB_TABLES); }

void CTabManager::OpenViews() { OpenTab(new CMainViewsView, "Views", IDI_TAB_VIEWS); }

void CTabManager::OpenRoutines() { OpenTab(new CMainProcsView, "Routines", IDI_TAB_ROUTINES); }

void CTabManager::OpenTableEditor(const std::string& name)
{
    OpenTab(new CMainTableView(name), name.empty() ? "Table" : name, IDI_TAB_TABLE_EDITOR);
}

void CTabManager::OpenViewEditor(const std::string& name)
{
    // A new view's tab is captioned like a new table's.
    OpenTab(new CMainViewView(name), name.empty() ? "Table" : name, IDI_TAB_VIEW_EDITOR);
}

void CTabManager::NewRoutine()
{
    CRoutineTypeDlg dialog(QApplication::activeWindow());
    // A cancelled dialog or an empty kind opens no tab.
    if (Prompter().RunDialog(dialog) != QDialog::Accepted || dialog.Kind().empty())
        return;
    OpenTab(new CMainProcView(dialog.Kind()), "Routine", IDI_TAB_ROUTINE_EDITOR);
}

// Gives the position in m_views of the first view of type T, or -1. With a query view stored first
// and a tables view second, FindTablesView gives 1.
template <typename T>
int CTabManager::FindViewOf() const
{
    for (size_t i = 0; i < m_views.size(); ++i)
        if (dynamic_cast<T*>(m_views[i].get()))
            return static_cast<int>(i);
    return -1;
}

int CTabManager::FindTablesView() const { return FindViewOf<CMainTablesView>(); }

int CTabManager::FindViewsView() const { return FindViewOf<CMainViewsView>(); }

int CTabManager::FindRoutinesView() const { return FindViewOf<CMainProcsView>(); }

void CTabManager::OpenBrowse(const std::string& name)
{
    if (name.empty())
        return;
    // The tab is opened before the command is posted, because the command goes to the frame window
    // and names no view.
    OpenQuery("SELECT * FROM " + QuoteIdentifier(name) + ";");
    PostCommand(GetFrame()->GetFrameWindow(), ID_QUERY_EXECUTE);
}

void CTabManager::RemoveView(QWidget* window)
{
    auto found = std::find_if(m_views.begin(), m_views.end(), [window](const auto& view) {
        return view->GetViewWindow() == window;
    });
    if (found == m_views.end())
        return;
    // Moved out before the erase, so the view is destroyed on return, when m_views no longer lists
    // it.
    std::unique_ptr<IView> view = std::move(*found);
    m_views.erase(found);
}

void CTabManager::OpenTab(IView* view, const std::string& caption, uint16_t iconId)
{
    // Takes ownership at once, so the view is freed if a later step throws. The widget must exist
    // before AddTab, and FindView cannot find the view until the last line stores it.
    std::unique_ptr<IView> owned(view);
    owned->CreateView();
    GetFrame()->AddTab(owned.get(), caption, iconId);
    owned->Refresh();
    m_views.push_back(std::move(owned));
}

void CTabManager::RemoveTab(QTabWidget& host, QWidget* window)
{
    // removeTab does not delete the page, and indexOf needs it alive, so the view goes second.
    host.removeTab(host.indexOf(window));
    RemoveView(window);
}

void CTabManager::CloseActiveTab()
{
    QTabWidget* host = TabHost();
    QWidget* window = ActiveViewWindow();
    IView* view = FindView(window);
    if (!host || !view || !view->CanClose())
        return;
    RemoveTab(*host, window);
}

// Closes the active tab until none is left. A refusal stops the loop but does not bring back tabs
// already closed: if the second of three refuses, two stay open.
bool CTabManager::CloseAllTabs()
{
    QTabWidget* host = TabHost();
    if (!host)
        return m_views.empty();
    while (QWidget* window = ActiveViewWindow()) {
        const int current = host->currentIndex();
        IView* view = FindView(window);
        // A window without a view could not be removed, and the loop would never end.
        if (!view)
            return false;
        if (!view->CanClose()) {
            // Returns to the tab that was current before the question, in case asking changed it.
            host->setCurrentIndex(current);
            return false;
        }
        RemoveTab(*host, window);
    }
    return true;
}
