#include "db/DBSession.h"

#include "db/BoundedAttempt.h"
#include "db/ConnectCancel.h"
#include "db/SqlText.h"

#include <mysql.h>
#include <mysql/plugin_auth.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// The library takes a null pointer as "not given": no database selected, the default socket.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// A dead peer is noticed after about 90 s of silence instead of the
// system's two hours: probes after 60 s idle, every 10 s, 3 unanswered.
constexpr int kKeepAliveIdle = 60;
constexpr int kKeepAliveInterval = 10;
constexpr int kKeepAliveCount = 3;

void EnableKeepAlive(MYSQL* mysql)
{
    int fd = -1;
    if (mariadb_get_infov(mysql, MARIADB_CONNECTION_SOCKET, &fd) != 0 || fd < 0)
        return;
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0 ||
        (address.ss_family != AF_INET && address.ss_family != AF_INET6))
        return; // a local socket has no peer to lose
    // The results are ignored: a refused setting leaves the system's default, and the connection
    // works without it.
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdle, sizeof kKeepAliveIdle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveInterval, sizeof kKeepAliveInterval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveCount, sizeof kKeepAliveCount);
}

// The first authentication step of a connection that must be encrypted.
// The library runs it after reading the greeting and before it sends
// anything: a server that offers no TLS gets no answer at all (the library
// itself would send the login in the clear unless the certificate is
// checked). Otherwise it sends an empty answer under its own name, inside
// TLS, and the server asks for its account's own method, which the library
// then runs as usual.
constexpr const char* kTlsGuardName = "tabulant_tls_required";
constexpr unsigned kTlsRefused = 2026; // the library's number for a TLS failure

int TlsGuardAuthenticate(MYSQL_PLUGIN_VIO* vio, MYSQL* mysql)
{
    if (!(mysql->server_capabilities & CLIENT_SSL)) {
        mysql->net.last_errno = kTlsRefused;
        snprintf(mysql->net.last_error, sizeof mysql->net.last_error, "The server does not offer TLS");
        return CR_ERROR;
    }
    return vio->write_packet(vio, nullptr, 0) ? CR_ERROR : CR_OK;
}

// An authentication plugin as mysql/client_plugin.h declares it (that header
// includes one that Debian's package lacks).
struct SAuthenticationPlugin
{
    MYSQL_CLIENT_PLUGIN_HEADER
    int (*authenticate_user)(MYSQL_PLUGIN_VIO* vio, MYSQL* mysql);
};
constexpr int kAuthenticationPlugin = 2;
constexpr unsigned kAuthenticationInterface = 0x0100;

SAuthenticationPlugin tlsGuard = {
    kAuthenticationPlugin,
    kAuthenticationInterface,
    kTlsGuardName,
    "Tabulant",
    "Refuses a server without TLS before the login",
    {1, 0, 0},
    "GPL",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    TlsGuardAuthenticate,
};

