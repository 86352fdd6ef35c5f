// The connect timeout bounds the whole attempt, and a cancel from another
// thread ends it at once: against a frozen server (SIGSTOP) and through a
// slow link (a proxy holding every packet), over TCP, TLS and the socket.

#include "db/ConnectCancel.h"
#include "db/DBSession.h"
#include "tests/support/DelayingProxy.h"
#include "tests/support/FrozenServer.h"
#include "tests/support/TestServer.h"
#include "tests/support/TimeLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <pwd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Against the suite's frozen server.
class FrozenServer : public TFrozenServer<>
{
protected:
    static CConnectParams Tcp(ETlsMode mode, unsigned timeout)
    {
        CConnectParams params{"frozen", "frozen-pw", "", "127.0.0.1", s_port, {}, 0};
        params.options.tlsMode = mode;
        params.options.connectTimeout = timeout;
        return params;
    }
    static CConnectParams LocalSocket(unsigned timeout)
    {
        CConnectParams params{getpwuid(getuid())->pw_name, "", "", "localhost", 0, {}, 0};
        params.options.socket = s_server->Socket();
        params.options.connectTimeout = timeout;
        return params;
    }

};

TEST_F(FrozenServer, IsGivenUpWithinTheLimitEveryTime)
{
    // The tries run side by side, so that thirty take the time of one; the
    // listen queue holds them all, as it does when a user tries again and again.
    struct SWay
    {
        const char* name;
        CConnectParams params;
        int tries;
    };
    const SWay ways[] = {
        {"TCP, TLS preferred", Tcp(ETlsMode::Prefer, 1), 20},
        {"TCP, TLS off", Tcp(ETlsMode::Off, 1), 5},
        {"local socket", LocalSocket(1), 5},
    };
    struct STry
    {
        const SWay* way;
        bool connected = true;
        long long waited = 0;
        std::string error;
    };
    std::vector<STry> tries;
    for (const SWay& way : ways)
        for (int i = 0; i < way.tries; ++i)
            tries.push_back({&way, true, 0, {}});
    std::vector<std::thread> threads;
    for (STry& attempt : tries)
        threads.emplace_back([&attempt] {
            CDBSession session;
            const auto start = Clock::now();
            attempt.connected = session.Connect(attempt.way->params) || session.IsConnected();
            attempt.waited = MsSince(start);
            attempt.error = session.GetErrorText();
        });
    for (std::thread& thread : threads)
        thread.join();

    for (const SWay& way : ways) {
        int withinLimit = 0;
        for (const STry& attempt : tries) {
            if (attempt.way != &way)
                continue;
            EXPECT_FALSE(attempt.connected) << way.name;
            EXPECT_GE(attempt.waited, 900) << way.name << ": " << attempt.error;
            if (attempt.waited <= 1000 + TimeLimitMs(500))
                ++withinLimit;
            EXPECT_EQ(attempt.error.rfind("The server did not answer within 1 second", 0), 0u)
                << way.name << ": " << attempt.error;
        }
        EXPECT_EQ(withinLimit, way.tries) << way.name;
    }
}

TEST_F(FrozenServer, ACancelEndsTheConnectAtOnceAndHoldsUntilReset)
{
    for (const CConnectParams& params : {Tcp(ETlsMode::Prefer, 10), LocalSocket(10)}) {
        CDBSession session;
        CConnectCancel cancel;
        std::thread canceller([&] {
            std::this_thread::sleep_for(300ms);
            cancel.Cancel();
        });
        const auto start = Clock::now();
        EXPECT_FALSE(session.Connect(params, &cancel));
        canceller.join();
        EXPECT_LT(MsSince(start), 300 + TimeLimitMs(200));
        EXPECT_EQ(session.GetErrorText(), "Cancelled while connecting");

        // Still cancelled: the next attempt does not start.
        const auto again = Clock::now();
        EXPECT_FALSE(session.Connect(params, &cancel));
        EXPECT_LT(MsSince(again), 50);
        EXPECT_EQ(session.GetErrorText(), "Cancelled while connecting");
    }
    // Reset, against the thawed server, it connects.
    s_server->Thaw();
    CDBSession session;
    CConnectCancel cancel;
    cancel.Cancel();
    cancel.Reset();
    EXPECT_TRUE(session.Connect(Tcp(ETlsMode::Prefer, 10), &cancel)) << session.GetErrorText();
}

