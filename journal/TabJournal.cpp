/*
 * Records sessions and their tabs in the state database and hands back what earlier processes
 * left. A session begins, its tabs are written and updated as rows, and it ends with or without
 * keeping them; a later search sorts the remaining sessions into crashed, kept and empty. Tabs
 * that are closed or declined twice go to closed_tabs, which is pruned by age. Changes that span
 * tables run in a transaction, which rolls back when a method returns early.
 */
#include "journal/TabJournal.h"

#include "journal/SqliteDb.h"

using CStatement = CSqliteDb::CStatement;
using CTransaction = CSqliteDb::CTransaction;

namespace {

// ReadTab reads these by position, so a change here needs the same change there.
const char kTabColumns[] = "tab, position, caption, text, file, differs, modified, cursor";

CJournalTab ReadTab(const CStatement& row, int first)
{
    CJournalTab tab;
    tab.tab = row.Int(first);
    tab.position = row.Int(first + 1);
    tab.caption = row.Text(first + 2);
    tab.text = row.Text(first + 3);
    tab.file = row.Text(first + 4);
    tab.differs = row.Int(first + 5) != 0;
    tab.modified = row.Int(first + 6) != 0;
    tab.cursor = row.Int(first + 7);
    return tab;
}

} // namespace

bool CTabJournal::BeginSession(const std::string& session, const CProcessIdentity& process, int64_t now)
{
    // Replacing a row with the same id also puts ended and declined back to their default 0, as
    // they are not in the list.
    return CStatement(m_db, "INSERT OR REPLACE INTO sessions(id, pid, start_ticks, started_at) VALUES(?, ?, ?, ?)")
        .Bind(1, session)
        .Bind(2, process.pid)
        .Bind(3, process.startTicks)
        .Bind(4, now)
        .Run();
}

