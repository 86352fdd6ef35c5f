#pragma once
// A loopback TCP proxy in front of a server that holds every packet it
// passes, either way, for a fixed delay: a server at the end of a slow link.

#include <chrono>
#include <cstdint>
#include <thread>

class CDelayingProxy
{
public:
    CDelayingProxy(uint16_t targetPort, std::chrono::milliseconds delay);
    // Closes every connection it carries.
    ~CDelayingProxy();
    CDelayingProxy(const CDelayingProxy&) = delete;
    CDelayingProxy& operator=(const CDelayingProxy&) = delete;

    // 0 when listening failed.
    uint16_t Port() const { return m_port; }

private:
    void Run();

    uint16_t m_targetPort;
    std::chrono::milliseconds m_delay;
    int m_listener = -1;
    int m_stop = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
};
