#pragma once
// Lets another thread abandon a connect or a ping under way on a session:
// the attempt's socket is shut down and its waits end at once. A cancel
// holds until Reset, so an attempt that starts after it ends at once too.

#include <mutex>

class CBoundedAttempt;

class CConnectCancel
{
public:
    // Any thread.
    void Cancel();
    void Reset();
    bool Requested() const;

private:
    friend class CBoundedAttempt;
    // Called by the attempt on its own thread as it starts and ends; false
    // from Attach when the cancel came first.
    bool Attach(CBoundedAttempt* attempt);
    void Detach(CBoundedAttempt* attempt);

    mutable std::mutex m_mutex;
    bool m_requested = false;
    CBoundedAttempt* m_attempt = nullptr;
};