bool CTabJournal::WriteTab(const std::string& session, const CJournalTab& tab, int64_t now)
{
    // The key is (session, tab), so one call serves for a new tab and for a changed one.
    return CStatement(m_db, "INSERT OR REPLACE INTO tabs(session, tab, position, caption, text, file, differs,"
                            " modified, cursor, written_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, session)
        .Bind(2, tab.tab)
        .Bind(3, tab.position)
        .Bind(4, tab.caption)
        .Bind(5, tab.text)
        .Bind(6, tab.file)
        .Bind(7, tab.differs ? 1 : 0)
        .Bind(8, tab.modified ? 1 : 0)
        .Bind(9, tab.cursor)
        .Bind(10, now)
        .Run();
}

bool CTabJournal::WriteTabState(const std::string& session, const CJournalTab& tab, int64_t now)
{
    // An UPDATE that matches no row still succeeds, so WriteTab must have made the row before;
    // true does not prove that it exists.
    return CStatement(m_db, "UPDATE tabs SET position = ?, caption = ?, file = ?, differs = ?, modified = ?,"
                            " cursor = ?, written_at = ? WHERE session = ? AND tab = ?")
        .Bind(1, tab.position)
        .Bind(2, tab.caption)
        .Bind(3, tab.file)
        .Bind(4, tab.differs ? 1 : 0)
        .Bind(5, tab.modified ? 1 : 0)
        .Bind(6, tab.cursor)
        .Bind(7, now)
        .Bind(8, session)
        .Bind(9, tab.tab)
        .Run();
}

bool CTabJournal::SetPosition(const std::string& session, int64_t tab, int64_t position)
{
    return CStatement(m_db, "UPDATE tabs SET position = ? WHERE session = ? AND tab = ?")
        .Bind(1, position)
        .Bind(2, session)
        .Bind(3, tab)
        .Run();
}

bool CTabJournal::RemoveTab(const std::string& session, int64_t tab)
{
    return CStatement(m_db, "DELETE FROM tabs WHERE session = ? AND tab = ?").Bind(1, session).Bind(2, tab).Run();
}

// Copies the matching rows to closed_tabs, then deletes them. It opens no transaction, so callers
// must hold one, or a failure between the two steps would leave a tab in both tables. tabFilter
// becomes part of the SQL and must be fixed text; the values go in through numbered parameters.
bool CTabJournal::MoveToClosed(const std::string& session, const char* tabFilter, int64_t tab, int64_t now)
{
    const std::string filter = std::string("session = ?1") + tabFilter;
    CStatement copy(m_db, ("INSERT INTO closed_tabs(closed_at, caption, file, text) SELECT ?3, caption, file, text"
                           " FROM tabs WHERE " + filter + " ORDER BY position")
                              .c_str());
    CStatement remove(m_db, ("DELETE FROM tabs WHERE " + filter).c_str());
    // With an empty tabFilter there is no ?2 in the SQL, so the tab number has no effect and all
    // tabs of the session match.
    copy.Bind(1, session).Bind(2, tab).Bind(3, now);
    remove.Bind(1, session).Bind(2, tab);
    return copy.Run() && remove.Run();
}

bool CTabJournal::CloseTab(const std::string& session, int64_t tab, int64_t now)
{
    CTransaction transaction(m_db);
    // The chain stops at the first failure, and the destructor then undoes copy, delete and
    // pruning together.
    return transaction.IsOpen() && MoveToClosed(session, " AND tab = ?2", tab, now) && PruneClosedTabs(now) &&
           transaction.Commit();
}

bool CTabJournal::EndSession(const std::string& session, bool keepTabs)
{
    CTransaction transaction(m_db);
    if (!transaction.IsOpen())
        return false;
    if (keepTabs) {
        // The mark makes FindLeftTabs count the session as kept without asking about its process.
        if (!CStatement(m_db, "UPDATE sessions SET ended = 1 WHERE id = ?").Bind(1, session).Run())
            return false;
    } else if (!CStatement(m_db, "DELETE FROM tabs WHERE session = ?").Bind(1, session).Run() ||
               !CStatement(m_db, "DELETE FROM sessions WHERE id = ?").Bind(1, session).Run()) {
        return false;
    }
    return transaction.Commit();
}

std::vector<CJournalTab> CTabJournal::Tabs(const std::string& session)
{
    std::vector<CJournalTab> tabs;
    CStatement rows(m_db, (std::string("SELECT ") + kTabColumns +
                           " FROM tabs WHERE session = ? ORDER BY position, tab")
                              .c_str());
    rows.Bind(1, session);
    while (rows.Step())
        tabs.push_back(ReadTab(rows, 0));
    return tabs;
}

CLeftTabs CTabJournal::FindLeftTabs(const std::function<bool(const CProcessIdentity&)>& isRunning)
{
    CLeftTabs left;
    std::vector<std::string> empty;
    // Columns are 0 id, 1 pid, 2 start ticks, 3 ended, 4 number of tabs. The table tabs has no id
    // column, so id in the subquery means the outer session's.
    CStatement sessions(m_db, "SELECT id, pid, start_ticks, ended, (SELECT COUNT(*) FROM tabs WHERE session = id)"
                              " FROM sessions ORDER BY started_at, id");
    while (sessions.Step()) {
        const std::string id = sessions.Text(0);
        // A session that ended is nobody's, whatever runs under its process id now.
        if (sessions.Int(3) == 0 && isRunning(CProcessIdentity{sessions.Int(1), sessions.Int(2)}))
            continue;
        // The tab count is tested before the ended mark, so an empty session is dropped however it
        // finished. With 3 tabs, ended 1 gives kept and ended 0 gives crashed.
        if (sessions.Int(4) == 0)
            empty.push_back(id);
        else if (sessions.Int(3) != 0)
            left.keptSessions.push_back(id);
        else
            left.crashedSessions.push_back(id);
    }
    for (const std::string& id : left.crashedSessions)
        for (CJournalTab& tab : Tabs(id))
            left.crashedTabs.push_back(std::move(tab));
    for (const std::string& id : left.keptSessions)
        for (CJournalTab& tab : Tabs(id))
            left.keptTabs.push_back(std::move(tab));
    // The result does not affect what is returned; an empty session that could not be removed
    // turns up again in the next search.
    DropSessions(empty);
    return left;
}

bool CTabJournal::DropSessions(const std::vector<std::string>& sessions)
{
    if (sessions.empty())
        return true;
    CTransaction transaction(m_db);
    if (!transaction.IsOpen())
        return false;
    CStatement tabs(m_db, "DELETE FROM tabs WHERE session = ?");
    CStatement rows(m_db, "DELETE FROM sessions WHERE id = ?");
    for (const std::string& session : sessions) {
        // Both statements are reused, and SQLite refuses new binds on a stepped statement until it
        // is reset.
        tabs.Reset();
        rows.Reset();
        if (!tabs.Bind(1, session).Run() || !rows.Bind(1, session).Run())
            return false;
    }
    return transaction.Commit();
}

bool CTabJournal::Decline(const std::vector<std::string>& sessions, int64_t now)
{
    if (sessions.empty())
        return true;
    // Sessions whose tabs were moved in this call. They are dropped only after the commit, because
    // DropSessions begins its own transaction and SQLite does not nest them.
    std::vector<std::string> done;
    {
        CTransaction transaction(m_db);
        if (!transaction.IsOpen())
            return false;
        for (const std::string& session : sessions) {
            CStatement declined(m_db, "SELECT declined FROM sessions WHERE id = ?");
            declined.Bind(1, session);
            if (!declined.Step())
                continue;
            // The first decline turns declined from 0 to 1 and leaves the tabs; the second finds 1
            // and moves them.
            if (declined.Int(0) == 0) {
                if (!CStatement(m_db, "UPDATE sessions SET declined = 1 WHERE id = ?").Bind(1, session).Run())
                    return false;
            } else {
                if (!MoveToClosed(session, "", 0, now))
                    return false;
                done.push_back(session);
            }
        }
        if (!PruneClosedTabs(now) || !transaction.Commit())
            return false;
    }
    // The tabs are already moved and committed here, so if this fails, what remains are sessions
    // without tabs, which FindLeftTabs treats as empty.
    return DropSessions(done);
}

std::vector<CClosedTab> CTabJournal::ClosedTabs(int64_t now)
{
    std::vector<CClosedTab> closed;
    CStatement rows(m_db, "SELECT id, closed_at, caption, file, text FROM closed_tabs WHERE closed_at >= ?"
                          " ORDER BY closed_at DESC, id DESC");
    // The span is 604800 seconds: with now = 1000000 the limit is 395200. A tab closed exactly
    // then is still listed, and PruneClosedTabs, which tests with <, keeps it too.
    rows.Bind(1, now - kClosedTabSeconds);
    while (rows.Step())
        closed.push_back({rows.Int(0), rows.Int(1), rows.Text(2), rows.Text(3), rows.Text(4)});
    return closed;
}

bool CTabJournal::PruneClosedTabs(int64_t now)
{
    return CStatement(m_db, "DELETE FROM closed_tabs WHERE closed_at < ?").Bind(1, now - kClosedTabSeconds).Run();
}
