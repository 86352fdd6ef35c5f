/*
 * Stores statements in the history table and reads them back newest first, using prepared
 * statements on the shared connection. Add changes its own copy of the entry before the first
 * bind, so the masked texts are the ones bound. A missing row count or error is NULL in the table
 * and an empty optional in the entry.
 */
#include "journal/QueryHistory.h"

#include "journal/PasswordMask.h"
#include "journal/SqliteDb.h"

using CStatement = CSqliteDb::CStatement;

bool CQueryHistory::Add(CHistoryEntry entry)
{
    const CMaskedText masked = MaskPasswords(entry.statement);
    if (!masked.secrets.empty()) {
        entry.statement = masked.text;
        // Servers quote the statement in their errors.
        if (entry.error)
            entry.error = MaskSecrets(*entry.error, masked.secrets);
    }
    CStatement insert(m_db, "INSERT INTO history(at, server, database, duration_ms, rows, error, statement)"
                            " VALUES(?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, entry.atMs).Bind(2, entry.server).Bind(3, entry.database).Bind(4, entry.durationMs);
    // NULL keeps "no row count" apart from a count of 0; Latest turns it back into an empty
    // optional.
    entry.rows ? insert.Bind(5, *entry.rows) : insert.BindNull(5);
    entry.error ? insert.Bind(6, *entry.error) : insert.BindNull(6);
    insert.Bind(7, entry.statement);
    return insert.Run();
}

std::vector<CHistoryEntry> CQueryHistory::Latest(size_t count)
{
    std::vector<CHistoryEntry> entries;
    // Ordering by id rather than by at keeps entries with equal times in the order they were
    // added.
    CStatement rows(m_db, "SELECT at, server, database, duration_ms, rows, error, statement FROM history"
                          " ORDER BY id DESC LIMIT ?");
    rows.Bind(1, static_cast<int64_t>(count));
    while (rows.Step()) {
        CHistoryEntry entry;
        entry.atMs = rows.Int(0);
        entry.server = rows.Text(1);
        entry.database = rows.Text(2);
        entry.durationMs = rows.Int(3);
        if (!rows.IsNull(4))
            entry.rows = rows.Int(4);
        if (!rows.IsNull(5))
            entry.error = rows.Text(5);
        entry.statement = rows.Text(6);
        entries.push_back(std::move(entry));
    }
    return entries;
}