// The library's options for the TLS mode. It uses TLS only when asked; the
// modes that require it start with the guard above (and are checked after
// connecting as well). Once a CA is set the library checks the certificate
// chain, so only Verify and Verify CA get one; the host name is checked only
// on request (Verify; without a CA file against the system's store).
void SetTlsOptions(MYSQL* mysql, const SConnectOptions& options)
{
    if (options.tlsMode == ETlsMode::Off)
        return;
    const my_bool on = 1;
    mysql_optionsv(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
    if (!RequiresTls(options.tlsMode))
        return;
    mysql_optionsv(mysql, MYSQL_DEFAULT_AUTH, kTlsGuardName);
    if (options.tlsMode == ETlsMode::Verify)
        mysql_optionsv(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    if (UsesCaFile(options.tlsMode) && !options.caFile.empty())
        mysql_optionsv(mysql, MYSQL_OPT_SSL_CA, options.caFile.c_str());
}

// A server that refuses before its greeting (too many connections) sends an
// error the library, asked for TLS, reports as unverified. Where TLS is not
// required that changes nothing: the server's own error is the message.
void UnwrapUnverifiedError(std::string& message, unsigned& number)
{
    static const std::string prefix = "Received error packet before completion of TLS handshake. "
                                      "The authenticity of the following error cannot be verified: ";
    if (message.compare(0, prefix.size(), prefix) != 0)
        return;
    const size_t dash = message.find(" - ", prefix.size());
    if (dash == std::string::npos)
        return;
    const std::string code = message.substr(prefix.size(), dash - prefix.size());
    if (code.empty() || code.size() > 5 || code.find_first_not_of("0123456789") != std::string::npos)
        return;
    number = static_cast<unsigned>(std::stoul(code));
    message.erase(0, dash + 3);
}

// The client library's errors for a connection that broke: the server gone,
// lost during a query, and over TLS a read that met the connection's end.
bool IsLostConnectionError(unsigned error) { return error == 2006 || error == 2013 || error == 2026; }

// A type whose values are strings of bytes (not numbers, times or dates).
bool HoldsBytes(enum_field_types type)
{
    switch (type) {
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_BIT:
        return true;
    default:
        return false;
    }
}

constexpr const char* kCancelledText = "Cancelled while connecting";

// What a connect or ping the deadline or a cancel cut short says; the
// library's words otherwise.
std::string AttemptFailure(CBoundedAttempt::EEnd end, unsigned timeout, const std::string& library)
{
    switch (end) {
    case CBoundedAttempt::EEnd::Cancelled:
        return kCancelledText;
    case CBoundedAttempt::EEnd::TimedOut:
        return "The server did not answer within " + std::to_string(timeout) +
               (timeout == 1 ? " second" : " seconds") + (library.empty() ? "" : " (" + library + ")");
    case CBoundedAttempt::EEnd::Open:
        break;
    }
    return library;
}

} // namespace

CDBSession::CDBSession() = default;

CDBSession::~CDBSession()
{
    m_database.clear();
    Close();
}

CDBSession& CDBSession::operator=(CDBSession&& other) noexcept
{
    if (this == &other)
        return *this;
    Close();
    m_mysql = std::exchange(other.m_mysql, nullptr);
    m_result = std::exchange(other.m_result, nullptr);
    m_lastError = std::exchange(other.m_lastError, {});
    m_fieldCount = std::exchange(other.m_fieldCount, 0);
    m_rowCount = std::exchange(other.m_rowCount, 0);
    m_affectedRows = std::exchange(other.m_affectedRows, 0);
    m_row = std::exchange(other.m_row, nullptr);
    m_database = std::exchange(other.m_database, {});
    m_errorNumber = std::exchange(other.m_errorNumber, 0);
    m_multiStatements = std::exchange(other.m_multiStatements, false);
    m_serverMessage = std::exchange(other.m_serverMessage, {});
    m_params = std::exchange(other.m_params, {});
    m_lost = std::exchange(other.m_lost, false);
    return *this;
}

bool CDBSession::Connect(const std::string& user, const std::string& password,
                         const std::string& database, const std::string& host, uint16_t port,
                         const SConnectOptions& options)
{
    return Connect(CConnectParams{user, password, database, host, port, options});
}

bool CDBSession::Connect(const CConnectParams& params, CConnectCancel* cancel)
{
    const SConnectOptions& options = params.options;
    m_lastError.clear();
    m_errorNumber = 0;
    if (m_mysql) {
        m_lastError = "MySql is already initialized";
        return false;
    }
    // A CA file that cannot serve: no attempt at all, not one in the clear.
    if (options.tlsMode == ETlsMode::VerifyCa && options.caFile.empty()) {
        m_lastError = "The TLS choice \"Verify CA\" needs a CA file to check the server's certificate against";
        return false;
    }
    if (UsesCaFile(options.tlsMode) && !options.caFile.empty()) {
        m_lastError = CheckCaFile(options.caFile);
        if (!m_lastError.empty())
            return false;
    }
    if (cancel && cancel->Requested()) {
        m_lastError = kCancelledText;
        return false;
    }
    // The library's one-time set-up, at the first connect (not at start-up);
    // it must not race between threads.
    static const bool initialised = mysql_library_init(0, nullptr, nullptr) == 0;
    static const bool guarded =
        initialised &&
        mysql_client_register_plugin(nullptr, reinterpret_cast<st_mysql_client_plugin*>(&tlsGuard));
    if (RequiresTls(options.tlsMode) && !guarded) {
        m_lastError = "The client library cannot refuse a server without TLS before the login: "
                      "no connection was made";
        return false;
    }
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql) {
        m_lastError = "Can't initialize MySql";
        return false;
    }
    const unsigned timeout = options.connectTimeout ? options.connectTimeout : kDefaultConnectTimeout;
    mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    if (params.readWriteTimeout) {
        mysql_optionsv(mysql, MYSQL_OPT_READ_TIMEOUT, &params.readWriteTimeout);
        mysql_optionsv(mysql, MYSQL_OPT_WRITE_TIMEOUT, &params.readWriteTimeout);
    }
    SetTlsOptions(mysql, options);
    // The typed host is always used (an empty one means the local server);
    // port 0 is the library's default port. Multiple results are allowed so
    // that CALL works; statements are still sent one at a time.
    bool connected = false;
    CBoundedAttempt::EEnd end;
    {
        CBoundedAttempt attempt(mysql, std::chrono::seconds(timeout), cancel);
        connected = mysql_real_connect(mysql, OrNull(params.host), params.user.c_str(), params.password.c_str(),
                                       OrNull(params.database), params.port, OrNull(options.socket),
                                       CLIENT_MULTI_RESULTS) != nullptr;
        end = attempt.Finish();
    }
    if (!connected || end != CBoundedAttempt::EEnd::Open) {
        m_serverMessage = connected ? "" : mysql_error(mysql);
        m_errorNumber = connected ? 0 : mysql_errno(mysql);
        m_lastError = AttemptFailure(end, timeout, m_serverMessage);
        // No greeting read: no capabilities.
        const bool greeted = mysql->server_capabilities != 0;
        const bool serverOffersTls = (mysql->server_capabilities & CLIENT_SSL) != 0;
        mysql_close(mysql);
        // The deadline's or the cancel's words stand as they are.
        if (end == CBoundedAttempt::EEnd::Open) {
            if (RequiresTls(options.tlsMode) && greeted && !serverOffersTls)
                m_lastError = "The server does not offer TLS, which the TLS choice \"" +
                              std::string(TlsModeName(options.tlsMode)) + "\" requires: the login was not sent";
            else if (!RequiresTls(options.tlsMode))
                UnwrapUnverifiedError(m_lastError, m_errorNumber);
        }
        m_serverMessage = m_lastError;
        return false;
    }
    // A server without plugin authentication skips the guard.
    if (RequiresTls(options.tlsMode) && !mysql_get_ssl_cipher(mysql)) {
        m_lastError = "The server does not offer TLS, which the TLS choice \"" +
                      std::string(TlsModeName(options.tlsMode)) + "\" requires: the connection was closed";
        mysql_close(mysql);
        return false;
    }
    EnableKeepAlive(mysql);
    m_mysql = mysql;
    m_params = params;
    m_lost = false;
    m_multiStatements = false;
    return true;
}

