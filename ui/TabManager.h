#pragma once
// The open tabs in strip order: finding views by window, opening a tab for a
// new view, and the close protocol that asks before a tab goes away.

#include "ui/IView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IFrame;
class QWidget;

class CTabManager
{
public:
    explicit CTabManager(IFrame& frame) : m_frame(frame) {}
    ~CTabManager();
    CTabManager(const CTabManager&) = delete;
    CTabManager& operator=(const CTabManager&) = delete;

    // The first open view whose window is the given widget, or null.
    IView* FindView(QWidget* window);
    // The view of the current tab, or null.
    IView* ActiveView();

    // Takes the first view with that window out of the list and destroys it.
    void RemoveView(QWidget* window);

    // Opens a tab for a new heap view, which the list then owns: the frame's
    // AddTab (which creates its widgets), Refresh, and only then the view
    // joins the list and the frame enables its commands.
    void OpenTab(IView* view, const std::string& caption, uint16_t iconId);

    // Closes the current tab when its view agrees.
    void CloseActiveTab();
    // Closes the window's tab when its view agrees; a view holding unsaved
    // work is made the current tab first, so it asks in view.
    void CloseTab(QWidget* window);
    // Closes tabs from the current one on until one refuses; true when none is
    // left. When two or more tabs hold unsaved work they can save, one
    // question names them all first: those it saves are saved before any
    // tab closes, those it discards close without asking.
    bool CloseAllTabs();

    const std::vector<std::unique_ptr<IView>>& Views() const { return m_views; }

private:
    // Steps 3 and 4 of closing one tab: the tab leaves the strip, the view the list.
    void RemoveTab(IView& view);
    // The one question of CloseAllTabs and the saving it asks for; false when
    // the tabs are to stay. discarded gets the tabs that close unsaved.
    bool SettleUnsaved(std::vector<IView*>& discarded);

    IFrame& m_frame;
    std::vector<std::unique_ptr<IView>> m_views;
};
