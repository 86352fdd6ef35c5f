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

    // The object browsers: at most one of each kind is listed.
    void OpenTables();
    void OpenViews();
    void OpenRoutines();
    // Index in the list of the first browser of that kind, or -1.
    int FindTablesView() const;
    int FindViewsView() const;
    int FindRoutinesView() const;
    // The table and view editors, on the named object or (empty name) a new one.
    void OpenTableEditor(const std::string& name);
    void OpenViewEditor(const std::string& name);
    // Asks the kind of routine, then opens a routine editor for it; a
    // cancelled question opens nothing.
    void NewRoutine();

    // A query tab with the SELECT of all rows of the table or view, then
    // Execute posted to the frame; nothing for an empty name.
    void OpenBrowse(const std::string& name);

    // Closes the current tab when its view agrees.
    void CloseActiveTab();
    // Closes tabs from the current one on until one refuses; true when none is left.
    bool CloseAllTabs();

    const std::vector<std::unique_ptr<IView>>& Views() const { return m_views; }

private:
    template <typename T>
    int FindViewOf() const;

    // Steps 3 and 4 of closing one tab: the tab leaves the strip, the view the list.
    void RemoveTab(QTabWidget& host, QWidget* window);

    std::vector<std::unique_ptr<IView>> m_views;
};

// The process-wide tab manager (App().tabs).
CTabManager& Tabs();
