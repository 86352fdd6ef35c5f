#pragma once
// The sealing key's place in the desktop keyring (the Secret Service of
// GNOME Keyring or KWallet, through libsecret). Nothing is asked unless a
// session bus is there: without DBUS_SESSION_BUS_ADDRESS or
// $XDG_RUNTIME_DIR/bus the keyring is taken as absent at once.

#include <string>

class CKeyring
{
public:
    enum class ELookup { Found, Missing, Unavailable };

    static bool SessionBusPresent();
    // The stored key text.
    static ELookup Lookup(std::string& keyText);
    // Replaces the stored key text; false when no keyring took it.
    static bool Store(const std::string& keyText);
};
