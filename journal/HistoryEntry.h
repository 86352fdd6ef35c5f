#pragma once
// One statement run from a query tab, as the history keeps it.

#include <cstdint>
#include <optional>
#include <string>

struct CHistoryEntry
{
    // When it started, in milliseconds since the epoch.
    int64_t atMs = 0;
    std::string server;
    std::string database;
    std::string statement;
    int64_t durationMs = 0;
    // Rows selected or affected when it succeeded; the server's error when not.
    std::optional<int64_t> rows;
    std::optional<std::string> error;

    bool operator==(const CHistoryEntry&) const = default;
};
