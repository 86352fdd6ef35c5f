#pragma once
// What the connect dialog opens with: the saved login, else the option
// files' values, then what the command line gives.

#include "config/Login.h"

#include <optional>
#include <string>

class COptionFiles;
class CXmlConfig;

// Login values named on the command line; each absent when not given.
struct SLoginOverrides
{
    std::optional<std::string> host;
    std::optional<uint16_t> port;
    std::optional<std::string> user;
    std::optional<std::string> socket;
    std::optional<std::string> database;
    std::optional<ETlsMode> tlsMode;
    std::optional<std::string> caFile;

    // Whether a server or an account is named (not only TLS settings).
    bool NamesALogin() const { return host || port || user || socket || database; }
};

struct SLoginPrefill
{
    SLogin login;
    // A login was saved: the "Save login information" box starts set.
    bool saved = false;
    // The option files' password: used when the password box is left
    // empty; never shown and never saved.
    std::string fallbackPassword;
    // What of the option files could not be used, to be shown before any
    // connect (an ssl-mode that is none: the TLS choice is then Verify);
    // empty when nothing.
    std::string problem;
    // The saved password's stored text, when it belongs to the login: it is
    // opened apart, as that may wait on the keyring.
    std::string sealedPassword;
};

// The saved login (when there is one) or the option files' host, port,
// user, database, socket, ssl-mode and ssl-ca; the overrides replace what
// they name (a host without a port resets the port to the default, and the
// saved password is dropped when the user or host changes). Without a saved
// login, or with a TLS choice on the command line, an empty CA file is taken
// from the option files' ssl-ca. An unknown ssl-mode is refused: the choice
// becomes Verify and the problem names its file and line.
SLoginPrefill MakeLoginPrefill(CXmlConfig& config, const COptionFiles& optionFiles,
                               const SLoginOverrides& overrides);
