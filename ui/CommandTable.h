#pragma once
// The command table: menus with their items in order, the tool bar, and the
// view commands the idle update asks the active view about. Menus, tool bar,
// context menus and the idle update are all built from these.

#include "ui/CommandIds.h"

#include <cstdint>
#include <span>

enum class EMenu { Database, Elements, Query, Fields, Help };

// id 0 stands for a separator.
struct CMenuItem
{
    uint16_t id;
    const char* caption;
};

struct CMenuDef
{
    EMenu menu;
    const char* title;
    std::span<const CMenuItem> items;
};

inline constexpr CMenuItem kDatabaseMenu[] = {
    {ID_DB_CONNECT, "Connect"},
    {0, nullptr},
    {ID_DB_SHOW_TABLES, "Show tables"},
    {ID_DB_SHOW_VIEWS, "Show views"},
    {ID_DB_SHOW_ROUTINES, "Show routines"},
    {ID_DB_SHOW_QUERY, "Show query"},
    {0, nullptr},
    {ID_DB_NEW_TABLE, "New table"},
    {ID_DB_NEW_VIEW, "New view"},
    {ID_DB_NEW_ROUTINE, "New routine"},
    {0, nullptr},
    {ID_DB_CLOSE_ALL, "Close all tabs"},
    {ID_DB_KEEP_TABS, "Keep query tabs"},
};

inline constexpr CMenuItem kElementsMenu[] = {
    {ID_ELEMENT_BROWSE, "Browse"},
    {0, nullptr},
    {ID_ELEMENT_CREATE, "Create"},
    {ID_ELEMENT_EDIT, "Edit"},
    {ID_ELEMENT_DROP, "Drop"},
    {0, nullptr},
    {ID_ELEMENT_REFRESH, "Refresh"},
};

inline constexpr CMenuItem kQueryMenu[] = {
    {ID_QUERY_EXECUTE, "Execute"},
    {ID_QUERY_EXECUTE_SELECTION, "Execute selection"},
    {ID_QUERY_CANCEL, "Cancel"},
    {0, nullptr},
    {ID_QUERY_LOAD, "Load"},
    {ID_QUERY_SAVE, "Save"},
    {0, nullptr},
    {ID_QUERY_HISTORY, "History"},
};

inline constexpr CMenuItem kFieldsMenu[] = {
    {ID_FIELD_ADD, "Add"},
    {ID_FIELD_EDIT, "Edit"},
    {ID_FIELD_DROP, "Drop"},
    {ID_FIELD_KEY, "Key"},
    {0, nullptr},
    {ID_FIELD_BUILD_SCRIPT, "Build script"},
};

inline constexpr CMenuItem kHelpMenu[] = {
    {ID_APP_ABOUT, "About Tabulant..."},
};

inline constexpr CMenuDef kMenus[] = {
    {EMenu::Database, "Database", kDatabaseMenu},
    {EMenu::Elements, "Elements", kElementsMenu},
    {EMenu::Query, "Query", kQueryMenu},
    {EMenu::Fields, "Fields", kFieldsMenu},
    {EMenu::Help, "Help", kHelpMenu},
};

inline constexpr const CMenuDef& MenuDef(EMenu menu) { return kMenus[static_cast<int>(menu)]; }

// Tool bar buttons in order; 0 is a separator.
inline constexpr uint16_t kToolBar[] = {
    ID_DB_CONNECT,      0,
    ID_DB_SHOW_TABLES,  ID_DB_SHOW_VIEWS, ID_DB_SHOW_ROUTINES, ID_DB_SHOW_QUERY,
    0,
    ID_ELEMENT_REFRESH, ID_QUERY_EXECUTE, ID_QUERY_EXECUTE_SELECTION, ID_QUERY_CANCEL,
};

// The commands enabled by the active view, in the order the idle update asks.
inline constexpr uint16_t kViewCommands[] = {
    ID_QUERY_EXECUTE,   ID_QUERY_EXECUTE_SELECTION, ID_QUERY_LOAD,   ID_QUERY_SAVE,
    ID_ELEMENT_BROWSE,  ID_ELEMENT_REFRESH,         ID_ELEMENT_CREATE, ID_ELEMENT_EDIT,
    ID_ELEMENT_DROP,    ID_FIELD_ADD,               ID_FIELD_EDIT,   ID_FIELD_DROP,
    ID_FIELD_BUILD_SCRIPT, ID_FIELD_KEY,       ID_QUERY_CANCEL,
};

// The caption of a command in the menus; "" when it has none.
inline constexpr const char* CommandCaption(uint16_t id)
{
    for (const CMenuDef& menu : kMenus)
        for (const CMenuItem& item : menu.items)
            if (item.id == id)
                return item.caption;
    return "";
}
