/*
 * Writes run statements to the history table and searches them from the newest back. Both Add
 * methods go through Insert, which masks passwords before anything is bound, so the table gets the
 * masked statement. Find reads rows by descending id and filters them here instead of in SQL, with
 * the same HoldsNoCase that is offered to other code. Its page carries the id to continue below,
 * so a long search can be done in several calls.
 */
#include "journal/QueryHistory.h"

#include "journal/PasswordMask.h"
#include "journal/SqliteDb.h"

#include <algorithm>

using CStatement = CSqliteDb::CStatement;

namespace {

// Only A to Z change, whatever the locale; the bytes of other UTF-8 letters are compared as they
// are.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

} // namespace

bool HoldsNoCase(std::string_view text, std::string_view needle)
{
    // An empty needle needs its own test: in an empty text the search returns end(), which
    // otherwise means not found.
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                       [](char a, char b) { return Fold(a) == Fold(b); }) != text.end() ||
           needle.empty();
}

namespace {

const char kInsert[] = "INSERT INTO history(at, server, database, duration_ms, rows, error, statement)"
                       " VALUES(?, ?, ?, ?, ?, ?, ?)";

// Masks the entry's passwords, then adds it with the insert given.
bool Insert(CStatement& insert, CHistoryEntry entry)
{
    const CMaskedText masked = MaskPasswords(entry.statement);
    if (!masked.secrets.empty()) {
        entry.statement = masked.text;
        // Servers quote the statement in their errors.
        if (entry.error)
            entry.error = MaskSecrets(*entry.error, masked.secrets);
    }
    // The statement is reused for a whole batch, so the last row's state and bindings are cleared
    // before the new ones are set.
    insert.Reset();
    insert.Bind(1, entry.atMs).Bind(2, entry.server).Bind(3, entry.database).Bind(4, entry.durationMs);
    entry.rows ? insert.Bind(5, *entry.rows) : insert.BindNull(5);
    entry.error ? insert.Bind(6, *entry.error) : insert.BindNull(6);
    insert.Bind(7, entry.statement);
    return insert.Run();
}

} // namespace

bool CQueryHistory::Add(CHistoryEntry entry)
{
    CStatement insert(m_db, kInsert);
    return Insert(insert, std::move(entry));
}

bool CQueryHistory::Add(std::vector<CHistoryEntry> entries)
{
    CSqliteDb::CTransaction transaction(m_db);
    // Returning false from here on leaves the transaction uncommitted, and its destructor rolls
    // back the rows already added.
    if (!transaction.IsOpen())
        return false;
    CStatement insert(m_db, kInsert);
    for (CHistoryEntry& entry : entries)
        if (!Insert(insert, std::move(entry)))
            return false;
    return transaction.Commit();
}

std::vector<CHistoryEntry> CQueryHistory::Latest(size_t count) { return Find({}, count).entries; }

CHistoryPage CQueryHistory::Find(std::string_view text, size_t limit, int64_t below, size_t looked)
{
    CHistoryPage page;
    page.below = below;
    CStatement rows(m_db, below > 0 ? "SELECT id, statement, at, server, database, duration_ms, rows, error"
                                      " FROM history WHERE id < ? ORDER BY id DESC"
                                    : "SELECT id, statement, at, server, database, duration_ms, rows, error"
                                      " FROM history ORDER BY id DESC");
    if (below > 0)
        rows.Bind(1, below);
    for (size_t seen = 0; page.entries.size() < limit; ++seen) {
        // Reaching the looked bound leaves atEnd false, as does reaching limit, so the caller
        // knows to ask again. If limit is met on the very last row, the next call returns no
        // entries and sets atEnd.
        if (seen == looked)
            return page;
        // A read that fails ends the search as the end of the rows does.
        if (!rows.Step()) {
            page.atEnd = true;
            return page;
        }
        // Set before the text is compared, so rows that do not match are not read again. If ids 9
        // and 6 match and limit is 2, below becomes 6 and the next call starts with ids under 6.
        page.below = rows.Int(0);
        if (!HoldsNoCase(rows.TextView(1), text))
            continue;
        CHistoryEntry& entry = page.entries.emplace_back();
        entry.statement = rows.Text(1);
        entry.atMs = rows.Int(2);
        entry.server = rows.Text(3);
        entry.database = rows.Text(4);
        entry.durationMs = rows.Int(5);
        if (!rows.IsNull(6))
            entry.rows = rows.Int(6);
        if (!rows.IsNull(7))
            entry.error = rows.Text(7);
    }
    return page;
}
