#pragma once
// A connection of its own for one long job (an export, an import) that
// another thread can stop at once: Cancel sets a flag and shuts the socket
// down, so even a read or write waiting on the server returns. A job that
// stopped early ends with End(true), which also ends the connection on the
// server: the server may still be working on its statement.

#include "db/DBSession.h"

#include <atomic>
#include <mutex>

class CCancellableSession
{
public:
    CCancellableSession() = default;
    ~CCancellableSession() { End(false); }
    CCancellableSession(const CCancellableSession&) = delete;
    CCancellableSession& operator=(const CCancellableSession&) = delete;

    // Connects (unless cancelled already); false with the reason in the session.
    bool Connect(const CConnectParams& login);
    CDBSession& Session() { return m_session; }

    // From any thread.
    void Cancel();
    bool Cancelled() const { return m_cancel.load(std::memory_order_relaxed); }

    // Closes the connection; stopped (the job did not run to its end) cuts it
    // first and KILLs it on the server over a second connection.
    void End(bool stopped);

private:
    void PublishSocket(int socket);

    CDBSession m_session;
    CConnectParams m_login;
    // Known as soon as connected: a cut connection closes the session.
    unsigned long m_threadId = 0;
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    int m_socket = -1;
};
