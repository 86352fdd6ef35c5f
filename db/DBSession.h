#pragma once
// A connection to a MySQL or MariaDB server: the connection, the current
// result with its row cursor, the last-error text and the current database.
// Scripts run through CScriptRunner, catalogue reads through CCatalogue.

#include "db/QueryResult.h"

#include "db/ConnectOptions.h"

#include <cstdint>
#include <string>
#include <vector>

class CConnectCancel;

// The client library's handle types, as mysql.h declares them.
typedef struct st_mysql MYSQL;
typedef struct st_mysql_res MYSQL_RES;

// What a connection is made with; a second connection or a reconnect uses the same.
struct CConnectParams
{
    std::string user;
    std::string password;
    std::string database;
    std::string host;
    uint16_t port = 0;
    SConnectOptions options;
    // Seconds a read or a write may take; 0: the library's default.
    unsigned readWriteTimeout = 0;
};

class CDBSession
{
public:
    CDBSession();
    ~CDBSession();
    CDBSession(const CDBSession&) = delete;
    CDBSession& operator=(const CDBSession&) = delete;
    // Takes over the other session, connection and all (one made on another
    // thread, say), closing its own first; the other is left not connected.
    CDBSession& operator=(CDBSession&& other) noexcept;

    // Connection. Port 0 means the library's default port. The options add
    // TLS, the local socket and the connect timeout, which bounds the whole
    // attempt (TCP connect, TLS and login alike); Require and Verify close a
    // connection the server did not encrypt. A cancel given ends the attempt
    // at once from another thread: "Cancelled while connecting".
    bool Connect(const std::string& user, const std::string& password,
                 const std::string& database, const std::string& host, uint16_t port,
                 const SConnectOptions& options = {});
    bool Connect(const CConnectParams& params, CConnectCancel* cancel = nullptr);
    bool Close();
    bool IsConnected() const { return m_mysql != nullptr; }
    // The values of the last successful Connect.
    const CConnectParams& GetConnectParams() const { return m_params; }
    // Connects again with the values of the last successful Connect; the
    // current database stays as it is.
    bool Reconnect();
    // The connection broke (the server went away, the link dropped) in the
    // last failed call; the session closed itself then.
    bool WasLost() const { return m_lost; }
    // Whether the server still answers within the connect timeout; false
    // with the reason otherwise (a lost connection closes the session, as
    // one that does not answer in time or is cancelled does).
    bool Ping(CConnectCancel* cancel = nullptr);
    // The connection's id on the server (for KILL) and its socket; 0 and -1
    // when not connected.
    unsigned long GetThreadId() const;
    int GetSocket() const;
    // The TLS cipher of the connection; empty when it is not encrypted or
    // there is none.
    std::string GetTlsCipher() const;
    // The TLS protocol version ("TLSv1.3"); empty when not encrypted.
    std::string GetTlsVersion() const;
    // The connection's default database as the server last reported it
    // (after a USE too); empty when there is none.
    std::string GetCurrentSchema() const;

    // One statement and its whole result.
    bool Query(const std::string& text);
    bool StoreResult();
    void FreeResult();

    // One statement's result read row by row as the server sends it
    // (mysql_use_result), so only the current row is held: UseResult after
    // Query, ReadRow for each row in turn, EndResult when done. Nothing else
    // may run on the connection in between. Without a result set UseResult
    // gives the affected rows as StoreResult does, and EndResult is not needed.
    bool UseResult();
    // The next row into row, or skipped when row is null; false at the end and
    // on an error (GetErrorText is then set).
    bool ReadRow(CResultRow* row);
    // Frees the result (rows not read are discarded) and the further results a
    // CALL leaves; false on an error among those.
    bool EndResult();

    // Several statements in one Query: the server runs them in turn and
    // answers each, stopping at the first that fails. While on, the answers
    // after the current one are the next statements': UseResult and
    // EndResult leave them, and NextResult moves to the next one.
    bool SetMultiStatements(bool on);
    // The next statement's answer, ready for UseResult; false when there is
    // none, or when the statement failed (GetErrorText says why).
    bool NextResult();
    // Reads and drops every answer still to come (a CALL's further results);
    // false on an error among them.
    bool EndAnswers();

    // Accessors; each empties the last error first.
    uint32_t GetFieldCount();
    uint32_t GetRowCount();
    int32_t GetAffectedRows();
    bool NextRow();
    bool GetCellText(uint32_t index, std::string& text);
    // The cell of the current row as a value (its bytes and whether it is NULL).
    bool GetCell(uint32_t index, CCell& cell);
    // Every cell of the current row.
    CResultRow GetRow();

    const std::string& GetErrorText() const { return m_lastError; }
    // The server's or the library's own words for the last failure on the connection.
    const std::string& GetServerMessage() const { return m_serverMessage; }
    const std::string& GetDatabase() const { return m_database; }
    void SetDatabase(const std::string& database) { m_database = database; }

    // The text as an SQL string literal, escaped for the open connection.
    std::string EscapeString(const std::string& text);

    // Appends the current result's columns with their types; fails with
    // "Not connected" or "No result selected".
    bool FetchColumns(std::vector<CResultColumn>& columns);

    // The client library's version.
    static std::string GetClientInfo();
    // Server facts where the server's kind matters; empty / false when not connected.
    std::string GetServerInfo() const;
    bool IsMariaDB() const;
    // Error number of the last failed call on the connection (0 when none).
    unsigned GetLastErrorNumber() const;

    // NO_BACKSLASH_ESCAPES from the connection's server status.
    bool ServerHasNoBackslashEscapes() const;
    // ANSI_QUOTES from the session's sql_mode (false when it cannot be read).
    bool ReadAnsiQuotes();

private:
    // Records the failure of the last call on the connection; a lost
    // connection is closed.
    void NoteFailure(const char* prefix);

    // Discards the further results a CALL leaves pending; false on an error among them.
    bool DiscardPendingResults();

    MYSQL* m_mysql = nullptr;
    MYSQL_RES* m_result = nullptr;
    std::string m_lastError;
    uint32_t m_fieldCount = 0;
    uint32_t m_rowCount = 0;
    int32_t m_affectedRows = 0;
    char** m_row = nullptr;
    std::string m_database;
    unsigned m_errorNumber = 0;
    bool m_multiStatements = false;
    std::string m_serverMessage;
    CConnectParams m_params;
    bool m_lost = false;
};
