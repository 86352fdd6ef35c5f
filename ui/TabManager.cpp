/*
 * Owns the open views and keeps them in step with the frame's tab strip. The window widget is the
 * key between the two: the frame names the active window, and FindView turns it into a view. Both
 * ways of closing ask CanClose first and then go through RemoveTab.
 */
#include "ui/TabManager.h"

#include "ui/IFrame.h"
#include "ui/IView.h"

#include <QTabWidget>
#include <algorithm>

CTabManager::~CTabManager() = default;

QTabWidget* CTabManager::TabHost() { return qobject_cast<QTabWidget*>(m_frame.GetTabHostWindow()); }

IView* CTabManager::FindView(QWidget* window)
{
    if (!window)
        return nullptr;
    for (const auto& view : m_views)
        if (view->GetViewWindow() == window)
            return view.get();
    return nullptr;
}

IView* CTabManager::ActiveView() { return FindView(m_frame.GetActiveViewWindow()); }

void CTabManager::RemoveView(QWidget* window)
{
    auto found = std::find_if(m_views.begin(), m_views.end(), [window](const auto& view) {
        return view->GetViewWindow() == window;
    });
    if (found == m_views.end())
        return;
    // Taken out before the erase, so the view is destroyed only on return, when the list no longer
    // holds it.
    std::unique_ptr<IView> view = std::move(*found);
    m_views.erase(found);
}

void CTabManager::OpenTab(IView* view, const std::string& caption, uint16_t iconId)
{
    // Owned from here on, so an exception in a later step still frees the view.
    std::unique_ptr<IView> owned(view);
    owned->CreateView(m_frame.GetTabHostWindow());
    m_frame.AddTab(owned.get(), caption, iconId);
    owned->Refresh();
    m_views.push_back(std::move(owned));
}

void CTabManager::RemoveTab(QTabWidget& host, QWidget* window)
{
    // removeTab doesn't delete the page, so window is still a valid key for RemoveView.
    host.removeTab(host.indexOf(window));
    RemoveView(window);
}

void CTabManager::CloseActiveTab() { CloseTab(m_frame.GetActiveViewWindow()); }

void CTabManager::CloseTab(QWidget* window)
{
    QTabWidget* host = TabHost();
    IView* view = FindView(window);
    if (!host || !view)
        return;
    if (view->m_bModified)
        host->setCurrentWidget(window);
    if (view->CanClose())
        RemoveTab(*host, window);
}

bool CTabManager::CloseAllTabs()
{
    QTabWidget* host = TabHost();
    if (!host)
        return m_views.empty();
    while (QWidget* window = m_frame.GetActiveViewWindow()) {
        const int current = host->currentIndex();
        IView* view = FindView(window);
        // A tab without a listed view can't be asked, so closing stops there.
        if (!view)
            return false;
        if (!view->CanClose()) {
            host->setCurrentIndex(current);
            return false;
        }
        RemoveTab(*host, window);
    }
    return true;
}
