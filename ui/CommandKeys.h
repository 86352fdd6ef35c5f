#pragma once
// The shortcuts of a command, from the keys of the command table.

#include <QKeySequence>
#include <QList>
#include <cstdint>

// The command's fixed keys in table order, then its standard keys on this
// platform that are not among them; empty for a command without keys.
QList<QKeySequence> CommandKeys(uint16_t id);
