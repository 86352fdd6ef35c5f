#pragma once
// The state database: one SQLite file (WAL mode) holding the journal of open
// query tabs, the closed tabs' last texts and the statement history. Opening
// makes its directory (0700) and the file (0600) and the tables; a damaged
// file is moved aside and a fresh one made. Every page is checked only after
// a session that did not end.

#include "journal/SqliteDb.h"

#include <string>

class CStateStore
{
public:
    // ${XDG_STATE_HOME:-~/.local/state}/tabulant/state.db; empty when neither
    // XDG_STATE_HOME nor HOME is set.
    static std::string DefaultPath();

    // Opens or creates the database at path. With repair, a file SQLite finds
    // damaged is renamed to <path>.corrupt-<time> (with its -wal and -shm)
    // and a fresh one is made. False with Error() set when it cannot be used.
    bool Open(const std::string& path, bool repair);

    CSqliteDb& Db() { return m_db; }
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }
    // Where the damaged file went; empty when nothing was moved.
    const std::string& MovedAside() const { return m_movedAside; }

private:
    enum class EOpen { Ready, Damaged, Failed };
    EOpen OpenFile();
    // No session left the file unfinished, or the check finds nothing wrong.
    bool LooksSound();
    // SQLite's quick check of every page finds nothing wrong.
    bool PassesCheck();
    bool MoveAside();

    CSqliteDb m_db;
    std::string m_path;
    std::string m_error;
    std::string m_movedAside;
};
