/*
 * Stops a server of its own under an open session, then starts it again, to check that a lost
 * connection is reported as a failed statement and that the same session and runner work after a
 * reconnect.
 */
#include "db/DBSession.h"
#include "db/ScriptRunner.h"
#include "tests/support/OwnServer.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

TEST(ServerGone, NextStatementFailsAndALaterConnectWorks)
{
    COwnServer server(std::string(TABULANT_TEST_WORK_DIR) + "/server-gone-db");
    const uint16_t port = server.Start(true);
    ASSERT_NE(port, 0);
    ASSERT_TRUE(server.AddTcpLogin("gone", "gone-pw"));

    CDBSession session;
    ASSERT_TRUE(session.Connect("gone", "gone-pw", "", "127.0.0.1", port)) << session.GetErrorText();
    std::string status;
    CQueryResult result;
    CScriptRunner runner(session);
    ASSERT_TRUE(runner.ExecuteScript("SELECT 1;", status, result)) << status;

    // The session is not told, so the next statement is the first to notice.
    server.Stop();
    status.clear();
    EXPECT_FALSE(runner.ExecuteScript("SELECT 2;", status, result));
    EXPECT_EQ(status.rfind("MySql query error: ", 0), 0u) << status;
    // Which text comes depends on when the client library notices the loss.
    EXPECT_TRUE(status == "MySql query error: Server has gone away" ||
                status == "MySql query error: Lost connection to server during query")
        << status;
    EXPECT_TRUE(result.rows.empty());

    // Reconnecting while it is down fails; once it is back it works.
    session.Close();
    EXPECT_FALSE(session.Connect("gone", "gone-pw", "", "127.0.0.1", port));
    EXPECT_EQ(session.GetErrorText().rfind("Can't connect to server on '127.0.0.1' (", 0), 0u)
        << session.GetErrorText();
    // The port may differ from the first one, so the new value is used from here on.
    const uint16_t newPort = server.Start(false);
    ASSERT_NE(newPort, 0);
    ASSERT_TRUE(session.Connect("gone", "gone-pw", "", "127.0.0.1", newPort)) << session.GetErrorText();
    status.clear();
    EXPECT_TRUE(runner.ExecuteScript("SELECT 3;", status, result)) << status;
    EXPECT_EQ(RowText(result.rows.at(0)), "3\t");
}

} // namespace
