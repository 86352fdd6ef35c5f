/*
 * Gives tests access to the shared test server, with logins and port taken from environment
 * variables. Admin with a statement and AdminRows open a connection through ConnectAdmin, do their
 * work and close it again, so no session state carries over from one call to the next. Errors are
 * added as test failures instead of being returned. The database helpers are built on Admin.
 */
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdlib>
#include <unistd.h>

namespace {

std::string Env(const char* name, const char* fallback = "")
{
    // An unset variable gives the fallback, while one set to an empty text stays empty.
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

uint16_t Port()
{
    return static_cast<uint16_t>(std::atoi(Env("TABULANT_TEST_PORT", "0").c_str()));
}

// The caller closes the returned connection. On null the failure has been recorded already, so
// callers just return.
MYSQL* ConnectAdmin()
{
    const TestLogin login = test_server::Admin();
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql_real_connect(mysql, login.host.c_str(), login.user.c_str(), login.password.c_str(),
                            nullptr, login.port, nullptr, CLIENT_MULTI_STATEMENTS)) {
        ADD_FAILURE() << "admin connect: " << mysql_error(mysql)
                      << " (run the tests through scripts/test)";
        mysql_close(mysql);
        return nullptr;
    }
    return mysql;
}

} // namespace

namespace test_server {

TestLogin Admin()
{
    return {Env("TABULANT_TEST_ADMIN_USER"), Env("TABULANT_TEST_ADMIN_PASSWORD"), "127.0.0.1", Port()};
}

TestLogin Limited()
{
    return {Env("TABULANT_TEST_LIMITED_USER"), Env("TABULANT_TEST_LIMITED_PASSWORD"), "127.0.0.1",
            Port()};
}

std::string Socket() { return Env("TABULANT_TEST_SOCKET"); }

std::string UniqueName(const std::string& prefix)
{
    // The process id keeps concurrent test processes apart; within one process the same prefix
    // gives the same name again.
    return prefix + "_" + std::to_string(getpid());
}

void Admin(const std::string& sql)
{
    MYSQL* mysql = ConnectAdmin();
    if (!mysql)
        return;
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0) {
        ADD_FAILURE() << "admin sql failed: " << mysql_error(mysql) << "\n" << sql;
    } else {
        // With several statements in one string, each result has to be fetched before the next can
        // be read. DROP followed by CREATE takes two passes.
        do {
            if (MYSQL_RES* result = mysql_store_result(mysql))
                mysql_free_result(result);
        } while (mysql_next_result(mysql) == 0);
        // The loop ends both when no result is left and when a later statement fails; the error
        // number tells the two apart.
        if (mysql_errno(mysql))
            ADD_FAILURE() << "admin sql failed: " << mysql_error(mysql) << "\n" << sql;
    }
    mysql_close(mysql);
}

std::vector<std::string> AdminRows(const std::string& sql)
{
    std::vector<std::string> rows;
    MYSQL* mysql = ConnectAdmin();
    if (!mysql)
        return rows;
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0) {
        ADD_FAILURE() << "admin query failed: " << mysql_error(mysql) << "\n" << sql;
    } else if (MYSQL_RES* result = mysql_store_result(mysql)) {
        const unsigned fields = mysql_num_fields(result);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            // The lengths keep values with zero bytes inside whole.
            unsigned long* lengths = mysql_fetch_lengths(result);
            std::string text;
            for (unsigned i = 0; i < fields; ++i) {
                if (i)
                    text += '\t';
                // Columns are joined by tabs and NULL becomes the word null, so a row of 1 and
                // NULL reads 1, tab, null.
                text += row[i] ? std::string(row[i], lengths[i]) : std::string("null");
            }
            rows.push_back(text);
        }
        mysql_free_result(result);
    }
    mysql_close(mysql);
    return rows;
}

std::string FreshDatabase(const std::string& name)
{
    Admin("DROP DATABASE IF EXISTS `" + name + "`; CREATE DATABASE `" + name + "`");
    return name;
}

void DropDatabase(const std::string& name) { Admin("DROP DATABASE IF EXISTS `" + name + "`"); }

} // namespace test_server