// The new connection starts from the login's database. What belonged to the old one on the server,
// such as temporary tables or session variables, is gone.
bool CDBSession::Reconnect()
{
    Close();
    // A copy, because Connect assigns its argument to m_params.
    const CConnectParams params = m_params;
    return Connect(params);
}

bool CDBSession::Ping(CConnectCancel* cancel)
{
    m_lastError.clear();
    m_errorNumber = 0;
    if (!m_mysql) {
        m_lastError = "MySql is not initialized";
        return false;
    }
    const unsigned timeout =
        m_params.options.connectTimeout ? m_params.options.connectTimeout : kDefaultConnectTimeout;
    int failed = 0;
    CBoundedAttempt::EEnd end;
    {
        CBoundedAttempt attempt(m_mysql, std::chrono::seconds(timeout), cancel);
        failed = mysql_ping(m_mysql);
        end = attempt.Finish();
    }
    if (end != CBoundedAttempt::EEnd::Open) {
        // The socket was shut down under the connection: it is closed, and
        // not to be made again at once against a server that does not answer.
        m_serverMessage = failed ? mysql_error(m_mysql) : "";
        m_errorNumber = failed ? mysql_errno(m_mysql) : 0;
        m_lastError = AttemptFailure(end, timeout, m_serverMessage);
        FreeResult();
        mysql_close(m_mysql);
        m_mysql = nullptr;
        m_lost = false;
        return false;
    }
    if (failed != 0) {
        NoteFailure("MySql query error: ");
        return false;
    }
    return true;
}

