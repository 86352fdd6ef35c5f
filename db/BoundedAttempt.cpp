/*
 * Puts a deadline and a cancel around one blocking client library call. The constructor installs
 * the wait hook and starts the watchdog; the hook finds the attempt through a thread-local
 * pointer. Deadline and cancel both end in AbandonLocked, which records the reason, shuts the
 * socket down and signals the event. m_mutex guards the end state and the duplicated socket, which
 * the watchdog and cancelling threads share with the attempt's own.
 */
#include "db/BoundedAttempt.h"

#include "db/ConnectCancel.h"

#include <mysql.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The attempt under way on this thread; the hook has no other way to find it.
thread_local CBoundedAttempt* t_attempt = nullptr;

} // namespace

CBoundedAttempt::CBoundedAttempt(MYSQL* mysql, std::chrono::milliseconds limit, CConnectCancel* cancel)
    : m_mysql(mysql)
    , m_cancel(cancel)
    , m_deadline(std::chrono::steady_clock::now() + limit)
    , m_outer(t_attempt)
    , m_event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    t_attempt = this;
    mysql_optionsv(m_mysql, MARIADB_OPT_IO_WAIT, &CBoundedAttempt::Wait);
    if (m_cancel && !m_cancel->Attach(this))
        m_end = EEnd::Cancelled;
    m_watchdog = std::thread(&CBoundedAttempt::Watch, this);
}

CBoundedAttempt::~CBoundedAttempt()
{
    // Finish wakes the watchdog, so the join need not last until the deadline.
    Finish();
    m_watchdog.join();
    if (m_cancel)
        m_cancel->Detach(this);
    mysql_optionsv(m_mysql, MARIADB_OPT_IO_WAIT, nullptr);
    t_attempt = m_outer;
    if (m_event >= 0)
        ::close(m_event);
}

CBoundedAttempt::EEnd CBoundedAttempt::Finish()
{
    std::lock_guard lock(m_mutex);
    if (!m_finished) {
        m_finished = true;
        if (m_duplicate >= 0)
            ::close(m_duplicate);
        m_duplicate = -1;
        m_changed.notify_all();
    }
    return m_end;
}

void CBoundedAttempt::Abandon(EEnd why)
{
    std::lock_guard lock(m_mutex);
    AbandonLocked(why);
}

void CBoundedAttempt::AbandonLocked(EEnd why)
{
    // The first reason stands: a cancel after the deadline still reports TimedOut.
    if (m_finished || m_end != EEnd::Open)
        return;
    m_end = why;
    if (m_duplicate >= 0)
        ::shutdown(m_duplicate, SHUT_RDWR);
    // The event is never read back, so it stays readable and ends later polls too.
    const uint64_t one = 1;
    if (m_event >= 0)
        (void)!::write(m_event, &one, sizeof one);
    m_changed.notify_all();
}

void CBoundedAttempt::Watch()
{
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_until(lock, m_deadline, [this] { return m_finished || m_end != EEnd::Open; }))
        AbandonLocked(EEnd::TimedOut);
}

int CBoundedAttempt::Wait(int socket, char isRead, int timeoutMs)
{
    if (t_attempt)
        return t_attempt->WaitFor(socket, isRead != 0, timeoutMs);
    pollfd wanted{socket, static_cast<short>(isRead ? POLLIN : POLLOUT), 0};
    int ready;
    do
        ready = ::poll(&wanted, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready;
}

int CBoundedAttempt::WaitFor(int socket, bool isRead, int timeoutMs)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_end != EEnd::Open) {
            errno = ETIMEDOUT;
            return 0;
        }
        if (socket != m_socket) {
            if (m_duplicate >= 0)
                ::close(m_duplicate);
            m_duplicate = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
            m_socket = socket;
        }
    }
    // The library's own limit for this wait, where it is shorter, ends the
    // wait alone; the deadline ends the attempt.
    const auto now = std::chrono::steady_clock::now();
    // With 4 s left, a library limit of 3000 ms returns 0 after 3 s and leaves the attempt open;
    // one of 6000 ms is cut at 4 s and ends it as TimedOut.
    const auto own = timeoutMs > 0 ? now + std::chrono::milliseconds(timeoutMs) : m_deadline;
    const auto until = std::min(own, m_deadline);
    for (;;) {
        // Rounded up, since a remaining 0.4 ms cut to 0 would end the wait before its time.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            if (until == m_deadline)
                Abandon(EEnd::TimedOut);
            errno = ETIMEDOUT;
            return 0;
        }
        pollfd waits[2] = {{socket, static_cast<short>(isRead ? POLLIN : POLLOUT), 0}, {m_event, POLLIN, 0}};
        const int ready = ::poll(waits, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return ready;
        // Looked at before the socket, so an abandoned attempt ends even if data is ready. Without
        // an event the descriptor is -1, which poll skips.
        if (waits[1].revents != 0) {
            errno = ETIMEDOUT;
            return 0;
        }
        // A socket error counts as ready too; the library meets it in its next call. On 0 the loop
        // goes round and the check at its top ends the wait.
        if (ready > 0)
            return 1;
    }
}
