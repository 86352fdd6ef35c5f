#include "ui/TabManager.h"

#include "ui/IFrame.h"
#include "ui/IView.h"

#include <algorithm>

CTabManager::~CTabManager() = default;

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
    std::unique_ptr<IView> view = std::move(*found);
    m_views.erase(found);
}

void CTabManager::OpenTab(IView* view, const std::string& caption, uint16_t iconId)
{
    std::unique_ptr<IView> owned(view);
    m_frame.AddTab(*owned, caption, iconId);
    owned->Refresh();
    IView& listed = *owned;
    m_views.push_back(std::move(owned));
    m_frame.CommandsChanged(listed);
}

void CTabManager::RemoveTab(IView& view)
{
    m_frame.RemoveTab(view);
    RemoveView(view.GetViewWindow());
}

void CTabManager::CloseActiveTab() { CloseTab(m_frame.GetActiveViewWindow()); }

void CTabManager::CloseTab(QWidget* window)
{
    IView* view = FindView(window);
    if (!view)
        return;
    if (view->IsModified())
        m_frame.ActivateView(*view);
    if (view->CanClose())
        RemoveTab(*view);
}

bool CTabManager::CloseAllTabs()
{
    while (QWidget* window = m_frame.GetActiveViewWindow()) {
        IView* view = FindView(window);
        if (!view)
            return false;
        if (!view->CanClose()) {
            m_frame.ActivateView(*view);
            return false;
        }
        RemoveTab(*view);
    }
    return true;
}
