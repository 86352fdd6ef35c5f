#pragma once
// Command ids: menus, tool bar, context menus and the views' command tables
// all speak these.

#include <cstdint>

enum ECommandId : uint16_t
{
    ID_FIELD_KEY = 1011,

    ID_FIELD_ADD = 32814,
    ID_FIELD_EDIT = 32815,
    ID_FIELD_DROP = 32816,
    ID_FIELD_BUILD_SCRIPT = 32817,

    ID_QUERY_EXECUTE = 32823,
    ID_QUERY_LOAD = 32825,
    ID_QUERY_SAVE = 32826,
    ID_QUERY_EXECUTE_SELECTION = 32829,
    ID_QUERY_CANCEL = 32860,

    ID_DB_SHOW_TABLES = 32830,
    ID_DB_SHOW_QUERY = 32831,
    ID_DB_CLOSE_ALL = 32835,
    ID_DB_CONNECT = 32836,
    ID_DB_SHOW_VIEWS = 32839,
    ID_DB_SHOW_ROUTINES = 32840,

    ID_ELEMENT_REFRESH = 32841,
    ID_ELEMENT_BROWSE = 32848,
    ID_ELEMENT_CREATE = 32849,
    ID_ELEMENT_EDIT = 32850,
    ID_ELEMENT_DROP = 32851,

    ID_DB_NEW_TABLE = 32854,
    ID_DB_NEW_VIEW = 32855,
    ID_DB_NEW_ROUTINE = 32856,

    ID_QUERY_EXECUTE_CURRENT = 32870,
    ID_QUERY_SAVE_AS = 32871,
    // F9: Execute selection when text is selected, else Execute.
    ID_QUERY_EXECUTE_KEY = 32872,
    ID_DB_CLOSE_TAB = 32873,
    ID_TAB_NEXT = 32874,
    ID_TAB_PREVIOUS = 32875,
    // F10: opens the first menu of the menu bar.
    ID_APP_MENU_BAR = 32876,

    // The statement history and closed tabs; whether query tabs stay open between runs.
    ID_QUERY_HISTORY = 32900,
    ID_DB_KEEP_TABS = 32901,
    ID_ELEMENT_IMPORT = 32910,

    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
};

// Tab and row icons (files res/icons/<id>.png).
enum EIconId : uint16_t
{
    IDI_PROGRAM = 128,
    IDI_TAB_TABLES = 203,
    IDI_TAB_QUERY = 204,
    IDI_TAB_TABLE_EDITOR = 205,
    IDI_FIELD_KEY = 206,
    IDI_FIELD_PLAIN = 207,
    IDI_ROW_TABLE = 208,
    IDI_ROW_VIEW = 209,
    IDI_ROW_ROUTINE = 211,
    IDI_TAB_VIEWS = 212,
    IDI_TAB_ROUTINES = 213,
    IDI_TAB_VIEW_EDITOR = 214,
    IDI_TAB_ROUTINE_EDITOR = 215,
    IDI_TAB_BUSY = 216,
};
