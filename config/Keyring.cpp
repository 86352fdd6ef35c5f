/*
 * Keeps one login key in the desktop keyring through libsecret's blocking calls. Lookup and Store
 * first check for a session bus, then share the schema and purpose that identify the item, and
 * pass errors to Failed. A CKeyringCall lets the caller cancel a call and learn that the keyring
 * did not answer.
 */
#include "config/Keyring.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "org.tabulant.LoginKey",
        SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// Lookup finds only what Store saved under this same value.
constexpr const char* kPurpose = "login-key";

// No keyring service on the bus: the key file serves, and nothing is said.
bool NoService(const GError* error)
{
    // Error codes have meaning only within their domain, so that is tested first. The last test
    // covers the neighbouring spawn errors as a range.
    return error->domain == G_DBUS_ERROR &&
           (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
            error->code == G_DBUS_ERROR_NO_SERVER || error->code == G_DBUS_ERROR_FILE_NOT_FOUND ||
            (error->code >= G_DBUS_ERROR_SPAWN_EXEC_FAILED && error->code <= G_DBUS_ERROR_SPAWN_FAILED));
}

} // namespace

CKeyringCall::CKeyringCall() : m_cancellable(g_cancellable_new()) {}

CKeyringCall::~CKeyringCall() { g_object_unref(m_cancellable); }

// The blocked call returns with an error that is not a missing service, so Failed marks it as not
// answered.
void CKeyringCall::Cancel() { g_cancellable_cancel(m_cancellable); }

bool CKeyring::SessionBusPresent()
{
    // A non-empty address is enough; otherwise a socket named "bus" in the runtime directory
    // counts, for example /run/user/1000/bus.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &info) == 0 &&
           S_ISSOCK(info.st_mode);
}

// Missing means that the keyring answered and has no key; Unavailable means that it could not be
// asked or failed. The text is empty unless Found is returned.
CKeyring::ELookup CKeyring::Lookup(std::string& keyText, CKeyringCall* call)
{
    keyText.clear();
    if (!SessionBusPresent())
        return ELookup::Unavailable;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), call ? call->m_cancellable : nullptr, &error,
                                                "purpose", kPurpose, nullptr);
    if (error) {
        Failed(error, call);
        return ELookup::Unavailable;
    }
    if (!secret)
        return ELookup::Missing;
    keyText = secret;
    // The secret belongs to the caller and needs libsecret's own free function, which also wipes
    // it.
    secret_password_free(secret);
    return ELookup::Found;
}

bool CKeyring::Store(const std::string& keyText, CKeyringCall* call)
{
    if (!SessionBusPresent())
        return false;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        Schema(), SECRET_COLLECTION_DEFAULT, "Tabulant login sealing key", keyText.c_str(),
        call ? call->m_cancellable : nullptr, &error, "purpose", kPurpose, nullptr);
    if (error) {
        Failed(error, call);
        return false;
    }
    return stored;
}

// Takes ownership of the error and frees it; call may be null.
void CKeyring::Failed(GError* error, CKeyringCall* call)
{
    // A keyring that is there but fails (a prompt cancelled or dismissed) did not answer.
    if (call && !NoService(error))
        call->m_didNotAnswer = true;
    g_error_free(error);
}
