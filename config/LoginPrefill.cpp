/*
 * Fills the connect dialog's values in layers: a saved login or else the option files, then the
 * command line's overrides. The password and the CA file are settled last, because both depend on
 * what the overrides changed.
 */
#include "config/LoginPrefill.h"

#include "config/OptionFiles.h"

SLoginPrefill MakeLoginPrefill(CXmlConfig& config, const CPasswordProtector& protector,
                               const COptionFiles& optionFiles, const SLoginOverrides& overrides)
{
    SLoginPrefill prefill;
    SLogin& login = prefill.login;
    const auto option = [&](const char* name) { return optionFiles.Value(name).value_or(""); };
    if (HasSavedLogin(config)) {
        login = ReadSavedLogin(config, protector);
        prefill.saved = true;
    } else {
        login.host = option("host");
        login.port = PortFromText(option("port"));
        login.user = option("user");
        login.database = option("database");
        login.tlsMode = TlsModeFromText(option("ssl-mode")).value_or(ETlsMode::Prefer);
    }
    // Taken even when a login is saved, and kept apart from login.password.
    prefill.fallbackPassword = option("password");

    // Remembered before the overrides: a saved login for db1 loses its password when the command
    // line names db2, but keeps it when only the port changes.
    const std::string savedUser = login.user;
    const std::string savedHost = login.host;
    if (overrides.host) {
        login.host = *overrides.host;
        // Must come before the port override, so that a port given together with the host
        // survives.
        login.port = 0;
    }
    if (overrides.port)
        login.port = *overrides.port;
    if (overrides.user)
        login.user = *overrides.user;
    if (overrides.socket)
        login.socket = *overrides.socket;
    if (overrides.database)
        login.database = *overrides.database;
    if (overrides.tlsMode)
        login.tlsMode = *overrides.tlsMode;
    if (overrides.caFile)
        login.caFile = *overrides.caFile;
    // A saved password belongs to the saved account only.
    if (login.user != savedUser || login.host != savedHost)
        login.password.clear();

    // A saved login keeps what it saved; the command line's TLS choice may
    // still take its CA from the option files.
    if (!prefill.saved && login.socket.empty())
        login.socket = option("socket");
    // Runs after the overrides, so a CA file from the command line or the saved login is not
    // replaced.
    if ((!prefill.saved || overrides.tlsMode) && login.caFile.empty())
        login.caFile = option("ssl-ca");
    return prefill;
}
