#pragma once
// One connect or ping of the client library, held to a time limit and open
// to a cancel from another thread. The library's waits on the socket pass
// through its I/O wait hook and end at the deadline or the cancel; reads it
// makes without waiting (the TLS handshake's) end when the socket is shut
// down, which a watchdog does at the deadline. Made, finished and destroyed
// on the thread that makes the attempt, around the library call alone.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class CConnectCancel;
typedef struct st_mysql MYSQL;

class CBoundedAttempt
{
public:
    enum class EEnd { Open, TimedOut, Cancelled };

    CBoundedAttempt(MYSQL* mysql, std::chrono::milliseconds limit, CConnectCancel* cancel);
    // Finishes when not finished yet; takes the hook off the handle.
    ~CBoundedAttempt();
    CBoundedAttempt(const CBoundedAttempt&) = delete;
    CBoundedAttempt& operator=(const CBoundedAttempt&) = delete;

    // The library call returned: nothing shuts the socket down from now on.
    // Open unless the deadline or the cancel cut the attempt short.
    EEnd Finish();

private:
    friend class CConnectCancel;
    // Any thread: shuts the socket down and wakes the waits.
    void Abandon(EEnd why);
    void AbandonLocked(EEnd why);
    // The library's hook: waits for the socket as the attempt allows.
    static int Wait(int socket, char isRead, int timeoutMs);
    int WaitFor(int socket, bool isRead, int timeoutMs);
    void Watch();

    MYSQL* m_mysql;
    CConnectCancel* m_cancel;
    std::chrono::steady_clock::time_point m_deadline;
    CBoundedAttempt* m_outer;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    EEnd m_end = EEnd::Open;
    bool m_finished = false;
    // The library's socket, and a duplicate of it, so that a shutdown never
    // reaches a descriptor the library closed and the system gave out again.
    int m_socket = -1;
    int m_duplicate = -1;
    // Wakes a wait at once.
    int m_event = -1;
    std::thread m_watchdog;
};
