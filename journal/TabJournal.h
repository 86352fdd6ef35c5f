#pragma once
// The journal of open query tabs: one session per running process, the tabs
// of each session, the sessions earlier processes left behind, and the last
// texts of closed tabs (kept seven days). Times are seconds since the epoch.

#include "journal/ProcessIdentity.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSqliteDb;

struct CJournalTab
{
    // The tab's number within its session.
    int64_t tab = 0;
    // Its place in the tab strip.
    int64_t position = 0;
    std::string caption;
    std::string text;
    // The file it was loaded from or saved to; empty when none.
    std::string file;
    // The text differs from that file (or there is no file).
    bool differs = false;
    // The tab's unsaved-changes flag.
    bool modified = false;
    // The cursor position in characters.
    int64_t cursor = 0;

    bool operator==(const CJournalTab&) const = default;
};

struct CClosedTab
{
    int64_t id = 0;
    int64_t closedAt = 0;
    std::string caption;
    std::string file;
    std::string text;
};

// The tabs of sessions whose process is gone.
struct CLeftTabs
{
    // Sessions that did not end normally, and their tabs (by session, then position).
    std::vector<std::string> crashedSessions;
    std::vector<CJournalTab> crashedTabs;
    // Sessions that ended normally keeping their tabs, and those tabs.
    std::vector<std::string> keptSessions;
    std::vector<CJournalTab> keptTabs;
};

class CTabJournal
{
public:
    static constexpr int64_t kClosedTabSeconds = 7 * 24 * 60 * 60;

    explicit CTabJournal(CSqliteDb& db) : m_db(db) {}

    bool BeginSession(const std::string& session, const CProcessIdentity& process, int64_t now);
    // Writes the tab's row (a transaction of its own).
    bool WriteTab(const std::string& session, const CJournalTab& tab, int64_t now);
    // Writes all of the tab's row but its text, which has not changed.
    bool WriteTabState(const std::string& session, const CJournalTab& tab, int64_t now);
    // The tab's place in the strip changed.
    bool SetPosition(const std::string& session, int64_t tab, int64_t position);
    // The tab no longer holds anything worth keeping.
    bool RemoveTab(const std::string& session, int64_t tab);
    // The tab was closed: its row moves to the closed tabs.
    bool CloseTab(const std::string& session, int64_t tab, int64_t now);
    // A normal end: with keepTabs the session's tabs stay for the next start,
    // else the session goes with them.
    bool EndSession(const std::string& session, bool keepTabs);

    // What sessions left that ended, or whose process no longer runs
    // (isRunning decides). Sessions that left nothing are removed.
    CLeftTabs FindLeftTabs(const std::function<bool(const CProcessIdentity&)>& isRunning);
    // The sessions' tabs were opened again: they go.
    bool DropSessions(const std::vector<std::string>& sessions);
    // Their restore was declined: each is offered once more, and at its
    // second decline its tabs move to the closed tabs.
    bool Decline(const std::vector<std::string>& sessions, int64_t now);

    // The closed tabs of the last seven days, newest first.
    std::vector<CClosedTab> ClosedTabs(int64_t now);
    // Forgets closed tabs older than seven days.
    bool PruneClosedTabs(int64_t now);

    std::vector<CJournalTab> Tabs(const std::string& session);

private:
    bool MoveToClosed(const std::string& session, const char* tabFilter, int64_t tab, int64_t now);

    CSqliteDb& m_db;
};
