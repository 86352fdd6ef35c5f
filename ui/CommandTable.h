#pragma once
// The command table: menus with their items in order, the tool bar, the view
// commands the active view's table enables, and the keys. Menus, tool bar,
// context menus and shortcuts are all built from these.

#include "ui/CommandIds.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <cstdint>
#include <span>
#include <string>

enum class EMenu { Database, Elements, Query, Fields, Help };

// id 0 stands for a separator. A caption's "&" marks the letter that picks
// the item from the keyboard.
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
    {ID_DB_CONNECT, "&Connect"},
    {0, nullptr},
    {ID_DB_SHOW_TABLES, "Show &tables"},
    {ID_DB_SHOW_VIEWS, "Show &views"},
    {ID_DB_SHOW_ROUTINES, "Show &routines"},
    {ID_DB_SHOW_QUERY, "Show &query"},
    {0, nullptr},
    {ID_DB_NEW_TABLE, "&New table"},
    {ID_DB_NEW_VIEW, "New vie&w"},
    {ID_DB_NEW_ROUTINE, "New r&outine"},
    {0, nullptr},
    {ID_DB_CLOSE_TAB, "C&lose tab"},
    {ID_DB_CLOSE_ALL, "Close &all tabs"},
    {ID_DB_KEEP_TABS, "&Keep query tabs"},
    {0, nullptr},
    {ID_APP_EXIT, "Q&uit"},
};

inline constexpr CMenuItem kElementsMenu[] = {
    {ID_ELEMENT_BROWSE, "&Browse"},
    {0, nullptr},
    {ID_ELEMENT_CREATE, "&Create"},
    {ID_ELEMENT_EDIT, "&Edit"},
    {ID_ELEMENT_DROP, "&Drop"},
    {ID_ELEMENT_IMPORT, "&Import..."},
    {0, nullptr},
    {ID_ELEMENT_REFRESH, "&Refresh"},
};

inline constexpr CMenuItem kQueryMenu[] = {
    {ID_QUERY_EXECUTE, "E&xecute"},
    {ID_QUERY_EXECUTE_SELECTION, "Execute selec&tion"},
    {ID_QUERY_EXECUTE_CURRENT, "Execute c&urrent statement"},
    {ID_QUERY_CANCEL, "&Cancel"},
    {0, nullptr},
    {ID_QUERY_LOAD, "&Load"},
    {ID_QUERY_SAVE, "&Save"},
    {ID_QUERY_SAVE_AS, "Save &as"},
    {0, nullptr},
    {ID_QUERY_HISTORY, "&History"},
};

inline constexpr CMenuItem kFieldsMenu[] = {
    {ID_FIELD_ADD, "&Add"},
    {ID_FIELD_EDIT, "&Edit"},
    {ID_FIELD_DROP, "&Drop"},
    {ID_FIELD_KEY, "&Key"},
    {0, nullptr},
    {ID_FIELD_BUILD_SCRIPT, "&Build script"},
};

inline constexpr CMenuItem kHelpMenu[] = {
    {ID_APP_ABOUT, "&About Tabulant..."},
};

inline constexpr CMenuDef kMenus[] = {
    {EMenu::Database, "&Database", kDatabaseMenu},
    {EMenu::Elements, "&Elements", kElementsMenu},
    {EMenu::Query, "&Query", kQueryMenu},
    {EMenu::Fields, "F&ields", kFieldsMenu},
    {EMenu::Help, "&Help", kHelpMenu},
};

inline constexpr const CMenuDef& MenuDef(EMenu menu) { return kMenus[static_cast<int>(menu)]; }

// Tool bar buttons in order; 0 is a separator.
inline constexpr uint16_t kToolBar[] = {
    ID_DB_CONNECT,      0,
    ID_DB_SHOW_TABLES,  ID_DB_SHOW_VIEWS, ID_DB_SHOW_ROUTINES, ID_DB_SHOW_QUERY,
    0,
    ID_ELEMENT_REFRESH, ID_QUERY_EXECUTE, ID_QUERY_EXECUTE_SELECTION, ID_QUERY_CANCEL,
};

