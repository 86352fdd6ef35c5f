#pragma once
// What views and dialogs may ask of the tab manager.

#include <string>

class QWidget;
class IView;

class ITabManager
{
public:
    virtual ~ITabManager() = default;

    // The first open view whose window is the given widget, or null.
    virtual IView* FindView(QWidget* window) = 0;
    // The view of the current tab, or null.
    virtual IView* ActiveView() = 0;
    // Opens a new query tab holding the text (the template when empty).
    virtual void OpenQuery(const std::string& text) = 0;
};
