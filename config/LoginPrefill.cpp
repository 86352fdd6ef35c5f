/*
 * Builds the connect dialog's starting values in layers: a saved login or else the option files,
 * then the command line's overrides, then option file values for a socket or CA file still empty.
 * The order matters, because each layer looks at what the one before it left. The sealed password
 * is handed on unopened, so nothing here waits on a keyring.
 */
#include "config/LoginPrefill.h"

#include "config/OptionFiles.h"

SLoginPrefill MakeLoginPrefill(CXmlConfig& config, const COptionFiles& optionFiles,
                               const SLoginOverrides& overrides)
{
    SLoginPrefill prefill;
    SLogin& login = prefill.login;
    // An option that is absent and one given without a value both read as "".
    const auto option = [&](const char* name) { return optionFiles.Value(name).value_or(""); };
    if (HasSavedLogin(config)) {
        login = ReadSavedLogin(config, prefill.sealedPassword);
        prefill.saved = true;
    } else {
        login.host = option("host");
        // A missing port gives "", which PortFromText turns into 0, the default port.
        login.port = PortFromText(option("port"));
        login.user = option("user");
        login.database = option("database");
        // With a TLS mode on the command line the files' ssl-mode is not looked at, so a bad one
        // raises no problem either.
        if (const SOptionValue* mode = optionFiles.Find("ssl-mode"); mode && !overrides.tlsMode) {
            login.tlsMode = TlsModeFromText(mode->value).value_or(ETlsMode::Verify);
            if (!TlsModeFromText(mode->value))
                prefill.problem = "\"" + mode->value + "\" in " + mode->file + ", line " +
                                  std::to_string(mode->line) +
                                  ", is not an ssl-mode (DISABLED, PREFERRED, REQUIRED, VERIFY_CA or "
                                  "VERIFY_IDENTITY): the TLS choice starts at \"Verify\".";
        }
    }
    prefill.fallbackPassword = option("password");
    for (const std::string& problem : optionFiles.Problems())
        prefill.problem += (prefill.problem.empty() ? "" : "\n") + problem + ".";

    // Taken before the overrides, to tell afterwards whether they changed the account.
    const std::string savedUser = login.user;
    const std::string savedHost = login.host;
    if (overrides.host) {
        login.host = *overrides.host;
        // The known port belonged to the other host. This must precede the port override: a saved
        // port 3307 becomes 0 with a new host alone, but 3308 when the command line also gives
        // port 3308.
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
        prefill.sealedPassword.clear();

    // A saved login keeps what it saved; the command line's TLS choice may
    // still take its CA from the option files.
    if (!prefill.saved && login.socket.empty())
        login.socket = option("socket");
    // Runs after the overrides, so a CA file from the command line wins over ssl-ca.
    if ((!prefill.saved || overrides.tlsMode) && login.caFile.empty())
        login.caFile = option("ssl-ca");
    return prefill;
}
