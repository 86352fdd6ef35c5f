#pragma once
// The contract every tab view offers to the frame and the tab manager.

#include <cstdint>
#include <string>

class QWidget;

// What a tab shows of its view: the caption in the strip and its tool tip.
struct CTabTitle
{
    std::string caption;
    std::string toolTip;
};

class IView
{
public:
    IView() = default;
    IView(const IView&) = delete;
    IView& operator=(const IView&) = delete;
    virtual ~IView() = default;

    // Creates the view's widgets as children of parent (the frame's tab host).
    virtual void CreateView(QWidget* parent) = 0;
    // The outermost widget: the one the tab shows and the view is found by.
    virtual QWidget* GetViewWindow() = 0;
    // Reloads the content from the server.
    virtual void Refresh() = 0;
    // Whether the command is available while this view is the active tab.
    virtual bool IsCommandEnabled(uint16_t id) = 0;
    // Runs a command the frame hands to the active view; false when it is not the view's.
    virtual bool OnCommand(uint16_t) { return false; }
    // Shows the details of the selected object (object browsers only).
    virtual void RefreshDetails() {}
    // True when the view may close now; asks first while it is modified.
    virtual bool CanClose() = 0;
    // The tab's title as it should read now; an empty caption keeps the one
    // the tab was opened with. Asked at idle time.
    virtual CTabTitle TabTitle() { return {}; }

    // The tab holds work that closing it would lose.
    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified) { m_bModified = modified; }

private:
    bool m_bModified = false;
};
