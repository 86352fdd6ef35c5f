/*
 * The request flag and the attempt pointer change under one mutex, so a cancel either finds the
 * attempt attached or is seen by its Attach.
 */
#include "db/ConnectCancel.h"

#include "db/BoundedAttempt.h"

void CConnectCancel::Cancel()
{
    std::lock_guard lock(m_mutex);
    m_requested = true;
    // Called under the lock, so a Detach on the attempt's thread waits until Abandon has returned.
    if (m_attempt)
        m_attempt->Abandon(CBoundedAttempt::EEnd::Cancelled);
}

void CConnectCancel::Reset()
{
    std::lock_guard lock(m_mutex);
    m_requested = false;
}

bool CConnectCancel::Requested() const
{
    std::lock_guard lock(m_mutex);
    return m_requested;
}

bool CConnectCancel::Attach(CBoundedAttempt* attempt)
{
    std::lock_guard lock(m_mutex);
    m_attempt = attempt;
    return !m_requested;
}

void CConnectCancel::Detach(CBoundedAttempt* attempt)
{
    std::lock_guard lock(m_mutex);
    // An attempt attached since then stays registered.
    if (m_attempt == attempt)
        m_attempt = nullptr;
}
