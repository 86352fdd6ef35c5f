#pragma once
// The login saved under root/login of the configuration.

#include "db/ConnectOptions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CKeyringCall;
class CXmlConfig;
class CPasswordProtector;

struct SLogin
{
    std::string user;
    std::string password;
    std::string database;
    std::string host;
    uint16_t port = 0;
    // Saved after the elements above: tls, ca, socket. Absent: Prefer, none.
    ETlsMode tlsMode = ETlsMode::Prefer;
    std::string caFile;
    std::string socket;
};

// Whether text can be saved as a login's user, database, host, CA file or
// socket: text the configuration can hold, without control characters (C0,
// DEL, C1).
bool IsLoginText(std::string_view text);

// The text read as atoi reads it, keeping the low 16 bits.
uint16_t PortFromText(const std::string& text);
// "Connecting to host:port…": localhost when no host is given, the client
// library's port when no port is.
std::string ConnectingText(const std::string& host, uint16_t port);

bool HasSavedLogin(CXmlConfig& config);
// The saved login with its password still sealed: the password empty, the
// stored text in sealedPassword. Opening it may wait on the keyring.
SLogin ReadSavedLogin(CXmlConfig& config, std::string& sealedPassword);
// The saved login, its password opened.
SLogin ReadSavedLogin(CXmlConfig& config, const CPasswordProtector& protector);

// The stored text for a password: empty for an empty one, which asks no
// keyring; none when it could not be sealed. May wait on the keyring.
std::optional<std::string> SealPassword(const CPasswordProtector& protector, const std::string& password,
                                        CKeyringCall* call = nullptr);
// Writes user, pass (the sealed text), db, port, host, tls, ca and socket,
// in this order; does not save.
void WriteLogin(CXmlConfig& config, const SLogin& login, const std::string& sealedPassword);
// As above, sealing the login's password first. False when the password
// could not be sealed: pass is then written empty.
bool WriteLogin(CXmlConfig& config, const CPasswordProtector& protector, const SLogin& login);
