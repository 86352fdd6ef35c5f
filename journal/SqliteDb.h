#pragma once
// A small owner of one SQLite connection and its prepared statements. A
// connection is used by one thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

class CSqliteDb
{
public:
    CSqliteDb() = default;
    ~CSqliteDb();
    CSqliteDb(const CSqliteDb&) = delete;
    CSqliteDb& operator=(const CSqliteDb&) = delete;

    // Opens (creating) the file; false with Error() set when it cannot.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }

    // Runs statements without results; false with Error() set on the first failure.
    bool Exec(const char* sql);
    const std::string& Error() const { return m_error; }
    // SQLite's primary result code of the last failure.
    int ErrorCode() const { return m_errorCode; }

    // One prepared statement; Bind counts from 1.
    class CStatement
    {
    public:
        CStatement(CSqliteDb& db, const char* sql);
        ~CStatement();
        CStatement(const CStatement&) = delete;
        CStatement& operator=(const CStatement&) = delete;

        bool IsValid() const { return m_stmt != nullptr; }
        CStatement& Bind(int index, int64_t value);
        CStatement& Bind(int index, std::string_view text);
        CStatement& BindNull(int index);
        // The next row: true while there is one; false at the end or on a
        // failure (then Failed() is true and the connection's Error() set).
        bool Step();
        bool Failed() const { return m_failed; }
        // Runs a statement without rows; false on a failure.
        bool Run();
        void Reset();

        int64_t Int(int column) const;
        std::string Text(int column) const;
        std::string_view TextView(int column) const;
        bool IsNull(int column) const;

    private:
        CSqliteDb& m_db;
        sqlite3_stmt* m_stmt = nullptr;
        bool m_failed = false;
    };

    // A transaction that rolls back unless committed.
    class CTransaction
    {
    public:
        explicit CTransaction(CSqliteDb& db) : m_db(db), m_open(db.Exec("BEGIN IMMEDIATE")) {}
        ~CTransaction()
        {
            if (m_open)
                m_db.Exec("ROLLBACK");
        }
        CTransaction(const CTransaction&) = delete;
        CTransaction& operator=(const CTransaction&) = delete;
        bool IsOpen() const { return m_open; }
        bool Commit()
        {
            m_open = !m_db.Exec("COMMIT");
            return !m_open;
        }

    private:
        CSqliteDb& m_db;
        bool m_open;
    };

private:
    void SetError();

    sqlite3* m_db = nullptr;
    std::string m_error;
    int m_errorCode = 0;
};
