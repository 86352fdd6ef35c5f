// TLS modes, the local socket, the connect timeout and keep-alive, against
// the private servers: one with a certificate made at its start, one
// without TLS.

#include "db/DBSession.h"
#include "tests/support/GreetingListener.h"
#include "tests/support/SilentListener.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// An unset variable gives an empty string, since building a std::string from a null pointer is
// undefined. Callers therefore cannot tell unset from empty.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A temporary directory with a CA that signed nothing the server holds.
class CScratch
{
public:
    CScratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tabulant-tls-XXXXXX").string();
        // mkdtemp fills in the X's within the string's own buffer.
        m_dir = mkdtemp(pattern.data());
    }
    // Removes the directory with everything in it, so the paths from File and OtherCa are valid
    // only while the object lives.
    ~CScratch() { std::filesystem::remove_all(m_dir); }
    std::string File(const std::string& name) const { return m_dir + "/" + name; }
    // Makes a new self-signed certificate, valid for a day, and returns its path. The server's
    // certificate was not signed with its key, so a check against it must fail. The key is written
    // without a passphrase, as nobody could type one during a test.
    std::string OtherCa() const
    {
        const std::string ca = File("other-ca.pem");
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
            "-subj /CN=other -keyout " + File("other-ca.key") + " -out " + ca + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return ca;
    }
    void Write(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file when Write returns.
        std::ofstream(File(name)) << text;
    }

private:
    std::string m_dir;
};

// One connection attempt and its expected end. `ca` chooses the CA file, `plainServer` the server
// without TLS, and `encrypted` is looked at only when `error` is empty.
struct TlsCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    ETlsMode mode;
    enum ECa { NoCa, RightCa, OtherCa } ca;
    const char* host;
    bool plainServer;
    // Empty: connects; encrypted tells whether with a cipher.
    std::string error;
    bool encrypted;
};

// googletest finds this by the argument's type and prints the case by name; without it the failure
// message would show the struct's raw bytes.
void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

class TlsModes : public ::testing::TestWithParam<TlsCase>
{
};

// Turns the case into connect options, picks the server by port and connects. An expected error
// must match word for word and leave the session unconnected; otherwise the session must report a
// cipher and a TLS version exactly when the case expects encryption.
TEST_P(TlsModes, ConnectAsTheModeSays)
{
    const TlsCase& c = GetParam();
    ASSERT_FALSE(Env("TABULANT_TEST_TLS_CA").empty()) << "run through scripts/test";
    // Declared before the session and alive to the end of the test, so the CA file still exists
    // when Connect reads it.
    CScratch scratch;
    const TestLogin admin = test_server::Admin();
    SConnectOptions options;
    options.tlsMode = c.mode;
    // NoCa matches neither branch and leaves caFile as the options set it by default.
    if (c.ca == TlsCase::RightCa)
        options.caFile = Env("TABULANT_TEST_TLS_CA");
    else if (c.ca == TlsCase::OtherCa)
        options.caFile = scratch.OtherCa();
    // Both servers take the same admin login; only the port differs.
    const uint16_t port = c.plainServer
                              ? static_cast<uint16_t>(std::atoi(Env("TABULANT_TEST_PLAIN_PORT").c_str()))
                              : admin.port;
    CDBSession session;
    const bool connected = session.Connect(admin.user, admin.password, "", c.host, port, options);
    if (!c.error.empty()) {
        EXPECT_FALSE(connected);
        EXPECT_FALSE(session.IsConnected());
        EXPECT_EQ(session.GetErrorText(), c.error);
        return;
    }
    ASSERT_TRUE(connected) << session.GetErrorText();
    EXPECT_EQ(!session.GetTlsCipher().empty(), c.encrypted) << session.GetTlsCipher();
    EXPECT_EQ(!session.GetTlsVersion().empty(), c.encrypted);
    if (c.encrypted) {
        // The server sees the same cipher.
        ASSERT_TRUE(session.Query("SHOW SESSION STATUS LIKE 'Ssl_cipher'") && session.StoreResult());
        std::string cipher;
        // The status row holds the variable's name in column 0 and its value in column 1.
        session.GetCellText(1, cipher);
        EXPECT_EQ(cipher, session.GetTlsCipher());
    }
}

// The expected message for a server without TLS, with the mode as it is shown to the user, so
// "Verify CA" and not VerifyCa.
std::string NoTls(const char* mode)
{
    return std::string("The server does not offer TLS, which the TLS choice \"") + mode +
           "\" requires: the login was not sent";
}

