#include "db/DBSession.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// The client library reads its default port and socket from the environment
// at its first use: point both at the private server, so that connecting with
// the defaults can be tested.
const bool g_defaultsAtTestServer = [] {
    if (const char* port = std::getenv("TABULANT_TEST_PORT"))
        setenv("MYSQL_TCP_PORT", port, 1);
    if (const char* socket = std::getenv("TABULANT_TEST_SOCKET"))
        setenv("MYSQL_UNIX_PORT", socket, 1);
    return true;
}();

std::string SessionUser(CDBSession& session)
{
    std::string user;
    if (session.Query("SELECT CURRENT_USER()") && session.StoreResult())
        session.GetCellText(0, user);
    return user;
}

TEST(Connect, PortZeroUsesTheDefaultPortOfTheTypedHost)
{
    const TestLogin admin = test_server::Admin();
    CDBSession session;
    ASSERT_TRUE(session.Connect(admin.user, admin.password, "", "127.0.0.1", 0)) << session.GetErrorText();
    EXPECT_EQ(SessionUser(session), admin.user + "@127.0.0.1");
}

TEST(Connect, EmptyHostReachesTheLocalServer)
{
    // Over the local socket the operating-system user's own account answers.
    const std::string osUser = getpwuid(getuid())->pw_name;
    CDBSession session;
    ASSERT_TRUE(session.Connect(osUser, "", "", "", 0)) << session.GetErrorText();
    EXPECT_EQ(SessionUser(session), osUser + "@localhost");
}

struct BadLogin
{
    const char* name;
    std::string user, password, database, host;
    int port; // -1: the test server's port
    std::string error; // the text's start: the system error number varies
};

void PrintTo(const BadLogin& c, std::ostream* os) { *os << c.name; }

class ConnectFails : public ::testing::TestWithParam<BadLogin>
{
};

TEST_P(ConnectFails, WithTheLibraryText)
{
    const BadLogin& c = GetParam();
    const TestLogin admin = test_server::Admin();
    const uint16_t port = c.port < 0 ? admin.port : static_cast<uint16_t>(c.port);
    CDBSession session;
    EXPECT_FALSE(session.Connect(c.user.empty() ? admin.user : c.user,
                                 c.password.empty() ? admin.password : c.password, c.database, c.host, port));
    EXPECT_EQ(session.GetErrorText().substr(0, c.error.size()), c.error) << session.GetErrorText();
    EXPECT_FALSE(session.IsConnected());
    EXPECT_FALSE(session.Query("SELECT 1"));
    EXPECT_EQ(session.GetErrorText(), "MySql is not initialized");
}

INSTANTIATE_TEST_SUITE_P(Logins, ConnectFails, ::testing::Values(
    BadLogin{"wrong_password", "", "wrong", "", "127.0.0.1", -1,
             "Access denied for user 'tabulant_admin'@'127.0.0.1' (using password: YES)"},
    BadLogin{"unknown_database", "", "", "no_such_database", "127.0.0.1", -1,
             "Unknown database 'no_such_database'"},
    // A name the resolver rejects without asking the network.
    BadLogin{"unknown_host", "", "", "", "no..such..host", -1, "Unknown server host 'no..such..host' (-2)"},
    BadLogin{"typed_host_kept_with_port_zero", "", "", "", "no..such..host", 0,
             "Unknown server host 'no..such..host' (-2)"},
    BadLogin{"nothing_listening", "", "", "", "127.0.0.1", 1, "Can't connect to server on '127.0.0.1' ("}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
