/*
 * Reads the test logins from the environment and runs SQL as admin by two routes. Through the C
 * API, each call opens its own connection, runs its text and closes again, so session settings do
 * not carry over to the next call. Through the command-line tools, a shell command writes to a
 * file that is read back and removed. A refused connection or query is recorded as a test failure
 * and the call still returns, while the tools answer with an exit status or an empty string.
 */
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Env(const char* name, const char* fallback = "")
{
    const char* value = std::getenv(name);
    return value ? value : fallback;
}

// Gives 0 when the variable is unset or does not start with a number.
uint16_t Port()
{
    return static_cast<uint16_t>(std::atoi(Env("TABULANT_TEST_PORT", "0").c_str()));
}

// The caller owns the handle and must close it. Null means the failure is already recorded, so
// callers just return. CLIENT_MULTI_STATEMENTS lets one text hold several statements, as
// FreshDatabase sends.
MYSQL* ConnectAdmin()
{
    const TestLogin login = test_server::Admin();
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql_real_connect(mysql, login.host.c_str(), login.user.c_str(), login.password.c_str(),
                            nullptr, login.port, nullptr, CLIENT_MULTI_STATEMENTS)) {
        ADD_FAILURE() << "admin connect: " << mysql_error(mysql)
                      << " (run the tests through scripts/test)";
        // The handle from mysql_init has to be closed even though the connect failed, and only
        // after its error text has been read.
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

// Two calls with the same prefix in one process give the same name: "t" under pid 4711 is "t_4711"
// both times.
std::string UniqueName(const std::string& prefix)
{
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
        // An error in a later statement shows only when its result is reached, so the loop walks
        // through them all. Statements without rows, such as CREATE, give a null result and need
        // no freeing. mysql_next_result returns 0 for another result, -1 at the end and a positive
        // value on error; mysql_errno below tells the last two apart.
        do {
            if (MYSQL_RES* result = mysql_store_result(mysql))
                mysql_free_result(result);
        } while (mysql_next_result(mysql) == 0);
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
            unsigned long* lengths = mysql_fetch_lengths(result);
            std::string text;
            for (unsigned i = 0; i < fields; ++i) {
                if (i)
                    text += '\t';
                // The length keeps zero bytes inside a value. A row of 7, NULL and "a" becomes
                // "7\tnull\ta"; a stored text "null" looks the same as NULL here, which AdminCells
                // keeps apart.
                text += row[i] ? std::string(row[i], lengths[i]) : std::string("null");
            }
            rows.push_back(text);
        }
        mysql_free_result(result);
    }
    mysql_close(mysql);
    return rows;
}

std::vector<Cells> AdminCells(const std::string& sql)
{
    std::vector<Cells> rows;
    MYSQL* mysql = ConnectAdmin();
    if (!mysql)
        return rows;
    // The order matters: SET NAMES also sets character_set_results, so the binary setting must
    // follow it. Statements are then still read as utf8mb4, while results come back unconverted.
    const std::string names = "SET NAMES utf8mb4, character_set_results = binary";
    if (mysql_real_query(mysql, names.data(), names.size()) != 0 ||
        mysql_real_query(mysql, sql.data(), sql.size()) != 0) {
        ADD_FAILURE() << "admin query failed: " << mysql_error(mysql) << "\n" << sql;
    } else if (MYSQL_RES* result = mysql_store_result(mysql)) {
        const unsigned fields = mysql_num_fields(result);
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            unsigned long* lengths = mysql_fetch_lengths(result);
            Cells cells;
            // A NULL cell becomes nullopt and an empty string stays an empty string, so a test can
            // tell them apart.
            for (unsigned i = 0; i < fields; ++i)
                cells.push_back(row[i] ? std::optional<std::string>(std::string(row[i], lengths[i])) : std::nullopt);
            rows.push_back(std::move(cells));
        }
        mysql_free_result(result);
    }
    mysql_close(mysql);
    return rows;
}

namespace {

// A client program's command line as admin; the password goes by the
// environment, not the command line.
std::string ClientCommand(const std::string& program)
{
    const TestLogin login = Admin();
    return "MYSQL_PWD='" + login.password + "' " + program + " --no-defaults -h " + login.host + " -P " +
           std::to_string(login.port) + " -u " + login.user + " ";
}

// Runs the command (through the shell, which forks cleanly under the
// sanitizers), what it wrote to out into *output; its exit status.
int RunCommand(const std::string& command, const std::string& out, std::string* output)
{
    // std::system waits for the shell, so the file is complete when it is read below. The file is
    // removed even when the caller wants no output, and a shell that did not exit normally gives
    // -1.
    const int status = std::system(command.c_str());
    if (output) {
        output->clear();
        if (FILE* f = std::fopen(out.c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                output->append(buffer, n);
            std::fclose(f);
        }
    }
    std::remove(out.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int RunClient(const std::string& database, const std::string& file, const std::string& options,
              std::string* output)
{
    // The output lands beside the input: "a.sql" gives "a.sql.client-out". Standard error is sent
    // after it into the same file.
    const std::string out = file + ".client-out";
    return RunCommand(ClientCommand("mariadb") + "--batch " + options + " '" + database + "' < '" + file + "' > '" +
                          out + "' 2>&1",
                      out, output);
}

std::string DumpDatabase(const std::string& database)
{
    // The pid keeps test processes running side by side from writing to the same file. Standard
    // error is not redirected, so messages do not mix with the dump, and a partial dump is dropped
    // when the exit status is not 0.
    const std::string out = "/tmp/tabulant-dump-" + std::to_string(::getpid()) + "-" + database + ".sql";
    std::string dump;
    return RunCommand(ClientCommand("mariadb-dump") + "'" + database + "' > '" + out + "'", out, &dump) == 0 ? dump
                                                                                                          : "";
}

std::string FreshDatabase(const std::string& name)
{
    // Both statements go in one text over one connection. The name is returned even after a
    // failure, which Admin has already recorded.
    Admin("DROP DATABASE IF EXISTS `" + name + "`; CREATE DATABASE `" + name + "`");
    return name;
}

void DropDatabase(const std::string& name) { Admin("DROP DATABASE IF EXISTS `" + name + "`"); }

} // namespace test_server