TEST_F(FrozenServer, APingIsBoundedAndCancelledLikeAConnect)
{
    s_server->Thaw();
    for (const bool cancelIt : {false, true}) {
        CDBSession session;
        ASSERT_TRUE(session.Connect(Tcp(ETlsMode::Prefer, cancelIt ? 10 : 1))) << session.GetErrorText();
        ASSERT_TRUE(session.Ping());
        s_server->Freeze();
        CConnectCancel cancel;
        std::thread canceller([&] {
            if (!cancelIt)
                return;
            std::this_thread::sleep_for(300ms);
            cancel.Cancel();
        });
        const auto start = Clock::now();
        EXPECT_FALSE(session.Ping(&cancel));
        canceller.join();
        const long long waited = MsSince(start);
        EXPECT_LT(waited, (cancelIt ? 300 : 1000) + TimeLimitMs(cancelIt ? 200 : 500));
        EXPECT_EQ(session.GetErrorText().rfind(cancelIt ? "Cancelled while connecting"
                                                        : "The server did not answer within 1 second",
                                               0),
                  0u)
            << session.GetErrorText();
        // Closed, and not taken for a broken link to make again at once.
        EXPECT_FALSE(session.IsConnected());
        EXPECT_FALSE(session.WasLost());
        s_server->Thaw();
    }
}

// Through a link that holds each packet 400 ms: the greeting comes in time,
// the rest of the handshake does not. Over TLS the handshake's reads do not
// wait through the library's hook: only shutting the socket down ends them.
TEST(SlowLink, TheLimitBoundsTheHandshakeAfterTheGreetingAndASlowLinkInTimeStillConnects)
{
    const TestLogin admin = test_server::Admin();
    CDelayingProxy proxy(admin.port, 400ms);
    ASSERT_NE(proxy.Port(), 0);
    for (const ETlsMode mode : {ETlsMode::Off, ETlsMode::Require}) {
        CConnectParams params{admin.user, admin.password, "", "127.0.0.1", proxy.Port(), {}, 0};
        params.options.tlsMode = mode;
        params.options.connectTimeout = 1;
        CDBSession session;
        auto start = Clock::now();
        EXPECT_FALSE(session.Connect(params)) << TlsModeName(mode);
        EXPECT_LT(MsSince(start), 1000 + TimeLimitMs(500)) << TlsModeName(mode);
        EXPECT_EQ(session.GetErrorText().rfind("The server did not answer within 1 second", 0), 0u)
            << session.GetErrorText();

        // A cancel in the middle of the handshake.
        params.options.connectTimeout = 10;
        CConnectCancel cancel;
        std::thread canceller([&] {
            std::this_thread::sleep_for(1000ms);
            cancel.Cancel();
        });
        start = Clock::now();
        EXPECT_FALSE(session.Connect(params, &cancel));
        canceller.join();
        EXPECT_LT(MsSince(start), 1000 + TimeLimitMs(200)) << TlsModeName(mode);
        EXPECT_EQ(session.GetErrorText(), "Cancelled while connecting");

        // Given the time, the slow link connects and works.
        ASSERT_TRUE(session.Connect(params)) << TlsModeName(mode) << ": " << session.GetErrorText();
        EXPECT_EQ(session.GetTlsCipher().empty(), mode == ETlsMode::Off);
        EXPECT_TRUE(session.Query("SELECT 1") && session.StoreResult());
    }
}

} // namespace