// Needs a live handle, and takes text and number from it before it may be closed. Error 2013 frees
// the result, closes the connection and sets m_lost; error 1064, a syntax error, leaves the
// connection usable. The result goes before the connection because an unbuffered one still reads
// from it.
void CDBSession::NoteFailure(const char* prefix)
{
    m_serverMessage = mysql_error(m_mysql);
    m_lastError = prefix + m_serverMessage;
    m_errorNumber = mysql_errno(m_mysql);
    if (IsLostConnectionError(m_errorNumber)) {
        FreeResult();
        mysql_close(m_mysql);
        m_mysql = nullptr;
        m_lost = true;
    }
}

unsigned long CDBSession::GetThreadId() const { return m_mysql ? mysql_thread_id(m_mysql) : 0; }

int CDBSession::GetSocket() const { return m_mysql ? static_cast<int>(mysql_get_socket(m_mysql)) : -1; }

std::string CDBSession::GetTlsCipher() const
{
    const char* cipher = m_mysql ? mysql_get_ssl_cipher(m_mysql) : nullptr;
    return cipher ? cipher : "";
}

std::string CDBSession::GetTlsVersion() const
{
    const char* version = nullptr;
    // The version is asked for only when a cipher shows that TLS is in use.
    if (!m_mysql || !mysql_get_ssl_cipher(m_mysql) ||
        mariadb_get_infov(m_mysql, MARIADB_CONNECTION_TLS_VERSION, &version) != 0 || !version)
        return "";
    return version;
}

// Comes from the handle; no statement is sent, so a result being read is not disturbed.
std::string CDBSession::GetCurrentSchema() const
{
    const char* schema = nullptr;
    if (!m_mysql || mariadb_get_infov(m_mysql, MARIADB_CONNECTION_SCHEMA, &schema) || !schema)
        return {};
    return schema;
}

// Can be called without a connection. The error number and m_lost keep their values until the next
// Connect.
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
    // Rows left unread from UseResult would make the library refuse the new statement as out of
    // sync.
    FreeResult();
    if (!m_mysql) {
        m_lastError = "MySql is not initialized";
        return false;
    }
    // Sent by length, so the text may hold zero bytes. Success means the server accepted the
    // statement; its answer must still be fetched with StoreResult or UseResult.
    if (mysql_real_query(m_mysql, text.data(), text.size()) != 0) {
        NoteFailure("MySql query error: ");
        return false;
    }
    return true;
}

// True for a statement with rows and for one without; the latter has a field count of 0 and sets
// only m_affectedRows.
bool CDBSession::StoreResult()
{
    FreeResult();
    if (!m_mysql)
        return false;
    if (MYSQL_RES* result = mysql_store_result(m_mysql)) {
        m_result = result;
        m_fieldCount = mysql_num_fields(result);
        m_rowCount = static_cast<uint32_t>(mysql_num_rows(result));
        // The first row is current at once, so GetCell can be called before NextRow. An empty
        // result leaves m_row null.
        m_row = mysql_fetch_row(result);
    } else if (mysql_errno(m_mysql) != 0) {
        NoteFailure("Error: ");
        return false;
    } else if (mysql_field_count(m_mysql) == 0) {
        // Read before the pending results are dropped, since each later result overwrites the
        // library's count. An UPDATE that changed 3 rows gives 3.
        m_affectedRows = static_cast<int32_t>(mysql_affected_rows(m_mysql));
    } else {
        return false;
    }
    if (!DiscardPendingResults()) {
        // A false return leaves no result behind, even when the first one had arrived in full.
        FreeResult();
        return false;
    }
    return true;
}

