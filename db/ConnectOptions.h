#pragma once
// How a connection is made beyond the login: TLS, the local socket and the
// connect timeout.

#include <optional>
#include <string>
#include <string_view>

enum class ETlsMode
{
    Prefer,  // TLS when the server offers it
    Require, // TLS or no connection; the certificate is not checked
    Verify,  // as Require, and the certificate and host name are checked
    Off,
    VerifyCa, // as Require, and the certificate is checked against a CA file; the host name is not
};

constexpr unsigned kDefaultConnectTimeout = 10; // seconds

struct SConnectOptions
{
    ETlsMode tlsMode = ETlsMode::Prefer;
    // The CA certificates Verify checks against; empty: the system store.
    std::string caFile;
    // The socket of a local connection (host empty or localhost); empty:
    // the library's default.
    std::string socket;
    unsigned connectTimeout = kDefaultConnectTimeout;
};

// "Prefer", "Require", "Verify", "Verify CA", "Off".
const char* TlsModeName(ETlsMode mode);
// Our names and the command-line client's (DISABLED, PREFERRED, REQUIRED,
// VERIFY_CA, VERIFY_IDENTITY), in any case; none for anything else.
std::optional<ETlsMode> TlsModeFromText(std::string_view text);
// What the mode checks of the server's certificate, as one sentence.
const char* TlsModeChecks(ETlsMode mode);
// Whether the mode refuses a connection that is not encrypted.
bool RequiresTls(ETlsMode mode);
// Whether the mode checks the certificate against a CA file.
inline bool UsesCaFile(ETlsMode mode) { return mode == ETlsMode::Verify || mode == ETlsMode::VerifyCa; }

// Why the file cannot serve as a CA file; empty when it can (a readable
// regular file holding a PEM certificate).
std::string CheckCaFile(const std::string& path);

// A host that means this machine's server through its socket.
bool IsLocalHost(std::string_view host);
