#include "db/DBSession.h"

#include "app/IFrame.h"
#include "db/SqlText.h"
#include "db/StatementSplitter.h"

#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <charconv>

namespace {

constexpr uint32_t kMaxRows = 200;

// "Successfull on %.2f sec." for a span in milliseconds.
void AppendTiming(std::string& status, long long milliseconds)
{
    char figure[32];
    const auto end = std::to_chars(figure, figure + sizeof figure, static_cast<double>(milliseconds) / 1000,
                                   std::chars_format::fixed, 2);
    status += "Successfull on ";
    status.append(figure, end.ptr);
    status += " sec.";
}

// label followed by "%d." of the count.
void AppendCount(std::string& status, const char* label, int32_t count)
{
    char figure[16];
    const auto end = std::to_chars(figure, figure + sizeof figure, count);
    status += label;
    status.append(figure, end.ptr);
    status += '.';
}

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

bool ContainsNoCase(std::string_view text, std::string_view word)
{
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? a - 32 : a) == b;
           }) != text.end();
}

} // namespace

CDBSession::CDBSession() = default;

CDBSession::~CDBSession()
{
    m_database.clear();
    Close();
}

bool CDBSession::Connect(const std::string& user, const std::string& password,
                         const std::string& database, const std::string& host, uint16_t port)
{
    m_lastError.clear();
    m_errorNumber = 0;
    if (m_mysql) {
        m_lastError = "MySql is already initialized";
        return false;
    }
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql) {
        m_lastError = "Can't initialize MySql";
        return false;
    }
    // The typed host is always used (an empty one means the local server);
    // port 0 is the library's default port. Multiple results are allowed so
    // that CALL works; statements are still sent one at a time.
    if (!mysql_real_connect(mysql, OrNull(host), user.c_str(), password.c_str(), OrNull(database),
                            port, nullptr, CLIENT_MULTI_RESULTS)) {
        m_lastError = mysql_error(mysql);
        m_errorNumber = mysql_errno(mysql);
        mysql_close(mysql);
        return false;
    }
    m_mysql = mysql;
    return true;
}

bool CDBSession::Close()
{
    FreeResult();
    if (m_mysql)
        mysql_close(m_mysql);
    m_mysql = nullptr;
    m_lastError.clear();
    return true;
}

bool CDBSession::Query(const std::string& text)
{
    m_lastError.clear();
    m_errorNumber = 0;
    FreeResult();
    if (!m_mysql) {
        m_lastError = "MySql is not initialized";
        return false;
    }
    if (mysql_real_query(m_mysql, text.data(), text.size()) != 0) {
        m_lastError = std::string("MySql query error: ") + mysql_error(m_mysql);
        m_errorNumber = mysql_errno(m_mysql);
        return false;
    }
    return true;
}

bool CDBSession::StoreResult()
{
    FreeResult();
    if (!m_mysql)
        return false;
    if (MYSQL_RES* result = mysql_store_result(m_mysql)) {
        m_result = result;
        m_fieldCount = mysql_num_fields(result);
        m_rowCount = static_cast<uint32_t>(mysql_num_rows(result));
        m_row = mysql_fetch_row(result);
    } else if (mysql_errno(m_mysql) != 0) {
        m_lastError = std::string("Error: ") + mysql_error(m_mysql);
        m_errorNumber = mysql_errno(m_mysql);
        return false;
    } else if (mysql_field_count(m_mysql) == 0) {
        m_affectedRows = static_cast<int32_t>(mysql_affected_rows(m_mysql));
    } else {
        return false;
    }
    if (!DiscardPendingResults()) {
        FreeResult();
        return false;
    }
    return true;
}

bool CDBSession::DiscardPendingResults()
{
    while (mysql_more_results(m_mysql)) {
        if (mysql_next_result(m_mysql) != 0) {
            // A later result of a CALL failed: the statement did not succeed.
            m_lastError = std::string("Error: ") + mysql_error(m_mysql);
            m_errorNumber = mysql_errno(m_mysql);
            return false;
        }
        if (MYSQL_RES* result = mysql_store_result(m_mysql))
            mysql_free_result(result);
    }
    return true;
}