// The rows stay with the connection and come one at a time, so no other statement can be sent
// until EndResult. m_row and m_rowCount stay empty, hence NextRow, GetCell and GetRowCount do not
// serve here. Further results are left alone until the rows are done.
bool CDBSession::UseResult()
{
    FreeResult();
    if (!m_mysql)
        return false;
    if (MYSQL_RES* result = mysql_use_result(m_mysql)) {
        m_result = result;
        m_fieldCount = mysql_num_fields(result);
        return true;
    }
    if (mysql_errno(m_mysql) != 0) {
        NoteFailure("Error: ");
        return false;
    }
    if (mysql_field_count(m_mysql) != 0)
        return false;
    m_affectedRows = static_cast<int32_t>(mysql_affected_rows(m_mysql));
    return DiscardPendingResults();
}

// False means the end of the rows or a failure; the error number tells which, as Query and
// NextResult set it to 0. A null row steps over a row without copying it.
bool CDBSession::ReadRow(CResultRow* row)
{
    if (!m_mysql || !m_result)
        return false;
    const MYSQL_ROW cells = mysql_fetch_row(m_result);
    if (!cells) {
        if (mysql_errno(m_mysql) != 0)
            NoteFailure("Error: ");
        return false;
    }
    if (row) {
        // Values may hold zero bytes, so their ends come from the lengths of the row just fetched.
        const unsigned long* lengths = mysql_fetch_lengths(m_result);
        row->resize(m_fieldCount);
        for (uint32_t i = 0; i < m_fieldCount; ++i) {
            CCell& cell = (*row)[i];
            cell.isNull = cells[i] == nullptr;
            if (cell.isNull)
                cell.bytes.clear();
            else
                cell.bytes.assign(cells[i], lengths[i]);
        }
    }
    return true;
}

bool CDBSession::EndResult()
{
    // Freeing an unbuffered result first reads off its remaining rows, which can take a while for
    // a large one.
    FreeResult();
    return m_mysql && DiscardPendingResults();
}

bool CDBSession::SetMultiStatements(bool on)
{
    m_lastError.clear();
    m_errorNumber = 0;
    if (!m_mysql) {
        m_lastError = "MySql is not initialized";
        return false;
    }
    if (on == m_multiStatements)
        return true;
    if (mysql_set_server_option(m_mysql, on ? MYSQL_OPTION_MULTI_STATEMENTS_ON : MYSQL_OPTION_MULTI_STATEMENTS_OFF) !=
        0) {
        NoteFailure("MySql query error: ");
        return false;
    }
    // Changed only once the server has agreed, because DiscardPendingResults decides by it whether
    // further answers are kept.
    m_multiStatements = on;
    return true;
}

// For "SELECT 1; SELECT 2" the calls are Query, StoreResult, NextResult (true), StoreResult,
// NextResult (false). False with error number 0 means there was nothing more; otherwise the next
// statement failed. After true, the answer is fetched with StoreResult or UseResult.
bool CDBSession::NextResult()
{
    m_lastError.clear();
    m_errorNumber = 0;
    FreeResult();
    if (!m_mysql || !mysql_more_results(m_mysql))
        return false;
    if (mysql_next_result(m_mysql) != 0) {
        // As a statement sent on its own would have failed.
        NoteFailure("MySql query error: ");
        return false;
    }
    return true;
}

bool CDBSession::DiscardPendingResults()
{
    // The answers that follow are later statements'.
    return m_multiStatements || EndAnswers();
}

// A CALL whose procedure selects once answers with the rows and then a final status. Unless that
// is read too, the next statement would be out of sync.
bool CDBSession::EndAnswers()
{
    if (!m_mysql)
        return false;
    while (mysql_more_results(m_mysql)) {
        if (mysql_next_result(m_mysql) != 0) {
            // A later result of a CALL failed: the statement did not succeed.
            NoteFailure("Error: ");
            return false;
        }
        if (MYSQL_RES* result = mysql_store_result(m_mysql))
            mysql_free_result(result);
    }
    return true;
}

