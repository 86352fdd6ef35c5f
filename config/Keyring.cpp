/*
 * Keeps one key text in the desktop keyring, found again by its schema and a fixed purpose
 * attribute. Lookup and Store both check for a session bus first and then make blocking libsecret
 * calls.
 */
#include "config/Keyring.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

const SecretSchema* Schema()
{
    // The entry with a null name ends the attribute list.
    static const SecretSchema schema = {
        "org.tabulant.LoginKey",
        SECRET_SCHEMA_NONE,
        {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

constexpr const char* kPurpose = "login-key";

} // namespace

bool CKeyring::SessionBusPresent()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info;
    return runtime && *runtime && stat((std::string(runtime) + "/bus").c_str(), &info) == 0 &&
           S_ISSOCK(info.st_mode);
}

CKeyring::ELookup CKeyring::Lookup(std::string& keyText)
{
    keyText.clear();
    if (!SessionBusPresent())
        return ELookup::Unavailable;
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "purpose", kPurpose, nullptr);
    // An error is kept apart from a plain absence: CPasswordProtector may store a new key on
    // Missing, but must not on Unavailable.
    if (error) {
        g_error_free(error);
        return ELookup::Unavailable;
    }
    // libsecret returns null without an error when no item matches.
    if (!secret)
        return ELookup::Missing;
    // Copied first, since the returned text belongs to libsecret and has to be given back with its
    // own free function.
    keyText = secret;
    secret_password_free(secret);
    return ELookup::Found;
}

bool CKeyring::Store(const std::string& keyText)
{
    if (!SessionBusPresent())
        return false;
    GError* error = nullptr;
    const gboolean stored =
        secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Tabulant login sealing key",
                                   keyText.c_str(), nullptr, &error, "purpose", kPurpose, nullptr);
    if (error)
        g_error_free(error);
    return stored && !error;
}
