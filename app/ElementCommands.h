#pragma once
// The "Elements" commands (Browse, Create, Edit, Drop, Refresh) acting on the
// active object browser tab.

#include <cstdint>

class CTabManager;

// Runs the element command on the active browser; nothing when the active
// tab is not an object browser.
void RunElementCommand(CTabManager& tabs, uint16_t id);
