#pragma once
// The statement history in the state database. Statements and error texts
// are stored with their passwords masked.

#include "journal/HistoryEntry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CSqliteDb;

// Whether the text holds the needle, ASCII letters compared without case.
bool HoldsNoCase(std::string_view text, std::string_view needle);

// A part of what a search found, newest first.
struct CHistoryPage
{
    std::vector<CHistoryEntry> entries;
    // Where the search goes on: below this entry's id.
    int64_t below = 0;
    // Every entry has been looked at.
    bool atEnd = false;
};

class CQueryHistory
{
public:
    explicit CQueryHistory(CSqliteDb& db) : m_db(db) {}

    // Masks the entry's passwords, then adds it.
    bool Add(CHistoryEntry entry);
    // Adds the entries, in order, in one transaction.
    bool Add(std::vector<CHistoryEntry> entries);
    // The newest entries, newest first.
    std::vector<CHistoryEntry> Latest(size_t count);
    // The entries whose statement holds the text (all for an empty one),
    // newest first, from below the id given (0: from the newest): up to limit
    // of them, looking at no more than looked entries.
    CHistoryPage Find(std::string_view text, size_t limit, int64_t below = 0, size_t looked = SIZE_MAX);

private:
    CSqliteDb& m_db;
};
