/*
 * Relays TCP connections through one background thread that holds each chunk, and each end of
 * stream, until its time is due. The constructor opens the loopback listener and starts the
 * thread; Run then polls the stop event, the listener and the directions still being read. Each
 * round reads first, then accepts, then passes on what is due. The destructor signals the event
 * and joins the thread before closing the descriptors it polls.
 */
#include "tests/support/DelayingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <list>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One direction of a connection: what was read and when it may go on.
struct SLane
{
    int from = -1;
    int to = -1;
    // The delay is the same for all chunks, so the front is the earliest one due. An empty string
    // marks the end of the stream.
    std::deque<std::pair<Clock::time_point, std::string>> held;
    // Set when reading is over; chunks may still be waiting in held.
    bool ended = false;
};

struct SLink
{
    SLane lanes[2];
    // Both lanes use the same two sockets in opposite directions, so closing those of the first
    // lane is enough, and closing the second's too would close them twice.
    ~SLink()
    {
        ::close(lanes[0].from);
        ::close(lanes[0].to);
    }
};

int ConnectTo(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

CDelayingProxy::CDelayingProxy(uint16_t targetPort, std::chrono::milliseconds delay)
    : m_targetPort(targetPort), m_delay(delay)
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, which lets the system choose a free one; getsockname reads it back below.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0)
        return;
    socklen_t size = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    // Must exist before the thread starts, because Run polls it from its first round.
    m_stop = eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread(&CDelayingProxy::Run, this);
}

CDelayingProxy::~CDelayingProxy()
{
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        (void)!write(m_stop, &one, sizeof one);
        m_thread.join();
    }
    ::close(m_stop);
    ::close(m_listener);
}

void CDelayingProxy::Run()
{
    // A list never relocates its elements. Copying a link while a container grows would run its
    // destructor and close sockets still in use.
    std::list<SLink> links;
    for (;;) {
        std::vector<pollfd> waits{{m_stop, POLLIN, 0}, {m_listener, POLLIN, 0}};
        auto next = Clock::time_point::max();
        for (SLink& link : links)
            for (SLane& lane : link.lanes) {
                if (!lane.ended)
                    waits.push_back({lane.from, POLLIN, 0});
                if (!lane.held.empty())
                    next = std::min(next, lane.held.front().first);
            }
        int timeout = -1;
        // Rounding up avoids a busy loop: with 0.4 ms left, rounding down would give a timeout of
        // 0 again and again. Overdue chunks are clamped to 0.
        if (next != Clock::time_point::max())
            timeout = static_cast<int>(std::max<long>(
                0, std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count()));
        if (poll(waits.data(), waits.size(), timeout) < 0)
            continue;
        if (waits[0].revents)
            return;
        // Reading: every chunk read is held for the delay.
        size_t at = 2;
        // Must visit lanes in the order in which waits was filled, skipping the same ended ones,
        // or at would point to another lane's entry.
        for (SLink& link : links)
            for (SLane& lane : link.lanes) {
                if (lane.ended)
                    continue;
                if (waits[at++].revents) {
                    char buffer[65536];
                    const ssize_t got = read(lane.from, buffer, sizeof buffer);
                    if (got <= 0)
                        lane.ended = true;
                    // A failed read gives -1, clamped to 0 here, so errors and ends both queue the
                    // empty marker behind the data already held.
                    lane.held.emplace_back(Clock::now() + m_delay, std::string(buffer, std::max<ssize_t>(got, 0)));
                }
            }
        // Comes after the reading loop because a new link has no entry in waits until the next
        // round.
        if (waits[1].revents & POLLIN) {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            const int server = client >= 0 ? ConnectTo(m_targetPort) : -1;
            if (server < 0) {
                if (client >= 0)
                    ::close(client);
            } else {
                SLink& link = links.emplace_back();
                link.lanes[0].from = link.lanes[1].to = client;
                link.lanes[0].to = link.lanes[1].from = server;
            }
        }
        // Passing on what is due; an end passes on as a shutdown.
        const auto now = Clock::now();
        for (SLink& link : links)
            for (SLane& lane : link.lanes)
                while (!lane.held.empty() && lane.held.front().first <= now) {
                    const std::string& bytes = lane.held.front().second;
                    // Shuts down just the sending side, so the opposite lane can still deliver its
                    // data.
                    if (bytes.empty())
                        shutdown(lane.to, SHUT_WR);
                    else
                        (void)!send(lane.to, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                    // Comes last because bytes refers to the front element.
                    lane.held.pop_front();
                }
        links.remove_if([](const SLink& link) {
            return link.lanes[0].ended && link.lanes[1].ended && link.lanes[0].held.empty() &&
                   link.lanes[1].held.empty();
        });
    }
}
