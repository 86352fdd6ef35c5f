#pragma once
// A process as the journal names it: its id and its start time in clock ticks
// since boot, so a recycled process id is not taken for the old process.

#include <cstdint>
#include <string>

struct CProcessIdentity
{
    int64_t pid = 0;
    int64_t startTicks = 0;

    // This process.
    static CProcessIdentity Current();
    // The process of that id, as /proc shows it now (start 0 when there is none or it has ended).
    static CProcessIdentity Of(int64_t pid);
    // The process still runs: the id exists with the same start time.
    bool IsRunning() const;

    bool operator==(const CProcessIdentity&) const = default;
};

// A random session id (32 hex digits).
std::string NewSessionId();