void CDBSession::FreeResult()
{
    if (m_result)
        mysql_free_result(m_result);
    m_result = nullptr;
    m_row = nullptr;
    m_fieldCount = 0;
    m_rowCount = 0;
    m_affectedRows = 0;
}

uint32_t CDBSession::GetFieldCount()
{
    m_lastError.clear();
    return m_mysql && m_result ? m_fieldCount : 0;
}

uint32_t CDBSession::GetRowCount()
{
    m_lastError.clear();
    return m_mysql && m_result ? m_rowCount : 0;
}

int32_t CDBSession::GetAffectedRows()
{
    m_lastError.clear();
    return m_mysql ? m_affectedRows : 0;
}

bool CDBSession::NextRow()
{
    m_lastError.clear();
    if (!m_mysql || !m_result || !m_row)
        return false;
    m_row = mysql_fetch_row(m_result);
    return m_row != nullptr;
}

bool CDBSession::GetCellText(uint32_t index, std::string& text)
{
    m_lastError.clear();
    text.clear();
    if (!m_mysql || !m_result || !m_row || index >= m_fieldCount)
        return false;
    const unsigned long* lengths = mysql_fetch_lengths(m_result);
    if (!m_row[index])
        text = "null";
    else
        text.assign(m_row[index], lengths[index]);
    return true;
}

std::string CDBSession::EscapeString(const std::string& text)
{
    if (!m_mysql)
        return "'" + text + "'";
    std::string escaped(text.size() * 2 + 1, '\0');
    const unsigned long length =
        mysql_real_escape_string(m_mysql, escaped.data(), text.data(), text.size());
    escaped.resize(length);
    return "'" + escaped + "'";
}

bool CDBSession::ExecuteStatement(const std::string& text, std::string& status,
                                  std::vector<std::string>& columns,
                                  std::vector<std::string>& rows)
{
    rows.clear();
    const auto start = std::chrono::steady_clock::now();
    if (!Query(text)) {
        status = m_lastError;
        return false;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    status.clear();
    AppendTiming(status, elapsed.count());
    if (!StoreResult()) {
        ReportStatus(m_lastError);
        return false;
    }
    if (const int32_t affected = GetAffectedRows()) {
        AppendCount(status, "Affected rows: ", affected);
        return true;
    }
    FetchColumnNames(columns);
    const uint32_t rowCount = GetRowCount();
    for (uint32_t i = 0; i < std::min(rowCount, kMaxRows); ++i) {
        rows.push_back(CurrentRowText());
        NextRow();
    }
    AppendCount(status, "Selected rows: ", static_cast<int32_t>(rowCount));
    return true;
}

std::string CDBSession::CurrentRowText()
{
    const uint32_t fieldCount = GetFieldCount();
    std::string row;
    std::string cell;
    for (uint32_t column = 0; column < fieldCount; ++column) {
        GetCellText(column, cell);
        row += cell;
        row += '\t';
    }
    return row;
}

bool CDBSession::ServerHasNoBackslashEscapes() const
{
    unsigned int serverStatus = 0;
    if (!m_mysql || mariadb_get_infov(m_mysql, MARIADB_CONNECTION_SERVER_STATUS, &serverStatus))
        return false;
    return (serverStatus & SERVER_STATUS_NO_BACKSLASH_ESCAPES) != 0;
}

bool CDBSession::ReadAnsiQuotes()
{
    static const std::string query = "SELECT @@SESSION.sql_mode";
    if (!m_mysql || mysql_real_query(m_mysql, query.data(), query.size()) != 0)
        return false;
    MYSQL_RES* result = mysql_store_result(m_mysql);
    if (!result)
        return false;
    bool ansiQuotes = false;
    if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0])
        ansiQuotes = ContainsNoCase(row[0], "ANSI_QUOTES");
    mysql_free_result(result);
    return ansiQuotes;
}

