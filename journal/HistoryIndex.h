#pragma once
// The history list's search: a substring, letters compared without case,
// over the entries it holds (newest first).

#include "journal/HistoryEntry.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Whether the text holds the needle, ASCII letters compared without case.
bool HoldsNoCase(std::string_view text, std::string_view needle);

class CHistoryIndex
{
public:
    explicit CHistoryIndex(std::vector<CHistoryEntry> entries);

    const std::vector<CHistoryEntry>& Entries() const { return m_entries; }
    // The indexes of the entries whose statement holds the text, in order;
    // every entry for an empty text.
    std::vector<uint32_t> Find(std::string_view text) const;

private:
    std::vector<CHistoryEntry> m_entries;
    // The statements with ASCII letters in lower case, one after another.
    std::string m_folded;
    std::vector<size_t> m_starts;
};
