#pragma once
// What views may ask of the shell: new tabs.

#include "db/ObjectKind.h"

#include <string>

class ITabOpener
{
public:
    virtual ~ITabOpener() = default;

    // A new query tab holding the text (the template when empty).
    virtual void OpenQuery(const std::string& text) = 0;
    // A query tab with the SELECT of all rows of the table or view, run at
    // once; nothing for an empty name.
    virtual void OpenBrowse(const std::string& name) = 0;
    // The editor of that kind on the named object; an empty name designs a
    // new one (a new routine asks for its type first).
    virtual void OpenEditor(EObjectKind kind, const std::string& name) = 0;
};
