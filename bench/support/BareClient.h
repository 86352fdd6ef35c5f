#pragma once
// The client library with nothing around it: the baseline the benchmarks set
// Tabulant against, and how they make their fixtures. The login is the
// private server's admin that scripts/bench hands over.

#include "bench/support/BenchEnv.h"
#include "db/DBSession.h"

#include <mysql.h>

#include <stdexcept>
#include <string>

// The admin login over TCP, for the database (none when empty).
inline CConnectParams BenchLogin(const std::string& database)
{
    CConnectParams login;
    login.user = BenchEnv("TABULANT_TEST_ADMIN_USER");
    login.password = BenchEnv("TABULANT_TEST_ADMIN_PASSWORD");
    login.database = database;
    login.host = "127.0.0.1";
    login.port = static_cast<uint16_t>(std::stoi(BenchEnv("TABULANT_TEST_PORT")));
    return login;
}

// A bare connection; TLS where the server offers it, as the program's own
// connections have it.
inline MYSQL* ConnectBare(const CConnectParams& login, unsigned long flags = CLIENT_MULTI_RESULTS)
{
    MYSQL* mysql = mysql_init(nullptr);
    const my_bool on = 1;
    mysql_optionsv(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
    if (!mysql_real_connect(mysql, login.host.c_str(), login.user.c_str(), login.password.c_str(),
                            login.database.empty() ? nullptr : login.database.c_str(), login.port, nullptr,
                            flags))
        throw std::runtime_error(std::string("connect: ") + mysql_error(mysql));
    return mysql;
}

// Runs the statement (the statements, on a connection that takes several)
// and drops every result; throws on an error.
inline void RunBare(MYSQL* mysql, const std::string& sql)
{
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0)
        throw std::runtime_error(std::string(mysql_error(mysql)) + ": " + sql.substr(0, 200));
    do {
        if (MYSQL_RES* result = mysql_store_result(mysql))
            mysql_free_result(result);
    } while (mysql_next_result(mysql) == 0);
}

// A bare admin connection after the database is made anew, empty.
inline MYSQL* ConnectToFreshDatabase(const std::string& database)
{
    MYSQL* admin = ConnectBare(BenchLogin(""));
    RunBare(admin, "DROP DATABASE IF EXISTS " + database);
    RunBare(admin, "CREATE DATABASE " + database);
    return admin;
}

// The scripts the execution benchmarks run: single-row INSERTs into t (v),
// each literal holding a semicolon; InsertScript holds 10,000 of them.
constexpr int kScriptInserts = 10000;

inline std::string MakeInsertScript(int inserts)
{
    std::string text;
    for (int i = 0; i < inserts; ++i)
        text += "INSERT INTO t (v) VALUES ('row " + std::to_string(i) + "; of the script');\r\n";
    return text;
}

inline const std::string& InsertScript()
{
    static const std::string script = MakeInsertScript(kScriptInserts);
    return script;
}
