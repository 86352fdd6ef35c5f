#pragma once
// The open tabs in strip order: opening each kind of tab, finding views by
// window or kind, and the close protocol that asks before a tab goes away.

#include "app/ITabManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QTabWidget;

class CTabManager : public ITabManager
{
public:
    CTabManager() = default;
    ~CTabManager() override;
    CTabManager(const CTabManager&) = delete;
    CTabManager& operator=(const CTabManager&) = delete;

    IView* FindView(QWidget* window) override;
    IView* ActiveView() override;
    void OpenQuery(const std::string& text) override;

    // Takes the first view with that window out of the list and destroys it.
    void RemoveView(QWidget* window);

    // Opens a tab for a new heap view, which the list then owns: CreateView,
    // AddTab, Refresh, and only then the view joins the list.
    void OpenTab(IView* view, const std::string& caption, uint16_t iconId);

    // Closes the current tab when its view agrees.
    void CloseActiveTab();
    // Closes tabs from the current one on until one refuses; true when none is left.
    bool CloseAllTabs();

    const std::vector<std::unique_ptr<IView>>& Views() const { return m_views; }

private:
    // Steps 3 and 4 of closing one tab: the tab leaves the strip, the view the list.
    void RemoveTab(QTabWidget& host, QWidget* window);

    std::vector<std::unique_ptr<IView>> m_views;
};

// The process-wide tab manager (App().tabs).
CTabManager& Tabs();