// The commands a view's table may take: their actions are enabled from the active view's table.
inline constexpr uint16_t kViewCommands[] = {
    ID_QUERY_EXECUTE,   ID_QUERY_EXECUTE_SELECTION, ID_QUERY_LOAD,   ID_QUERY_SAVE,
    ID_QUERY_EXECUTE_CURRENT, ID_QUERY_SAVE_AS,     ID_QUERY_EXECUTE_KEY,
    ID_ELEMENT_BROWSE,  ID_ELEMENT_REFRESH,         ID_ELEMENT_CREATE, ID_ELEMENT_EDIT,
    ID_ELEMENT_DROP,    ID_FIELD_ADD,               ID_FIELD_EDIT,   ID_FIELD_DROP,
    ID_FIELD_BUILD_SCRIPT, ID_FIELD_KEY,       ID_QUERY_CANCEL, ID_ELEMENT_IMPORT, ID_EDIT_FIND,
};

// The keys of a command: its fixed keys, the first of them the one the menus
// show, then the platform's standard keys for it that are not among them.
// Commands in no menu are keys of the frame alone.
struct CCommandKeys
{
    uint16_t id;
    QKeySequence::StandardKey standard;
    QKeyCombination keys[3];
};

inline constexpr CCommandKeys kCommandKeys[] = {
    {ID_QUERY_EXECUTE, QKeySequence::UnknownKey, {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}},
    {ID_QUERY_EXECUTE_KEY, QKeySequence::UnknownKey, {QKeyCombination(Qt::Key_F9)}},
    {ID_QUERY_EXECUTE_SELECTION, QKeySequence::UnknownKey,
     {Qt::CTRL | Qt::SHIFT | Qt::Key_Return, Qt::CTRL | Qt::SHIFT | Qt::Key_Enter}},
    {ID_QUERY_EXECUTE_CURRENT, QKeySequence::UnknownKey,
     {Qt::CTRL | Qt::ALT | Qt::Key_Return, Qt::CTRL | Qt::ALT | Qt::Key_Enter, Qt::SHIFT | Qt::Key_F9}},
    {ID_QUERY_LOAD, QKeySequence::Open, {Qt::CTRL | Qt::Key_O}},
    {ID_QUERY_SAVE, QKeySequence::Save, {Qt::CTRL | Qt::Key_S}},
    {ID_QUERY_SAVE_AS, QKeySequence::SaveAs, {Qt::CTRL | Qt::SHIFT | Qt::Key_S}},
    {ID_DB_SHOW_QUERY, QKeySequence::AddTab, {Qt::CTRL | Qt::Key_T}},
    {ID_DB_CLOSE_TAB, QKeySequence::Close, {Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_F4}},
    {ID_TAB_NEXT, QKeySequence::NextChild, {Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageDown}},
    {ID_TAB_PREVIOUS, QKeySequence::PreviousChild,
     {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageUp}},
    {ID_ELEMENT_BROWSE, QKeySequence::UnknownKey, {Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter}},
    {ID_QUERY_CANCEL, QKeySequence::Cancel, {QKeyCombination(Qt::Key_Escape)}},
    {ID_ELEMENT_REFRESH, QKeySequence::Refresh, {QKeyCombination(Qt::Key_F5)}},
    {ID_EDIT_COPY, QKeySequence::Copy, {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}},
    {ID_EDIT_CUT, QKeySequence::Cut, {Qt::CTRL | Qt::Key_X, Qt::SHIFT | Qt::Key_Delete}},
    {ID_EDIT_PASTE, QKeySequence::Paste, {Qt::CTRL | Qt::Key_V, Qt::SHIFT | Qt::Key_Insert}},
    {ID_EDIT_UNDO, QKeySequence::Undo, {Qt::CTRL | Qt::Key_Z, Qt::ALT | Qt::Key_Backspace}},
    {ID_APP_MENU_BAR, QKeySequence::UnknownKey, {QKeyCombination(Qt::Key_F10)}},
    {ID_APP_EXIT, QKeySequence::Quit, {Qt::CTRL | Qt::Key_Q}},
    {ID_EDIT_FIND, QKeySequence::Find, {Qt::CTRL | Qt::Key_F}},
};

// The caption of a command in the menus, without its "&"; "" when it has none.
inline std::string CommandCaption(uint16_t id)
{
    for (const CMenuDef& menu : kMenus)
        for (const CMenuItem& item : menu.items)
            if (item.id == id) {
                std::string caption;
                for (const char* c = item.caption; *c; ++c)
                    if (*c != '&')
                        caption += *c;
                return caption;
            }
    return "";
}

// Whether the command has an item in one of the menus.
inline constexpr bool InAnyMenu(uint16_t id)
{
    for (const CMenuDef& menu : kMenus)
        for (const CMenuItem& item : menu.items)
            if (item.id == id)
                return true;
    return false;
}
