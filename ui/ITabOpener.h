#pragma once
// What views may ask of the shell: new tabs.

#include <cstdint>
#include <memory>
#include <string>

class IView;

class ITabOpener
{
public:
    virtual ~ITabOpener() = default;

    // A new query tab holding the text (the template when empty).
    virtual void OpenQuery(const std::string& text) = 0;
    // A query tab with the SELECT of all rows of the table or view, run at
    // once; nothing for an empty name.
    virtual void OpenBrowse(const std::string& name) = 0;
    // A tab for a view made elsewhere (a kind's editor); it becomes the current tab.
    virtual void OpenView(std::unique_ptr<IView> view, const std::string& caption, uint16_t iconId) = 0;
};
