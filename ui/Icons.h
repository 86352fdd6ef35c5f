#pragma once
// Icons of the program, by the ids of app/CommandIds.h.

#include <QIcon>
#include <cstdint>

QIcon LoadIcon(uint16_t id);
