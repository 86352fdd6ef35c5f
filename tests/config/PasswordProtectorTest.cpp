/*
 * Checks the sealed form in which passwords are stored and the conditions under which the key file
 * may be used. Protect creates the key if there is none and returns base64 text; Unprotect returns
 * the password, the text itself if it is not in the sealed form, or an empty string if it is but
 * cannot be opened. The tests decode that text, change single bytes and encode it again, so they
 * depend on the exact byte layout. A last group damages the key file in different ways and expects
 * both calls to refuse it and leave it as it is.
 */
#include "config/PasswordProtector.h"

#include "tests/config/TempHome.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sodium.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<unsigned char> FromBase64(const std::string& text)
{
    // Decoding never yields more bytes than there are characters, so a buffer of the text's size
    // is enough. With no end pointer given, libsodium fails on unread trailing characters, and the
    // result is then empty.
    std::vector<unsigned char> bytes(text.size());
    size_t size = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return {};
    bytes.resize(size);
    return bytes;
}

std::string ToBase64(const std::vector<unsigned char>& bytes)
{
    // The length from libsodium includes a closing zero byte, which the resize below removes: 3
    // bytes need 5 places and leave 4 characters.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);
    return text;
}

TEST(PasswordProtector, RoundTripInTheStoredForm)
{
    CPrivateHome home;
    // A result of 1 means the library was already initialised, so only a negative one is a
    // failure.
    ASSERT_GE(sodium_init(), 0);
    const CPasswordProtector protector;
    EXPECT_EQ(protector.KeyPath(), home.KeyPath());
    for (const std::string password : {"", "admin-pw", "пароль \xF0\x9F\x98\x80", "tab\there"}) {
        const auto stored = protector.Protect(password);
        ASSERT_TRUE(stored);
        // An empty password would be found at position 0 of any text, so the search makes sense
        // only for longer ones.
        if (password.size() > 2) {
            EXPECT_EQ(stored->find(password), std::string::npos);
        }
        const std::vector<unsigned char> bytes = FromBase64(*stored);
        // The layout is version, key source, key id of 8 bytes, nonce of 24, then the sealed text
        // with its tag of 16. "admin-pw" has 8 bytes and gives 58, and an empty password still
        // gives 50.
        ASSERT_EQ(bytes.size(), 1 + 1 + 8 + 24 + password.size() + 16) << *stored;
        EXPECT_EQ(bytes[0], 1);
        EXPECT_EQ(bytes[1], 1);
        EXPECT_EQ(protector.Unprotect(*stored), password);
        // A fresh nonce every time.
        EXPECT_NE(protector.Protect(password), stored);
    }
    // The key: 32 bytes, readable by its owner alone, in a private directory.
    EXPECT_EQ(ModeOf(home.KeyPath()), 0600);
    EXPECT_EQ(ModeOf(home.Dir().File("data-home/tabulant")), 0700);
    EXPECT_EQ(home.Dir().Read("data-home/tabulant/login.key").value_or("").size(), 32u);
}

TEST(PasswordProtector, KeyIdNamesTheKey)
{
    CPrivateHome home;
    const CPasswordProtector protector;
    const auto first = FromBase64(protector.Protect("a").value());
    const auto second = FromBase64(protector.Protect("b").value());
    ASSERT_EQ(first.size(), second.size());
    // Bytes 2 to 9 are the key id. It must depend on the key alone: equal for two passwords under
    // one key and different under another.
    EXPECT_TRUE(std::equal(first.begin() + 2, first.begin() + 10, second.begin() + 2));
    const CPasswordProtector other(home.Dir().File("other.key"));
    const auto foreign = FromBase64(other.Protect("a").value());
    EXPECT_FALSE(std::equal(first.begin() + 2, first.begin() + 10, foreign.begin() + 2));
}

TEST(PasswordProtector, OldPlainPasswordsReadAsThemselves)
{
    CPrivateHome home;
    const CPasswordProtector protector;
    ASSERT_TRUE(protector.Protect("x")); // a key exists
    // One byte less than the smallest blob of 50, but with the right version and key source, so
    // the length alone makes it a plain password.
    const std::string tooShort = ToBase64(std::vector<unsigned char>(49, 1));
    std::vector<unsigned char> otherVersion = FromBase64(protector.Protect("secret").value());
    otherVersion[0] = 2;
    // "QUJD" is valid base64 and "QUJD=" is not. Both come back unchanged, so decoding alone does
    // not make a text a blob.
    for (const std::string& plain : {std::string(""), std::string("secret"), std::string("pass word"),
                                    std::string("QUJD"), std::string("QUJD="), tooShort,
                                    ToBase64(otherVersion)})
        EXPECT_EQ(protector.Unprotect(plain), plain);
}