// The values are name, mode, CA, host, whether the server is the one without TLS, expected error,
// and encryption. The lambda at the end names each test after its case instead of its index, so
// one can be selected by name.
INSTANTIATE_TEST_SUITE_P(Cases, TlsModes, ::testing::Values(
    TlsCase{"PreferEncrypts", ETlsMode::Prefer, TlsCase::NoCa, "127.0.0.1", false, "", true},
    TlsCase{"RequireEncrypts", ETlsMode::Require, TlsCase::NoCa, "127.0.0.1", false, "", true},
    // Require was not asked to check the certificate: a CA that did not sign it does not matter.
    TlsCase{"RequireIgnoresTheCa", ETlsMode::Require, TlsCase::OtherCa, "127.0.0.1", false, "", true},
    TlsCase{"VerifyWithTheRightCa", ETlsMode::Verify, TlsCase::RightCa, "127.0.0.1", false, "", true},
    TlsCase{"VerifyWithAnotherCa", ETlsMode::Verify, TlsCase::OtherCa, "127.0.0.1", false,
            "TLS/SSL error: self-signed certificate in certificate chain", false},
    // Without a CA file the system store is used, which does not hold the test CA.
    TlsCase{"VerifyAgainstTheSystemStore", ETlsMode::Verify, TlsCase::NoCa, "127.0.0.1", false,
            "TLS/SSL error: self-signed certificate in certificate chain", false},
    // The server also listens on 127.0.0.2, which its certificate does not name.
    TlsCase{"VerifyWithAnotherHostName", ETlsMode::Verify, TlsCase::RightCa, "127.0.0.2", false,
            "TLS/SSL error: Validation of SSL server certificate failed", false},
    // Verify CA checks the chain and not the name.
    TlsCase{"VerifyCaWithAnotherHostName", ETlsMode::VerifyCa, TlsCase::RightCa, "127.0.0.2", false, "", true},
    TlsCase{"VerifyCaWithAnotherCa", ETlsMode::VerifyCa, TlsCase::OtherCa, "127.0.0.1", false,
            "TLS/SSL error: self-signed certificate in certificate chain", false},
    TlsCase{"VerifyCaNeedsACaFile", ETlsMode::VerifyCa, TlsCase::NoCa, "127.0.0.1", false,
            "The TLS choice \"Verify CA\" needs a CA file to check the server's certificate against", false},
    TlsCase{"OffStaysInTheClear", ETlsMode::Off, TlsCase::NoCa, "127.0.0.1", false, "", false},
    TlsCase{"PreferWithoutServerTls", ETlsMode::Prefer, TlsCase::NoCa, "127.0.0.1", true, "", false},
    TlsCase{"RequireWithoutServerTls", ETlsMode::Require, TlsCase::NoCa, "127.0.0.1", true,
            NoTls("Require"), false},
    TlsCase{"VerifyWithoutServerTls", ETlsMode::Verify, TlsCase::RightCa, "127.0.0.1", true,
            NoTls("Verify"), false},
    TlsCase{"VerifyCaWithoutServerTls", ETlsMode::VerifyCa, TlsCase::RightCa, "127.0.0.1", true,
            NoTls("Verify CA"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// A server (or a man in the middle) whose greeting offers no TLS: Require
// and Verify answer nothing, not even the user's name; Prefer and Off log in
// in the clear, which shows the listener sees a login when one is sent.
TEST(TlsBeforeLogin, RequireAndVerifySendNothingToAServerWithoutTls)
{
    const struct
    {
        ETlsMode mode;
        bool loginSent;
    } cases[] = {
        {ETlsMode::Prefer, true},
        {ETlsMode::Off, true},
        {ETlsMode::Require, false},
        {ETlsMode::Verify, false},
        {ETlsMode::VerifyCa, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TlsModeName(c.mode));
        // A new listener for each mode, so that bytes received for one case cannot count for the
        // next.
        CGreetingListener listener(CGreetingListener::PlainGreeting());
        ASSERT_NE(listener.Port(), 0);
        CDBSession session;
        SConnectOptions options;
        options.tlsMode = c.mode;
        // Verify CA without a CA file is refused for that reason alone, so the file is given to
        // let the attempt get as far as the greeting.
        if (c.mode == ETlsMode::VerifyCa)
            options.caFile = Env("TABULANT_TEST_TLS_CA");
        options.connectTimeout = 5;
        // Connect fails in every mode, since even a login that is sent does not complete here.
        // What tells the modes apart is the bytes the listener got.
        EXPECT_FALSE(session.Connect("tabulant_probe", "secret", "shop", "127.0.0.1", listener.Port(), options));
        const std::string& received = listener.Received();
        EXPECT_EQ(received.find("tabulant_probe") != std::string::npos, c.loginSent) << received.size();
        if (!c.loginSent) {
            // Stricter than the search for the name: not a single byte may have been sent.
            EXPECT_EQ(received, "");
            EXPECT_EQ(session.GetErrorText(), NoTls(TlsModeName(c.mode)));
        }
    }
}

// A server that refuses at once (too many connections) sends its error
// instead of a greeting. Without a TLS requirement that error is the
// message; Require and Verify keep the library's word that it came before
// TLS and cannot be trusted.
TEST(TlsBeforeLogin, AnErrorInsteadOfAGreetingIsTheServers)
{
    // The library puts the server's number 1040 and its text inside its own message, so the
    // session then reports the client error 2002 and not 1040.
    const std::string unverified = "Received error packet before completion of TLS handshake. The "
                                   "authenticity of the following error cannot be verified: 1040 - "
                                   "Too many connections";
    const struct
    {
        ETlsMode mode;
        unsigned number;
        std::string text;
    } cases[] = {
        {ETlsMode::Prefer, 1040, "Too many connections"},
        {ETlsMode::Off, 1040, "Too many connections"},
        {ETlsMode::Require, 2002, unverified},
        {ETlsMode::Verify, 2002, unverified},
        {ETlsMode::VerifyCa, 2002, unverified},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TlsModeName(c.mode));
        CGreetingListener listener(CGreetingListener::ErrorPacket(1040, "Too many connections"));
        ASSERT_NE(listener.Port(), 0);
        CDBSession session;
        SConnectOptions options;
        options.tlsMode = c.mode;
        if (c.mode == ETlsMode::VerifyCa)
            options.caFile = Env("TABULANT_TEST_TLS_CA");
        EXPECT_FALSE(session.Connect("u", "p", "", "127.0.0.1", listener.Port(), options));
        EXPECT_EQ(session.GetErrorText(), c.text);
        EXPECT_EQ(session.GetLastErrorNumber(), c.number);
        // The error takes the place of the greeting, so in every mode the client has nothing to
        // answer.
        EXPECT_EQ(listener.Received(), "");
    }
}

TEST(TlsCaFile, AMissingOrWrongFileStopsBeforeAnyAttempt)
{
    // Holds a text file without a certificate and a directory, one for each way an existing path
    // can be wrong; missing.pem is never created.
    CScratch scratch;
    scratch.Write("notes.txt", "not a certificate\n");
    std::filesystem::create_directory(scratch.File("dir"));
    const struct
    {
        std::string path;
        std::string error;
    } cases[] = {
        {scratch.File("missing.pem"),
         "The CA file \"" + scratch.File("missing.pem") + "\" cannot be opened: No such file or directory"},
        {scratch.File("notes.txt"), "The CA file \"" + scratch.File("notes.txt") + "\" holds no certificate"},
        {scratch.File("dir"), "The CA file \"" + scratch.File("dir") + "\" is not a regular file"},
    };
    for (const auto& c : cases) {
        CDBSession session;
        SConnectOptions options;
        options.tlsMode = ETlsMode::Verify;
        options.caFile = c.path;
        // An attempt would end with the resolver's "Unknown server host".
        EXPECT_FALSE(session.Connect("u", "p", "", "no..such..host", 3306, options));
        EXPECT_EQ(session.GetErrorText(), c.error);
        // The check on its own gives the same text as Connect, so a caller can show the fault
        // before connecting.
        EXPECT_EQ(CheckCaFile(c.path), c.error);
    }
    // An empty string means that the file is usable.
    EXPECT_EQ(CheckCaFile(Env("TABULANT_TEST_TLS_CA")), "");
}

TEST(TlsModeNames, OursAndTheCommandLineClients)
{
    // Case does not matter, and "Verify CA" is taken with a space or an underscore but not with a
    // hyphen. Nothing is trimmed, so "Prefer " with its trailing space is refused, as is the empty
    // text. VERIFY_IDENTITY maps to Verify, the mode that also checks the host name.
    const struct
    {
        const char* text;
        std::optional<ETlsMode> mode;
    } cases[] = {
        {"Prefer", ETlsMode::Prefer},   {"preferred", ETlsMode::Prefer},
        {"Require", ETlsMode::Require}, {"REQUIRED", ETlsMode::Require},
        {"verify", ETlsMode::Verify},   {"VERIFY_IDENTITY", ETlsMode::Verify},
        {"Off", ETlsMode::Off},         {"DISABLED", ETlsMode::Off},
        {"VERIFY_CA", ETlsMode::VerifyCa}, {"verify ca", ETlsMode::VerifyCa},
        {"VERIFY-CA", std::nullopt},    {"", std::nullopt},
        {"Prefer ", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TlsModeFromText(c.text), c.mode) << c.text;
    // Every mode's own name must read back as that mode, or a choice stored by its name would be
    // lost.
    for (ETlsMode mode : {ETlsMode::Prefer, ETlsMode::Require, ETlsMode::Verify, ETlsMode::VerifyCa, ETlsMode::Off})
        EXPECT_EQ(TlsModeFromText(TlsModeName(mode)), mode);
}

TEST(LocalSocket, TheSocketOptionReachesTheServer)
{
    const TestLogin admin = test_server::Admin();
    // An empty host and "localhost" must both lead to the socket; the port is 0 in either case.
    for (const char* host : {"", "localhost"}) {
        CDBSession session;
        SConnectOptions options;
        options.socket = test_server::Socket();
        ASSERT_TRUE(session.Connect(admin.user, admin.password, "", host, 0, options))
            << session.GetErrorText();
        ASSERT_TRUE(session.Query("SELECT CURRENT_USER(), @@socket") && session.StoreResult());
        std::string user, socket;
        session.GetCellText(0, user);
        session.GetCellText(1, socket);
        // The account matched is the one at localhost, and the path the server reports for its
        // socket is the one asked for.
        EXPECT_EQ(user, admin.user + "@localhost");
        EXPECT_EQ(socket, test_server::Socket());
    }
    CDBSession session;
    SConnectOptions options;
    options.socket = "/nonexistent/tabulant.sock";
    EXPECT_FALSE(session.Connect(admin.user, admin.password, "", "localhost", 0, options));
    // The path in the message proves that the option was used and that no default socket was tried
    // in its place.
    EXPECT_NE(session.GetErrorText().find("/nonexistent/tabulant.sock"), std::string::npos)
        << session.GetErrorText();
}

TEST(ConnectTimeout, ASilentServerFailsWithinTheTimeout)
{
    // The TCP connection itself succeeds, so the timeout has to cover the wait for the server's
    // greeting as well. That is why the message speaks of the handshake and the number is 2013, a
    // lost connection.
    CSilentListener listener;
    ASSERT_NE(listener.Port(), 0);
    CDBSession session;
    SConnectOptions options;
    options.connectTimeout = 1;
    // A steady clock, so that a change of the system time during the wait cannot distort the
    // result.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(session.Connect("u", "p", "", "127.0.0.1", listener.Port(), options));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(session.GetLastErrorNumber(), 2013u) << session.GetErrorText();
    EXPECT_NE(session.GetErrorText().find("handshake"), std::string::npos) << session.GetErrorText();
    // Without a timeout the library waits for as long as the server is silent.
    EXPECT_LT(waited, std::chrono::seconds(5));
}

// Keep-alive settings of this process's TCP sockets connected to the port.
std::vector<int> KeepAliveIdleTimes(uint16_t port)
{
    // Walks the process's open descriptors and keeps those whose peer is the given IPv4 port. Each
    // entry is the idle time in seconds, or 0 where keep-alive is off.
    std::vector<int> idle;
    DIR* dir = opendir("/proc/self/fd");
    while (dirent* entry = readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in peer{};
        // Set anew on each pass because getpeername overwrites it with the size of the address it
        // found.
        socklen_t size = sizeof peer;
        // atoi turns "." and ".." into 0, which the test for the standard descriptors drops.
        // getpeername fails on files, on unconnected sockets and on the descriptor of this
        // directory listing.
        if (fd <= 2 || getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 ||
            peer.sin_family != AF_INET || ntohs(peer.sin_port) != port)
            continue;
        int on = 0, seconds = 0;
        socklen_t length = sizeof on;
        getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, &length);
        length = sizeof seconds;
        getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &seconds, &length);
        // The idle time can be read even when keep-alive is off, so it counts only together with
        // the switch.
        idle.push_back(on ? seconds : 0);
    }
    closedir(dir);
    return idle;
}

TEST(KeepAlive, EveryTcpConnectionProbesAnIdlePeer)
{
    const TestLogin admin = test_server::Admin();
    // No connection to the port may be open beforehand, or the lists below would hold sockets of
    // other tests.
    EXPECT_TRUE(KeepAliveIdleTimes(admin.port).empty());
    for (ETlsMode mode : {ETlsMode::Off, ETlsMode::Prefer}) {
        // The session is destroyed at the end of each pass, so the next one finds only its own
        // socket.
        CDBSession session;
        SConnectOptions options;
        options.tlsMode = mode;
        ASSERT_TRUE(session.Connect(admin.user, admin.password, "", admin.host, admin.port, options));
        // The system's default would be 7200 s.
        EXPECT_EQ(KeepAliveIdleTimes(admin.port), std::vector<int>{60});
    }
}

} // namespace
