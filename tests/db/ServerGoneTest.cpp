#include "db/DBSession.h"
#include "db/ScriptRunner.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// A private server of this test alone: the shared test server keeps running
// for the tests beside it.
class OwnServer
{
public:
    OwnServer() : m_datadir(std::string(TABULANT_TEST_WORK_DIR) + "/server-gone-db") {}
    ~OwnServer() { Stop(); }

    // Starts the server (a fresh datadir the first time); returns its port, 0 on failure.
    uint16_t Start(bool fresh)
    {
        const std::string command = std::string(TABULANT_SOURCE_DIR) + "/scripts/mariadb-private start " +
                                    m_datadir + (fresh ? " --fresh" : "");
        FILE* output = popen(command.c_str(), "r");
        if (!output)
            return 0;
        uint16_t port = 0;
        char line[512];
        while (std::fgets(line, sizeof line, output)) {
            std::string text(line);
            text.erase(text.find_last_not_of("\r\n") + 1);
            if (text.rfind("MDB_PORT=", 0) == 0)
                port = static_cast<uint16_t>(std::atoi(text.c_str() + 9));
            else if (text.rfind("MDB_SOCKET=", 0) == 0)
                m_socket = text.substr(11);
        }
        return pclose(output) == 0 ? port : 0;
    }

    void Stop()
    {
        const std::string command = std::string(TABULANT_SOURCE_DIR) + "/scripts/mariadb-private stop " + m_datadir;
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Creates a login over TCP through the server's socket as the operating-system user.
    bool AddTcpLogin(const std::string& user, const std::string& password)
    {
        MYSQL* mysql = mysql_init(nullptr);
        const std::string sql = "CREATE USER '" + user + "'@'127.0.0.1' IDENTIFIED BY '" + password + "'";
        const bool ok = mysql_real_connect(mysql, "localhost", getpwuid(getuid())->pw_name, nullptr, nullptr,
                                           0, m_socket.c_str(), 0) &&
                        mysql_real_query(mysql, sql.data(), sql.size()) == 0;
        if (!ok)
            ADD_FAILURE() << mysql_error(mysql);
        mysql_close(mysql);
        return ok;
    }

private:
    std::string m_datadir;
    std::string m_socket;
};

TEST(ServerGone, NextStatementFailsAndALaterConnectWorks)
{
    OwnServer server;
    const uint16_t port = server.Start(true);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(server.AddTcpLogin("gone", "gone-pw"));

    CDBSession session;
    ASSERT_TRUE(session.Connect("gone", "gone-pw", "", "127.0.0.1", port)) << session.GetErrorText();
    std::string status;
    CQueryResult result;
    CScriptRunner runner(session);
    ASSERT_TRUE(runner.ExecuteScript("SELECT 1;", status, result)) << status;

    server.Stop();
    status.clear();
    EXPECT_FALSE(runner.ExecuteScript("SELECT 2;", status, result));
    EXPECT_EQ(status.rfind("MySql query error: ", 0), 0u) << status;
    EXPECT_TRUE(status == "MySql query error: Server has gone away" ||
                status == "MySql query error: Lost connection to server during query")
        << status;
    EXPECT_TRUE(result.rows.empty());

    // Reconnecting while it is down fails; once it is back it works.
    session.Close();
    EXPECT_FALSE(session.Connect("gone", "gone-pw", "", "127.0.0.1", port));
    EXPECT_EQ(session.GetErrorText().rfind("Can't connect to server on '127.0.0.1' (", 0), 0u)
        << session.GetErrorText();
    const uint16_t newPort = server.Start(false);
    ASSERT_NE(newPort, 0);
    ASSERT_TRUE(session.Connect("gone", "gone-pw", "", "127.0.0.1", newPort)) << session.GetErrorText();
    status.clear();
    EXPECT_TRUE(runner.ExecuteScript("SELECT 3;", status, result)) << status;
    EXPECT_EQ(RowText(result.rows.at(0)), "3\t");
}

} // namespace
