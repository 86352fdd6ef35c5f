/*
 * Seals passwords for storage with XChaCha20-Poly1305 and opens them again. The key comes from the
 * desktop keyring when that is permitted and answers, else from a private key file, and a file's
 * key moves into the keyring when the keyring has none. The stored text is Base64 of a header
 * (version, key source, key id, nonce) followed by the ciphertext and its tag. Protect may create
 * a key; Unprotect does not, and uses the key id to see whether the key it obtained is the one
 * that sealed the text.
 */
#include "config/PasswordProtector.h"

#include "config/FileIo.h"
#include "config/Keyring.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr unsigned char Version = 1;
constexpr unsigned char KeyFileSource = 1;
constexpr unsigned char KeyringSource = 2;
constexpr size_t KeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t KeyIdSize = 8;
constexpr size_t NonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
// 2 + 8 + 24 = 34 bytes. With the 16-byte tag, a 5-byte password makes 55 bytes, or 76 Base64
// characters.
constexpr size_t HeaderSize = 2 + KeyIdSize + NonceSize;
constexpr size_t TagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// These sizes are part of the stored format; a different value would make existing texts and key
// files unreadable.
static_assert(KeySize == 32 && NonceSize == 24);

// The key, wiped when it goes.
struct SKey
{
    std::array<unsigned char, KeySize> bytes{};
    // sodium_memzero is used because a plain memset before destruction may be optimised away.
    ~SKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

bool SodiumReady()
{
    // sodium_init returns 1 when already initialised, so only a negative result is a failure. The
    // static runs it once, even with several threads.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The first 8 bytes of a hash of the key: enough to recognise the key without storing any of it.
std::array<unsigned char, KeyIdSize> KeyId(const SKey& key)
{
    unsigned char hash[crypto_generichash_BYTES_MIN];
    crypto_generichash(hash, sizeof hash, key.bytes.data(), key.bytes.size(), nullptr, 0);
    std::array<unsigned char, KeyIdSize> id;
    memcpy(id.data(), hash, id.size());
    return id;
}

// Missing permits Protect to create a key file; Refused means something is there that must not be
// replaced.
enum class EKeyRead { Loaded, Missing, Refused };

// Only a regular file of exactly the key's size, owned by this user, that
// nobody else may read or write.
EKeyRead ReadKey(const std::string& path, SKey& key)
{
    // With O_NOFOLLOW a symbolic link at the path fails to open and counts as Refused, not
    // Missing.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? EKeyRead::Missing : EKeyRead::Refused;
    struct stat info;
    // Checked on the open descriptor, so the file examined is the file read. Mode 0600 passes;
    // 0640 leaves 040 under the mask and is refused.
    const bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == KeySize &&
                    info.st_uid == geteuid() && (info.st_mode & 077) == 0 &&
                    ReadAll(fd, key.bytes.data(), KeySize) == static_cast<long>(KeySize);
    close(fd);
    return ok ? EKeyRead::Loaded : EKeyRead::Refused;
}

// A new random key, in a file that did not exist before.
bool CreateKey(const std::string& path, SKey& key)
{
    if (!MakeParentDirectories(path))
        return false;
    // O_EXCL makes this fail when the file exists, so a key that stored passwords depend on is not
    // overwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    randombytes_buf(key.bytes.data(), key.bytes.size());
    bool ok = WriteAll(fd, key.bytes.data(), key.bytes.size());
    // The call stands before "&& ok" here and in the next line, so both run even after a failed
    // write and the descriptor is closed.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    // A partial file would be refused for its size on later reads and would block creating a new
    // one.
    if (!ok)
        unlink(path.c_str());
    return ok;
}

bool DecodeBase64(const std::string& text, std::vector<unsigned char>& bytes);

std::string EncodeBase64(const unsigned char* bytes, size_t size)
{
    // The length macro counts the terminating NUL, which the resize below takes off again.
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(strlen(text.c_str()));
    return text;
}

enum class EKeyringKey { Loaded, Absent, Unavailable };

// The keyring's key; a key file's key moves in when the keyring has none
// (stored, read back, then the file removed), else a new key is made there.
EKeyringKey KeyringKey(const std::string& keyPath, bool create, SKey& key, CKeyringCall* call)
{
    std::string text;
    CKeyring::ELookup found = CKeyring::Lookup(text, call);
    if (found == CKeyring::ELookup::Unavailable)
        return EKeyringKey::Unavailable;
    if (found == CKeyring::ELookup::Missing) {
        SKey fileKey;
        const bool moving = !keyPath.empty() && ReadKey(keyPath, fileKey) == EKeyRead::Loaded;
        // When opening a password a new key would be useless, since nothing was sealed with it.
        if (!moving && !create)
            return EKeyringKey::Absent;
        if (!moving)
            randombytes_buf(fileKey.bytes.data(), fileKey.bytes.size());
        const std::string stored = EncodeBase64(fileKey.bytes.data(), fileKey.bytes.size());
        // The read-back proves that the keyring holds this very key before its file is deleted; on
        // any failure the file stays.
        if (!CKeyring::Store(stored, call) || CKeyring::Lookup(text, call) != CKeyring::ELookup::Found ||
            text != stored)
            return EKeyringKey::Unavailable;
        // Texts sealed while the key was in the file still open, since the key and its id are
        // unchanged.
        if (moving)
            unlink(keyPath.c_str());
    }
    std::vector<unsigned char> bytes;
    if (!DecodeBase64(text, bytes) || bytes.size() != KeySize)
        return EKeyringKey::Unavailable; // not ours to overwrite
    memcpy(key.bytes.data(), bytes.data(), KeySize);
    sodium_memzero(bytes.data(), bytes.size());
    return EKeyringKey::Loaded;
}

bool DecodeBase64(const std::string& text, std::vector<unsigned char>& bytes)
{
    // Rounded up to leave room: the 44 characters of a 32-byte key get 36 bytes, and the real size
    // is set afterwards.
    bytes.resize(text.size() / 4 * 3 + 3);
    size_t size = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder may stop at a foreign character and still succeed, so the
    // end is compared with the text's end.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &size,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return false;
    bytes.resize(size);
    return true;
}

} // namespace

// The path can remain empty when DefaultKeyPath finds no absolute directory; the key file is then
// not used.
CPasswordProtector::CPasswordProtector(std::string keyPath, EKeyring keyring)
    : m_keyPath(keyPath.empty() ? DefaultKeyPath() : std::move(keyPath))
    , m_keyring(keyring)
{
}

std::string CPasswordProtector::DefaultKeyPath()
{
    const char* dataHome = getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/')
        return std::string(dataHome) + "/tabulant/login.key";
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/tabulant/login.key";
    return {};
}

std::optional<std::string> CPasswordProtector::Protect(const std::string& password, CKeyringCall* call) const
{
    if (!SodiumReady())
        return std::nullopt;
    SKey key;
    unsigned char source = KeyringSource;
    // Any keyring outcome but Loaded, a dismissed prompt included, falls through to the key file.
    if (m_keyring == EKeyring::Never || KeyringKey(m_keyPath, true, key, call) != EKeyringKey::Loaded) {
        if (m_keyPath.empty())
            return std::nullopt;
        source = KeyFileSource;
        EKeyRead read = ReadKey(m_keyPath, key);
        if (read == EKeyRead::Missing) // another process may create it first
            read = CreateKey(m_keyPath, key) ? EKeyRead::Loaded : ReadKey(m_keyPath, key);
        if (read != EKeyRead::Loaded)
            return std::nullopt;
    }

    std::vector<unsigned char> sealed(HeaderSize + password.size() + TagSize);
    sealed[0] = Version;
    sealed[1] = source;
    const auto id = KeyId(key);
    memcpy(&sealed[2], id.data(), id.size());
    unsigned char* nonce = &sealed[2 + KeyIdSize];
    // A fresh nonce for each sealing, so the same password gives a different text every time; 24
    // bytes are long enough to pick at random.
    randombytes_buf(nonce, NonceSize);
    unsigned long long sealedSize = 0;
    // The header is passed as additional data: it stays readable, but changing its version,
    // source, id or nonce makes decryption fail.
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        &sealed[HeaderSize], &sealedSize, reinterpret_cast<const unsigned char*>(password.data()),
        password.size(), sealed.data(), HeaderSize, nullptr, nonce, key.bytes.data());
    sealed.resize(HeaderSize + sealedSize);