// m_row points into m_result, so both are dropped together with the counts. Does nothing harmful
// when no result is held.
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

// Clears the last-error text, as the other counters and the cell readers do, so the reason of a
// failure has to be read before calling these. The error number is kept.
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
    // Past the last row m_row becomes null, and further calls keep returning false.
    m_row = mysql_fetch_row(m_result);
    return m_row != nullptr;
}

// A NULL and a cell holding the word null look the same here; GetCell tells them apart.
bool CDBSession::GetCellText(uint32_t index, std::string& text)
{
    CCell cell;
    const bool read = GetCell(index, cell);
    text = cell.isNull ? "null" : std::move(cell.bytes);
    return read;
}

bool CDBSession::GetCell(uint32_t index, CCell& cell)
{
    m_lastError.clear();
    cell = {};
    if (!m_mysql || !m_result || !m_row || index >= m_fieldCount)
        return false;
    if (!m_row[index]) {
        cell.isNull = true;
    } else {
        // The lengths belong to the row fetched last, which is the one m_row points to.
        const unsigned long* lengths = mysql_fetch_lengths(m_result);
        cell.bytes.assign(m_row[index], lengths[index]);
    }
    return true;
}

// Without a result the row is empty. Past the last row it still has one cell per field, each as
// GetCell leaves it when it cannot read.
CResultRow CDBSession::GetRow()
{
    CResultRow row(m_mysql && m_result ? m_fieldCount : 0);
    for (uint32_t column = 0; column < row.size(); ++column)
        GetCell(column, row[column]);
    return row;
}

std::string CDBSession::EscapeString(const std::string& text)
{
    if (!m_mysql)
        return "'" + text + "'";
    // Every byte may need an escape, and the library adds a closing zero: a'b takes 3 bytes, gets
    // a buffer of 7 and comes out as 4. The library escapes by the connection's character set and
    // quoting mode.
    std::string escaped(text.size() * 2 + 1, '\0');
    const unsigned long length =
        mysql_real_escape_string(m_mysql, escaped.data(), text.data(), text.size());
    escaped.resize(length);
    return "'" + escaped + "'";
}

bool CDBSession::ServerHasNoBackslashEscapes() const
{
    unsigned int serverStatus = 0;
    if (!m_mysql || mariadb_get_infov(m_mysql, MARIADB_CONNECTION_SERVER_STATUS, &serverStatus))
        return false;
    // The server sends these flags with its answers, so no query is needed.
    return (serverStatus & SERVER_STATUS_NO_BACKSLASH_ESCAPES) != 0;
}

// Goes round Query and StoreResult, so the session's result, error text and error number stay as
// they are. The connection must have no unread answer; any failure counts as false.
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

bool CDBSession::FetchColumns(std::vector<CResultColumn>& columns)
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
    for (uint32_t i = 0; i < m_fieldCount; ++i) {
        const MYSQL_FIELD& field = fields[i];
        CResultColumn column;
        column.name.assign(field.name, field.name_length);
        // The binary character set's number is 63; numbers and times carry it too.
        column.isBinary = (field.flags & BINARY_FLAG) != 0 && field.charsetnr == 63 && HoldsBytes(field.type);
        column.isNumeric = IS_NUM(field.type);
        column.table.assign(field.org_table, field.org_table_length);
        column.baseName.assign(field.org_name, field.org_name_length);
        column.database.assign(field.db, field.db_length);
        columns.push_back(std::move(column));
    }
    return true;
}

std::string CDBSession::GetClientInfo()
{
    const char* info = mysql_get_client_info();
    return info ? info : "";
}

std::string CDBSession::GetServerInfo() const
{
    if (!m_mysql)
        return {};
    const char* info = mysql_get_server_info(m_mysql);
    return info ? info : "";
}

bool CDBSession::IsMariaDB() const { return ContainsNoCase(GetServerInfo(), "MARIADB"); }

// Stays 0 for a failure found here and not by the library, such as a missing connection or a
// refused CA file.
unsigned CDBSession::GetLastErrorNumber() const { return m_errorNumber; }