TEST(PasswordProtector, BlobsThatCannotBeOpenedGiveNoPassword)
{
    CPrivateHome home;
    const CPasswordProtector protector;
    const std::string stored = protector.Protect("secret").value();
    const std::vector<unsigned char> bytes = FromBase64(stored);

    // Any changed byte: key source, key id, nonce, sealed text, tag.
    for (size_t at : {size_t(1), size_t(2), size_t(20), size_t(34), bytes.size() - 1}) {
        // "secret" gives 56 bytes, with the nonce at 10 to 33 and the sealed part from 34 on. Byte
        // 0 is left out because another version makes the whole text read as a plain password, as
        // in the test above.
        std::vector<unsigned char> tampered = bytes;
        tampered[at] ^= at == 1 ? 3 : 0x40; // key source 1 becomes 2: the keyring
        EXPECT_EQ(protector.Unprotect(ToBase64(tampered)), "") << "byte " << at;
    }
    EXPECT_EQ(CPasswordProtector(home.Dir().File("other.key")).Unprotect(stored), "");

    // Without the key file nothing is opened, and reading creates no key.
    ASSERT_EQ(unlink(home.KeyPath().c_str()), 0);
    // The same object opened this blob's kind before the file was removed, so the key has to be
    // read from the file again and not kept in memory.
    EXPECT_EQ(protector.Unprotect(stored), "");
    // ModeOf gives -1 for a file that does not exist.
    EXPECT_EQ(ModeOf(home.KeyPath()), -1);
    // A new key cannot open the old blob.
    ASSERT_TRUE(protector.Protect("new"));
    EXPECT_EQ(protector.Unprotect(stored), "");
}

struct KeyCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the list below cannot capture anything and
    // receive both paths as arguments.
    void (*spoil)(const std::string& keyPath, const std::string& dir);
    bool needsSuperuser;
};
// GoogleTest finds this by its name and argument type and prints the case's name in place of the
// raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class RefusedKey : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(RefusedKey, IsNeitherUsedNorReplaced)
{
    const KeyCase& c = GetParam();
    if (c.needsSuperuser && geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to give the file away";
    CPrivateHome home;
    // The key is created and used while it is still in order, so the refusals below come from what
    // spoil does to it afterwards.
    const CPasswordProtector protector;
    const std::string stored = protector.Protect("secret").value();
    c.spoil(home.KeyPath(), home.Dir().Path());
    const auto before = home.Dir().Read("data-home/tabulant/login.key");

    // The two failures look different: Protect returns nullopt, so nothing gets stored as if it
    // were sealed, and Unprotect returns an empty password.
    EXPECT_EQ(protector.Protect("other"), std::nullopt);
    EXPECT_EQ(protector.Unprotect(stored), "");
    EXPECT_EQ(home.Dir().Read("data-home/tabulant/login.key"), before);
}

// Lengths 31 and 33 lie on either side of the required 32. The last lambda turns each name into
// part of the test name, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, RefusedKey,
    ::testing::Values(
        KeyCase{"Link",
                [](const std::string& key, const std::string& dir) {
                    // The link leads to the intact key, so the link itself is what must be
                    // refused.
                    const std::string moved = dir + "/real.key";
                    // A failed ASSERT leaves only this lambda, not the test that called it.
                    ASSERT_EQ(rename(key.c_str(), moved.c_str()), 0);
                    ASSERT_EQ(symlink(moved.c_str(), key.c_str()), 0);
                },
                false},
        KeyCase{"GroupReadable", [](const std::string& key, const std::string&) { chmod(key.c_str(), 0640); },
                false},
        KeyCase{"OtherWritable", [](const std::string& key, const std::string&) { chmod(key.c_str(), 0602); },
                false},
        KeyCase{"TooShort", [](const std::string& key, const std::string&) { truncate(key.c_str(), 31); }, false},
        KeyCase{"TooLong", [](const std::string& key, const std::string&) { truncate(key.c_str(), 33); }, false},
        KeyCase{"Directory",
                [](const std::string& key, const std::string&) {
                    unlink(key.c_str());
                    // Mode 0700 gives no access to others, so the refusal rests on the type of the
                    // entry and not on its permissions.
                    mkdir(key.c_str(), 0700);
                },
                false},
        KeyCase{"OtherOwner",
                [](const std::string& key, const std::string&) { ASSERT_EQ(chown(key.c_str(), 4242, 4242), 0); },
                true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
