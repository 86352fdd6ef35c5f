#pragma once
// The contract the main frame offers to the views it hosts. Qt types are only
// forward-declared; the tab host itself stays the frame's.

#include "db/ObjectKind.h"

#include <cstdint>
#include <string>

class QFont;
class QWidget;
class IView;

class IFrame
{
public:
    virtual ~IFrame() = default;

    // The window dialogs and message boxes are owned by.
    virtual QWidget* GetFrameWindow() = 0;
    // The widget of the current tab; null while no tab is open.
    virtual QWidget* GetActiveViewWindow() = 0;
    // Shows text directly followed by detail in the status bar.
    virtual void SetStatusText(const std::string& text, const std::string& detail = {}) = 0;
    // A lasting warning of its own in the status bar, which no status text
    // replaces: an icon whose tool tip and accessible name are the text,
    // until it is set again with an empty text.
    virtual void SetMark(const std::string& key, const std::string& text) = 0;
    // Creates the view's widgets in the tab host, appends a tab for its
    // window and makes it current.
    virtual void AddTab(IView& view, const std::string& caption, uint16_t iconId) = 0;
    // Takes the view's tab out of the strip; its widgets stay the view's.
    virtual void RemoveTab(IView& view) = 0;
    // Makes the view's tab the current one.
    virtual void ActivateView(IView& view) = 0;
    // The view's place in the strip from the left, 0 first; -1 when it has no tab.
    virtual int ViewIndex(IView& view) = 0;
    // The view enabled or disabled commands of its table: the menus and the
    // tool bar follow when it is the active view.
    virtual void CommandsChanged(IView& view) = 0;
    // The view's TabTitle changed: its tab shows the new one.
    virtual void TitleChanged(IView& view) = 0;
    virtual void SetTitle(const std::string& text) = 0;
    virtual const QFont& GetEditorFont() = 0;
    // Marks the view's tab as busy (a query runs in it) or as idle again.
    virtual void SetViewBusy(IView* view, bool busy) = 0;
    // Objects of the kind were created, changed or dropped: the browsers of
    // that kind reload.
    virtual void ObjectsChanged(EObjectKind kind) = 0;
    // The folder the last file dialog of any tab was accepted in; empty before the first.
    virtual std::string GetLastFolder() = 0;
    virtual void SetLastFolder(const std::string& folder) = 0;
};
