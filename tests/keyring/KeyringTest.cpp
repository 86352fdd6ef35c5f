// The sealing key in a real keyring: gnome-keyring-daemon on a private
// session bus.

#include "config/Keyring.h"
#include "config/PasswordProtector.h"
#include "tests/keyring/KeySource.h"
#include "tests/keyring/PrivateDesktop.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

namespace {

class KeyringTest : public ::testing::Test
{
protected:
    // Only one test reaches a keyring: libsecret keeps its connection to the
    // service for the whole process.
    void StartBus() { ASSERT_TRUE(m_desktop.StartBus()) << "no session bus"; }
    void StartKeyring() { ASSERT_TRUE(m_desktop.StartKeyring(true)) << "no keyring"; }

    CPrivateDesktop m_desktop;
    const CPrivateHome& m_home = m_desktop.Home();
};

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
