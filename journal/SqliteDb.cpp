/*
 * Wraps the SQLite C calls so that failures end up in one place, the connection's last error text
 * and code. Statements are prepared on an open connection, bound, then stepped or run, and Reset
 * readies them for the next round. A statement that could not be prepared holds a null handle: its
 * binds do nothing, and Step and Run return false. The column readers have no such guard and need
 * a row from Step.
 */
#include "journal/SqliteDb.h"

#include <sqlite3.h>

CSqliteDb::~CSqliteDb() { Close(); }

bool CSqliteDb::Open(const std::string& path)
{
    Close();
    const int code = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (code != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, so the message is read from
        // it before Close releases it.
        m_error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        m_errorCode = code & 0xff;
        Close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 0);
    return true;
}

void CSqliteDb::Close()
{
    // close_v2 puts off the real closing until the last statement is finalized, so a CStatement
    // may still be alive here.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void CSqliteDb::SetError()
{
    m_error = m_db ? sqlite3_errmsg(m_db) : "no database";
    m_errorCode = m_db ? (sqlite3_errcode(m_db) & 0xff) : SQLITE_MISUSE;
}

bool CSqliteDb::Exec(const char* sql)
{
    if (!m_db) {
        m_error = "no database";
        m_errorCode = SQLITE_MISUSE;
        return false;
    }
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        SetError();
        return false;
    }
    return true;
}

CSqliteDb::CStatement::CStatement(CSqliteDb& db, const char* sql)
    : m_db(db)
{
    if (!db.m_db || sqlite3_prepare_v2(db.m_db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        db.SetError();
        m_stmt = nullptr;
        m_failed = true;
    }
}

CSqliteDb::CStatement::~CStatement() { sqlite3_finalize(m_stmt); }

CSqliteDb::CStatement& CSqliteDb::CStatement::Bind(int index, int64_t value)
{
    if (m_stmt)
        sqlite3_bind_int64(m_stmt, index, value);
    return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the text may be a temporary.
CSqliteDb::CStatement& CSqliteDb::CStatement::Bind(int index, std::string_view text)
{
    // Texts are bound as blobs: they may hold NUL bytes or be cut inside a character.
    if (m_stmt)
        sqlite3_bind_blob64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT);
    return *this;
}

CSqliteDb::CStatement& CSqliteDb::CStatement::BindNull(int index)
{
    if (m_stmt)
        sqlite3_bind_null(m_stmt, index);
    return *this;
}

bool CSqliteDb::CStatement::Step()
{
    if (!m_stmt)
        return false;
    const int code = sqlite3_step(m_stmt);
    if (code == SQLITE_ROW)
        return true;
    if (code != SQLITE_DONE) {
        m_failed = true;
        m_db.SetError();
    }
    return false;
}

bool CSqliteDb::CStatement::Run()
{
    // Step returns false both at the normal end and on a failure; m_failed tells them apart.
    Step();
    return m_stmt && !m_failed;
}

void CSqliteDb::CStatement::Reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // Clears an earlier run's failure, but a statement that was never prepared stays failed.
    m_failed = m_stmt == nullptr;
}

int64_t CSqliteDb::CStatement::Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string_view CSqliteDb::CStatement::TextView(int column) const
{
    // The view points into SQLite's memory and holds only until the next Step, Reset or the
    // statement's end. NULL and an empty blob both give an empty view; IsNull tells them apart.
    const void* bytes = sqlite3_column_blob(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
    return bytes ? std::string_view(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string_view();
}

std::string CSqliteDb::CStatement::Text(int column) const { return std::string(TextView(column)); }

bool CSqliteDb::CStatement::IsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}
