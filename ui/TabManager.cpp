/*
 * Owns the open views and keeps them in step with the frame's tabs, matching the two by the view's
 * outermost widget. A closing view is first asked through CanClose, then its tab leaves the strip,
 * then the view is destroyed. Closing all tabs settles the unsaved ones first, then closes the
 * current tab until none is left.
 */
#include "ui/TabManager.h"

#include "ui/CloseTabsDlg.h"
#include "ui/IFrame.h"
#include "ui/IView.h"
#include "ui/Prompter.h"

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
    // Moved out first, so the view is destroyed at the end of this function, when the list no
    // longer holds it.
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
    // AddTab made the tab current before the list held the view, so ActiveView could not find it
    // until now.
    m_frame.CommandsChanged(listed);
}

void CTabManager::RemoveTab(IView& view)
{
    // The tab goes while the view still exists; after RemoveView the reference is dead.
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

bool CTabManager::SettleUnsaved(std::vector<IView*>& discarded)
{
    // Both lists run in parallel: the dialog's entry 0 is unsaved[0].
    std::vector<IView*> unsaved;
    std::vector<CTabTitle> titles;
    for (const auto& view : m_views)
        if (view->IsModified() && view->CanSave()) {
            unsaved.push_back(view.get());
            titles.push_back(view->TabTitle());
        }
    // One such tab asks its own question as it closes.
    if (unsaved.size() < 2)
        return true;
    CCloseTabsDlg dialog(titles, m_frame.GetFrameWindow());
    if (Prompter().RunDialog(dialog) != QDialog::Accepted)
        return false;
    for (size_t at = 0; at < unsaved.size(); ++at) {
        IView& view = *unsaved[at];
        if (!dialog.Saves(static_cast<int>(at))) {
            discarded.push_back(&view);
            continue;
        }
        // In view while it saves: a file dialog then says which tab it is for.
        m_frame.ActivateView(view);
        // A failed save stops the whole closing before any tab is gone; earlier saves stand.
        if (!view.Save())
            return false;
    }
    return true;
}

bool CTabManager::CloseAllTabs()
{
    std::vector<IView*> discarded;
    if (!SettleUnsaved(discarded))
        return false;
    while (QWidget* window = m_frame.GetActiveViewWindow()) {
        IView* view = FindView(window);
        if (!view)
            return false;
        // The flag goes only as the tab closes: a tab that still refuses keeps its mark.
        const bool discard = std::find(discarded.begin(), discarded.end(), view) != discarded.end();
        // Cleared so that CanClose does not ask again about work already given up in the dialog.
        if (discard)
            view->SetModified(false);
        if (!view->CanClose()) {
            if (discard)
                view->SetModified(true);
            m_frame.ActivateView(*view);
            return false;
        }
        RemoveTab(*view);
    }
    return true;
}