    return EncodeBase64(sealed.data(), sealed.size());
}

std::string CPasswordProtector::Unprotect(const std::string& stored, CKeyringCall* call) const
{
    if (!SodiumReady())
        return "";
    std::vector<unsigned char> bytes;
    if (stored.empty() || !DecodeBase64(stored, bytes) || bytes.size() < HeaderSize + TagSize ||
        bytes[0] != Version || (bytes[1] != KeyFileSource && bytes[1] != KeyringSource))
        return stored; // an old plain password
    // The key its id names: the keyring's (a key file's key may move in
    // now), else the key file's.
    SKey key;
    // Tests whatever key holds at the moment of the call, so it serves for the keyring's key and
    // then for the file's.
    const auto named = [&] { return memcmp(&bytes[2], KeyId(key).data(), KeyIdSize) == 0; };
    // The source byte does not steer this choice, because a key may have moved since the text was
    // sealed; the id decides.
    const bool inKeyring = m_keyring == EKeyring::WhenRunning &&
                           KeyringKey(m_keyPath, false, key, call) == EKeyringKey::Loaded && named();
    if (!inKeyring &&
        (m_keyPath.empty() || ReadKey(m_keyPath, key) != EKeyRead::Loaded || !named()))
        return "";
    // Cannot wrap below zero: texts shorter than header plus tag were returned above.
    std::vector<unsigned char> plain(bytes.size() - HeaderSize - TagSize);
    unsigned long long plainSize = 0;
    // Fails when the tag does not match, through a damaged text or a wrong key, and no partial
    // plaintext is returned.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            plain.data(), &plainSize, nullptr, &bytes[HeaderSize], bytes.size() - HeaderSize,
            bytes.data(), HeaderSize, &bytes[2 + KeyIdSize], key.bytes.data()) != 0)
        return "";
    std::string password(reinterpret_cast<const char*>(plain.data()), plainSize);
    // Wipes the working buffer; the returned string is a separate copy that belongs to the caller.
    sodium_memzero(plain.data(), plain.size());
    return password;
}
