// The sealing key in a real keyring: gnome-keyring-daemon on a private
// session bus, both started here and stopped at the end.

#include "config/Keyring.h"
#include "config/PasswordProtector.h"
#include "tests/config/TempHome.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

pid_t Spawn(const std::vector<std::string>& command, int stdinFd = -1)
{
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// Whether the bus has an owner for the name; asked with dbus-send.
bool NameHasOwner(const std::string& name)
{
    const std::string command = "dbus-send --session --print-reply --dest=org.freedesktop.DBus "
                                "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:" +
                                name + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    std::string reply;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        reply += buffer;
    pclose(pipe);
    return reply.find("boolean true") != std::string::npos;
}

// Polls a condition until it holds or the deadline passes.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class KeyringTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Stop(m_keyring);
        Stop(m_bus);
        // Only one test reaches a keyring: libsecret keeps its connection to the
        // service for the whole process.
    }

    // A session bus of our own, without any service it could start.
    void StartBus()
    {
        const std::string socket = m_home.Dir().File("runtime/bus");
        m_home.Dir().Write("bus.conf",
                           "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig><type>session</type><listen>unix:path=" + socket +
                               "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                               "<allow own=\"*\"/></policy></busconfig>\n");
        m_home.Dir().Write("runtime/.keep", "");
        chmod(m_home.Dir().File("runtime").c_str(), 0700);
        m_home.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket);
        m_bus = Spawn({"dbus-daemon", "--nofork", "--config-file=" + m_home.Dir().File("bus.conf")});
        ASSERT_TRUE(WaitFor([] { return NameHasOwner("org.freedesktop.DBus"); })) << "no session bus";
    }

    // gnome-keyring-daemon with its login keyring created and unlocked.
    void StartKeyring()
    {
        int password[2];
        ASSERT_EQ(pipe2(password, O_CLOEXEC), 0);
        m_keyring = Spawn({"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"},
                          password[0]);
        close(password[0]);
        ASSERT_EQ(write(password[1], "test-keyring\n", 13), 13);
        close(password[1]);
        ASSERT_TRUE(WaitFor([] { return NameHasOwner("org.freedesktop.secrets"); })) << "no keyring";
    }

    CPrivateHome m_home;
    pid_t m_bus = -1;
    pid_t m_keyring = -1;
};

unsigned char KeySource(const std::string& stored)
{
    // The second byte is the fifth to eighth bits of the second Base64 letter
    // and the upper bits of the third: decode just the first four letters.
    static const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto value = [&](size_t i) { return static_cast<unsigned>(letters.find(stored[i])); };
    const unsigned bits = value(0) << 18 | value(1) << 12 | value(2) << 6 | value(3);
    return static_cast<unsigned char>(bits >> 8);
}

TEST_F(KeyringTest, WithoutASessionBusTheKeyFileServes)
{
    EXPECT_FALSE(CKeyring::SessionBusPresent());
    std::string text;
    EXPECT_EQ(CKeyring::Lookup(text), CKeyring::ELookup::Unavailable);
    const CPasswordProtector protector;
    const auto stored = protector.Protect("pw");
    ASSERT_TRUE(stored);
    EXPECT_EQ(KeySource(*stored), 1);
    EXPECT_EQ(ModeOf(m_home.KeyPath()), 0600);
    EXPECT_EQ(protector.Unprotect(*stored), "pw");
}

TEST_F(KeyringTest, ABusWithoutAKeyringFallsBackToTheKeyFile)
{
    StartBus();
    EXPECT_TRUE(CKeyring::SessionBusPresent());
    const auto stored = CPasswordProtector().Protect("pw");
    ASSERT_TRUE(stored);
    EXPECT_EQ(KeySource(*stored), 1);
    EXPECT_EQ(ModeOf(m_home.KeyPath()), 0600);
}

// Removes the key from the keyring, as a user might with a keyring manager.
void ClearKeyring()
{
    static const SecretSchema schema = {
        "org.tabulant.LoginKey", SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    GError* error = nullptr;
    EXPECT_TRUE(secret_password_clear_sync(&schema, nullptr, &error, "purpose", "login-key", nullptr));
    EXPECT_EQ(error, nullptr);
    if (error)
        g_error_free(error);
}

TEST_F(KeyringTest, TheKeyLivesInTheKeyringAndAFileKeyMovesThereOnce)
{
    // Sealed before the keyring appears: under the key file.
    const auto early = CPasswordProtector(std::string(), CPasswordProtector::EKeyring::Never).Protect("early-pw");
    ASSERT_TRUE(early);
    EXPECT_EQ(KeySource(*early), 1);
    const std::string fileKey = m_home.Dir().Read("data-home/tabulant/login.key").value_or("");
    ASSERT_EQ(fileKey.size(), 32u);

    StartBus();
    StartKeyring();
    std::string text;
    ASSERT_EQ(CKeyring::Lookup(text), CKeyring::ELookup::Missing);

    // Opening moves the key into the keyring and removes the file.
    const CPasswordProtector protector;
    EXPECT_EQ(protector.Unprotect(*early), "early-pw");
    EXPECT_EQ(ModeOf(m_home.KeyPath()), -1);
    ASSERT_EQ(CKeyring::Lookup(text), CKeyring::ELookup::Found);
    EXPECT_EQ(text.size(), 44u); // Base64 of 32 bytes
    // The old text still opens, now from the keyring.
    EXPECT_EQ(protector.Unprotect(*early), "early-pw");

    // New texts are sealed under the keyring's key, source byte 2.
    const auto later = protector.Protect("later-pw");
    ASSERT_TRUE(later);
    EXPECT_EQ(KeySource(*later), 2);
    EXPECT_EQ(protector.Unprotect(*later), "later-pw");
    EXPECT_EQ(ModeOf(m_home.KeyPath()), -1) << "no key file comes back";
    // Without the keyring, nothing opens it.
    EXPECT_EQ(CPasswordProtector(std::string(), CPasswordProtector::EKeyring::Never).Unprotect(*later), "");

    // With neither key, a first key is made in the keyring, not in a file.
    ClearKeyring();
    ASSERT_EQ(CKeyring::Lookup(text), CKeyring::ELookup::Missing);
    EXPECT_EQ(protector.Unprotect(*later), "");
    EXPECT_EQ(CKeyring::Lookup(text), CKeyring::ELookup::Missing) << "opening makes no key";
    const auto first = protector.Protect("pw");
    ASSERT_TRUE(first);
    EXPECT_EQ(KeySource(*first), 2);
    EXPECT_EQ(ModeOf(m_home.KeyPath()), -1);
    EXPECT_EQ(protector.Unprotect(*first), "pw");
    // A text under another key is refused, not taken as a password.
    const auto other = CPasswordProtector(m_home.Dir().File("other.key"), CPasswordProtector::EKeyring::Never)
                           .Protect("x");
    EXPECT_EQ(protector.Unprotect(*other), "");
}


} // namespace
