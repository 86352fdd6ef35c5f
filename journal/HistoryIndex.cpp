/*
 * Searches many statements in one scan. The constructor joins their lower-case forms into m_folded
 * and notes in m_starts where each begins; Find scans that buffer and maps a match offset back to
 * its entry by binary search. The entries cannot change afterwards, which keeps the offsets valid.
 */
#include "journal/HistoryIndex.h"

#include <algorithm>
#include <functional>

namespace {

// Only ASCII capitals change, 'A' (65) to 'a' (97), so UTF-8 bytes and string lengths stay the
// same.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

} // namespace

bool HoldsNoCase(std::string_view text, std::string_view needle)
{
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                       [](char a, char b) { return Fold(a) == Fold(b); }) != text.end() ||
           needle.empty();
}

// For "ab" and "C" the buffer is "ab\0c\0" and m_starts is {0, 3, 5}. The extra last value gives
// the final entry an end.
CHistoryIndex::CHistoryIndex(std::vector<CHistoryEntry> entries)
    : m_entries(std::move(entries))
{
    size_t size = 0;
    for (const CHistoryEntry& entry : m_entries)
        size += entry.statement.size() + 1;
    m_folded.reserve(size);
    m_starts.reserve(m_entries.size() + 1);
    for (const CHistoryEntry& entry : m_entries) {
        m_starts.push_back(m_folded.size());
        std::transform(entry.statement.begin(), entry.statement.end(), std::back_inserter(m_folded), Fold);
        // A NUL between statements: a match never spans two of them unless the text holds one.
        m_folded += '\0';
    }
    m_starts.push_back(m_folded.size());
}

// Indexes come out ascending and without repeats, since a match moves the scan to the next entry.
std::vector<uint32_t> CHistoryIndex::Find(std::string_view text) const
{
    std::vector<uint32_t> found;
    if (text.empty()) {
        found.resize(m_entries.size());
        for (uint32_t i = 0; i < found.size(); ++i)
            found[i] = i;
        return found;
    }
    std::string needle(text);
    std::transform(needle.begin(), needle.end(), needle.begin(), Fold);
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    auto at = m_folded.begin();
    while (true) {
        at = std::search(at, m_folded.end(), searcher);
        if (at == m_folded.end())
            break;
        const size_t offset = static_cast<size_t>(at - m_folded.begin());
        // The entry holding the match; the search goes on after its end.
        const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        const size_t index = static_cast<size_t>(next - m_starts.begin()) - 1;
        // The match must end before the entry's closing NUL. With starts {0, 3, 5}, "c" at offset
        // 3 gives index 1, and 3 + 1 < 5 accepts it.
        if (index < m_entries.size() && offset + needle.size() < *next) {
            found.push_back(static_cast<uint32_t>(index));
        }
        at = m_folded.begin() + static_cast<std::ptrdiff_t>(*next);
    }
    return found;
}
