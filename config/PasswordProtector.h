#pragma once
// Seals the saved password under a random per-user key kept in the desktop
// keyring where a Secret Service runs, else in
// $XDG_DATA_HOME/tabulant/login.key (default ~/.local/share/tabulant/).
// Once a keyring answers, a key file's key moves into it (when the keyring
// holds none yet) and the file is removed; texts sealed under it still open.
//
// Stored text: standard Base64 of
//   version (1 byte, 1) | key source (1 byte, 1 = key file, 2 = keyring)
//   | key id (8 bytes) | nonce (24 bytes) | XChaCha20-Poly1305 sealed UTF-8
//   password,
// with the 34 bytes before the sealed part as associated data. A text opens
// with whichever of the two keys its id names.

#include <optional>
#include <string>

class CKeyringCall;

class CPasswordProtector
{
public:
    enum class EKeyring { WhenRunning, Never };

    // keyPath empty: the per-user key file.
    explicit CPasswordProtector(std::string keyPath = {}, EKeyring keyring = EKeyring::WhenRunning);

    // The stored text for the password; none when no key can be had.
    // Creates the key (in the keyring, else the key file) on first use.
    // Both may wait on the keyring: the call, when given, lets another
    // thread end the wait (the key file then serves as without a keyring).
    std::optional<std::string> Protect(const std::string& password, CKeyringCall* call = nullptr) const;
    // The password of a stored text. A text not of the stored form is an old
    // plain password and is the password itself; a stored form that cannot
    // be opened (no key, another key, altered) gives "".
    std::string Unprotect(const std::string& stored, CKeyringCall* call = nullptr) const;

    const std::string& KeyPath() const { return m_keyPath; }
    static std::string DefaultKeyPath();

private:
    std::string m_keyPath;
    EKeyring m_keyring;
};
