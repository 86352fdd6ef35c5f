/*
 * Runs a private MariaDB server for a test: a script starts and stops it, signals freeze and
 * continue it, and the client library talks to it through its unix socket. Start reads port and
 * socket path from the script's output, so Run and AddTcpLogin need a successful Start first.
 * Freeze and Thaw find the process through the pid file beside the data directory.
 */
#include "tests/support/OwnServer.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Whether every thread of the process is stopped.
bool Stopped(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The state letter follows the name in parentheses, as in "42 (mariadbd) T 1", two places
        // after the bracket. The search runs from the back because a name may itself contain a
        // closing bracket.
        const size_t close = text.rfind(')');
        if (close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'T')
            return false;
    }
    // If the task directory cannot be opened, the loop has no entries and error is set, so the
    // answer is false.
    return !error;
}

} // namespace

COwnServer::COwnServer(std::string datadir) : m_datadir(std::move(datadir)) {}

COwnServer::~COwnServer()
{
    // A process stopped by SIGSTOP cannot act on a request to shut down, so it has to continue
    // first.
    Thaw();
    Stop();
}

uint16_t COwnServer::Start(bool fresh, uint16_t port)
{
    std::string command = std::string(TABULANT_SOURCE_DIR) + "/scripts/mariadb-private start " + m_datadir;
    if (fresh)
        command += " --fresh";
    if (port)
        command += " --port=" + std::to_string(port);
    FILE* output = popen(command.c_str(), "r");
    if (!output)
        return 0;
    uint16_t started = 0;
    char line[512];
    while (std::fgets(line, sizeof line, output)) {
        std::string text(line);
        // For a line of nothing but line ends the search gives npos, and adding 1 wraps to 0,
        // which empties the text.
        text.erase(text.find_last_not_of("\r\n") + 1);
        if (text.rfind("MDB_PORT=", 0) == 0)
            started = static_cast<uint16_t>(std::atoi(text.c_str() + 9));
        else if (text.rfind("MDB_SOCKET=", 0) == 0)
            m_socket = text.substr(11);
    }
    // A port that was printed still counts as a failure when the script exits with an error.
    return pclose(output) == 0 ? started : 0;
}

void COwnServer::Stop()
{
    const std::string command = std::string(TABULANT_SOURCE_DIR) + "/scripts/mariadb-private stop " + m_datadir;
    EXPECT_EQ(std::system(command.c_str()), 0);
}

void COwnServer::Freeze()
{
    pid_t pid = 0;
    std::ifstream(m_datadir + ".run/mariadbd.pid") >> pid;
    // Stays 0 when the file cannot be read, and kill with pid 0 would stop the test's own process
    // group.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    // Set before the wait, so Thaw continues the server even when the deadline below is missed.
    m_frozen = true;
    // The signal takes effect a moment later: until then a thread of the
    // server may still answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Stopped(pid)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the server did not stop";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void COwnServer::Thaw()
{
    if (!m_frozen)
        return;
    pid_t pid = 0;
    std::ifstream(m_datadir + ".run/mariadbd.pid") >> pid;
    if (pid > 0)
        ::kill(pid, SIGCONT);
    m_frozen = false;
}

bool COwnServer::Run(const std::string& sql)
{
    MYSQL* mysql = mysql_init(nullptr);
    // CLIENT_MULTI_STATEMENTS lets one call carry several statements, as AddTcpLogin does with its
    // CREATE USER and GRANT.
    const bool ok = mysql_real_connect(mysql, "localhost", getpwuid(getuid())->pw_name, nullptr, nullptr, 0,
                                       m_socket.c_str(), CLIENT_MULTI_STATEMENTS) &&
                    mysql_real_query(mysql, sql.data(), sql.size()) == 0;
    // The message belongs to the handle and must be read before mysql_close.
    if (!ok)
        ADD_FAILURE() << mysql_error(mysql);
    mysql_close(mysql);
    return ok;
}

bool COwnServer::AddTcpLogin(const std::string& user, const std::string& password)
{
    return Run("CREATE USER '" + user + "'@'127.0.0.1' IDENTIFIED BY '" + password + "'; GRANT ALL ON *.* TO '" +
               user + "'@'127.0.0.1'");
}
