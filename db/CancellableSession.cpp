/*
 * The job's thread connects and ends while another may cancel; they share the atomic flag and,
 * under the mutex, the socket number. Connect publishes that number and End withdraws it before
 * closing, so a later Cancel shuts nothing down.
 */
#include "db/CancellableSession.h"

#include <sys/socket.h>

bool CCancellableSession::Connect(const CConnectParams& login)
{
    m_login = login;
    if (Cancelled() || !m_session.Connect(login))
        return false;
    m_threadId = m_session.GetThreadId();
    PublishSocket(m_session.GetSocket());
    // A cancel that came while connecting found no socket to cut.
    return !Cancelled();
}

void CCancellableSession::PublishSocket(int socket)
{
    std::lock_guard lock(m_mutex);
    m_socket = socket;
}

void CCancellableSession::Cancel()
{
    // Set before the lock: Connect publishes the socket and then reads the flag, so either this
    // call finds the socket or Connect finds the cancel.
    m_cancel = true;
    std::lock_guard lock(m_mutex);
    if (m_socket >= 0)
        shutdown(m_socket, SHUT_RDWR);
}

void CCancellableSession::End(bool stopped)
{
    if (const int socket = m_session.GetSocket(); stopped && socket >= 0)
        shutdown(socket, SHUT_RDWR);
    PublishSocket(-1);
    m_session.Close();
    if (stopped && m_threadId != 0) {
        CDBSession killer;
        if (killer.Connect(m_login))
            killer.Query("KILL CONNECTION " + std::to_string(m_threadId));
    }
    m_threadId = 0;
}
