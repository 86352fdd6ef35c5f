#pragma once
// Where a query tab reports each statement it ran.

#include "journal/HistoryEntry.h"

class IStatementHistory
{
public:
    virtual ~IStatementHistory() = default;
    // Passwords in the statement are masked before it is kept.
    virtual void Record(CHistoryEntry entry) = 0;
};
