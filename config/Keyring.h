#pragma once
// The sealing key's place in the desktop keyring (the Secret Service of
// GNOME Keyring or KWallet, through libsecret). Nothing is asked unless a
// session bus is there: without DBUS_SESSION_BUS_ADDRESS or
// $XDG_RUNTIME_DIR/bus the keyring is taken as absent at once. A call may
// wait as long as the keyring's prompt shows: make it off the window's
// thread, with a CKeyringCall another thread can cancel.

#include <atomic>
#include <string>

typedef struct _GCancellable GCancellable;
typedef struct _GError GError;

// One or more keyring calls that another thread may end: a prompt showing
// is dismissed and the call fails. Tells afterwards whether a keyring was
// there and did not answer (its prompt cancelled or dismissed, or an error).
class CKeyringCall
{
public:
    CKeyringCall();
    ~CKeyringCall();
    CKeyringCall(const CKeyringCall&) = delete;
    CKeyringCall& operator=(const CKeyringCall&) = delete;

    // Any thread.
    void Cancel();
    bool DidNotAnswer() const { return m_didNotAnswer; }

private:
    friend class CKeyring;
    GCancellable* m_cancellable;
    std::atomic<bool> m_didNotAnswer{false};
};

class CKeyring
{
public:
    enum class ELookup { Found, Missing, Unavailable };

    static bool SessionBusPresent();
    // The stored key text.
    static ELookup Lookup(std::string& keyText, CKeyringCall* call = nullptr);
    // Replaces the stored key text; false when no keyring took it.
    static bool Store(const std::string& keyText, CKeyringCall* call = nullptr);

private:
    // Frees the error of a failed call and notes it on the call.
    static void Failed(GError* error, CKeyringCall* call);
};