bool CDBSession::ExecuteScript(const std::string& text, std::string& status,
                               std::vector<std::string>& columns, std::vector<std::string>& rows)
{
    CStatementSplitter splitter(text);
    SqlModes modes;
    // ANSI_QUOTES only changes how "..." reads: look it up when the script has
    // one, and again after a statement that mentions sql_mode.
    const bool hasDoubleQuote = text.find('"') != std::string::npos &&
                                text.find_first_not_of(" \t\r\n") != std::string::npos;
    bool readModes = hasDoubleQuote;
    std::string statementStatus;
    std::string error;
    std::string_view statement;
    for (;;) {
        modes.noBackslashEscapes = ServerHasNoBackslashEscapes();
        if (readModes) {
            modes.ansiQuotes = ReadAnsiQuotes();
            readModes = false;
        }
        const auto step = splitter.Next(modes, statement, error);
        if (step == CStatementSplitter::EStep::End)
            return true;
        columns.clear();
        rows.clear();
        if (step == CStatementSplitter::EStep::Error) {
            status += error;
            return false;
        }
        const bool ok = ExecuteStatement(std::string(statement), statementStatus, columns, rows);
        status += statementStatus;
        if (!ok)
            return false;
        status += "\r\n";
        if (hasDoubleQuote && ContainsNoCase(statement, "SQL_MODE"))
            readModes = true;
    }
}

bool CDBSession::FetchColumnNames(std::vector<std::string>& columns)
{
    if (!m_mysql) {
        m_lastError = "Not connected";
        return false;
    }
    m_lastError.clear();
    if (!m_result) {
        m_lastError = "No result selected";
        return false;
    }
    const MYSQL_FIELD* fields = mysql_fetch_fields(m_result);
    for (uint32_t i = 0; i < m_fieldCount; ++i)
        columns.emplace_back(fields[i].name, fields[i].name_length);
    return true;
}

void CDBSession::ListNames(const std::string& view, const std::string& column,
                           const std::string& schemaColumn, const std::string& condition,
                           std::vector<std::string>& names)
{
    std::string sql = "SELECT " + column + " FROM INFORMATION_SCHEMA." + view + " WHERE " +
                      schemaColumn + "=" + EscapeString(m_database);
    if (!condition.empty())
        sql += " AND " + condition;
    sql += ";";
    if (!Query(sql) || !StoreResult()) {
        ReportStatus(m_lastError);
        return;
    }
    const uint32_t rowCount = GetRowCount();
    std::string name;
    for (uint32_t i = 0; i < rowCount; ++i) {
        if (!GetCellText(0, name))
            break;
        names.push_back(name);
        NextRow();
    }
}

void CDBSession::ListTables(std::vector<std::string>& names)
{
    ListNames("TABLES", "TABLE_NAME", "TABLE_SCHEMA", "TABLE_TYPE='BASE TABLE'", names);
}

void CDBSession::ListViews(std::vector<std::string>& names)
{
    ListNames("VIEWS", "TABLE_NAME", "TABLE_SCHEMA", "", names);
}

void CDBSession::ListRoutines(std::vector<std::string>& names)
{
    ListNames("ROUTINES", "ROUTINE_NAME", "ROUTINE_SCHEMA", "", names);
}

void CDBSession::ListColumns(const std::string& table, std::vector<std::string>& rows)
{
    if (!Query("SHOW COLUMNS FROM " + QuoteIdentifier(table) + ";") || !StoreResult()) {
        ReportStatus(m_lastError);
        return;
    }
    const uint32_t rowCount = GetRowCount();
    for (uint32_t i = 0; i < rowCount; ++i) {
        rows.push_back(CurrentRowText());
        NextRow();
    }
}

std::string CDBSession::GetServerInfo() const
{
    if (!m_mysql)
        return {};
    const char* info = mysql_get_server_info(m_mysql);
    return info ? info : "";
}

bool CDBSession::IsMariaDB() const { return ContainsNoCase(GetServerInfo(), "MARIADB"); }

unsigned CDBSession::GetLastErrorNumber() const { return m_errorNumber; }
