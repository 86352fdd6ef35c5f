#pragma once
// The contract every tab view offers to the frame and the tab manager.

#include "ui/ViewCommands.h"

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
    // The commands the view takes while it is the active tab; the view tells
    // the frame (IFrame::CommandsChanged) when one is enabled or disabled.
    virtual const CViewCommands& Commands() = 0;
    // True when the view may close now; asks first while it is modified.
    virtual bool CanClose() = 0;
    // Views that keep their work in files save it without asking whether to
    // (a file dialog for one without a file); true once saved.
    virtual bool CanSave() const { return false; }
    virtual bool Save() { return false; }
    // The tab's title as it should read now; an empty caption keeps the one
    // the tab was opened with. Asked when the tab opens and whenever the view
    // tells the frame (IFrame::TitleChanged).
    virtual CTabTitle TabTitle() { return {}; }

    bool IsCommandEnabled(uint16_t id) { return Commands().IsEnabled(id); }
    // Runs the command when the view takes it and it is enabled; false otherwise.
    bool RunCommand(uint16_t id) { return Commands().Run(id); }

    // The tab holds work that closing it would lose.
    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified)
    {
        if (modified == m_bModified)
            return;
        m_bModified = modified;
        ModifiedChanged();
    }

protected:
    // The flag changed.
    virtual void ModifiedChanged() {}

private:
    bool m_bModified = false;
};
