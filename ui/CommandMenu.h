#pragma once
// A QMenu built from one menu of the command table; each item carries its
// command's keys and sends its command id to the target widget as a CCommandEvent.

#include "ui/CommandTable.h"

class QMenu;
class QWidget;

QMenu* BuildCommandMenu(const CMenuDef& menu, QWidget* parent, QWidget* target);
