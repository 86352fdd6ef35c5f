#pragma once
// The statement history in the state database. Statements and error texts
// are stored with their passwords masked.

#include "journal/HistoryEntry.h"

#include <cstddef>
#include <vector>

class CSqliteDb;

class CQueryHistory
{
public:
    // How many of the newest entries the history list offers.
    static constexpr size_t kSearchedEntries = 100000;

    explicit CQueryHistory(CSqliteDb& db) : m_db(db) {}

    // Masks the entry's passwords, then adds it.
    bool Add(CHistoryEntry entry);
    // The newest entries, newest first.
    std::vector<CHistoryEntry> Latest(size_t count = kSearchedEntries);

private:
    CSqliteDb& m_db;
};
