#pragma once
// A loopback TCP listener that answers one connection with one packet of
// its own (a server's greeting without TLS, or an error packet) and records
// every byte the client sends back until it closes.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>

class CGreetingListener
{
public:
    // A greeting of a MySQL 5.7-like server that offers plugin
    // authentication but no TLS.
    static std::string PlainGreeting()
    {
        const uint32_t capabilities = 0x00000001 | 0x00000004 | 0x00000008 | 0x00000200 | 0x00002000 |
                                      0x00008000 | 0x00020000 | 0x00080000 | 0x00100000 | 0x00200000;
        std::string body;
        body += char(10);
        body += std::string("5.7.0-greeting\0", 15);
        body += std::string("\x07\0\0\0", 4);                   // connection id
        body += "abcdefgh";                                       // scramble, first part
        body += char(0);
        body += char(capabilities & 0xff);
        body += char((capabilities >> 8) & 0xff);
        body += char(33);                                         // utf8_general_ci
        body += std::string("\x02\0", 2);                         // status
        body += char((capabilities >> 16) & 0xff);
        body += char((capabilities >> 24) & 0xff);
        body += char(21);                                         // scramble length
        body += std::string(10, '\0');
        body += std::string("ijklmnopqrst\0", 13);                // scramble, second part
        body += std::string("mysql_native_password\0", 22);
        return Packet(body, 0);
    }
    // An error packet as a server sends it before any greeting (no SQL state).
    static std::string ErrorPacket(uint16_t code, const std::string& message)
    {
        std::string body;
        body += char(0xff);
        body += char(code & 0xff);
        body += char(code >> 8);
        body += message;
        return Packet(body, 0);
    }

    explicit CGreetingListener(std::string answer) : m_answer(std::move(answer))
    {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_fd, 1) != 0)
            return;
        socklen_t size = sizeof address;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CGreetingListener()
    {
        if (m_thread.joinable())
            m_thread.join();
        close(m_fd);
    }
    CGreetingListener(const CGreetingListener&) = delete;
    CGreetingListener& operator=(const CGreetingListener&) = delete;

    // 0 when listening failed.
    uint16_t Port() const { return m_port; }
    // What the client sent: its first packet, or nothing when it closed
    // without a word (waits at most 5 s for the client).
    const std::string& Received()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    static std::string Packet(const std::string& body, int sequence)
    {
        std::string packet;
        packet += char(body.size() & 0xff);
        packet += char((body.size() >> 8) & 0xff);
        packet += char((body.size() >> 16) & 0xff);
        packet += char(sequence);
        return packet + body;
    }

    static bool HoldsAPacket(const std::string& bytes)
    {
        if (bytes.size() < 4)
            return false;
        const size_t length = uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8 | uint8_t(bytes[2]) << 16;
        return bytes.size() >= 4 + length;
    }

    void Serve()
    {
        pollfd waiting{m_fd, POLLIN, 0};
        if (poll(&waiting, 1, 10000) != 1)
            return;
        const int client = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        if (send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL) == ssize_t(m_answer.size())) {
            char buffer[4096];
            pollfd reading{client, POLLIN, 0};
            while (poll(&reading, 1, 5000) == 1) {
                const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                m_received.append(buffer, static_cast<size_t>(got));
                if (HoldsAPacket(m_received))
                    break; // the client's answer: no need to wait for more
            }
        }
        close(client);
    }

    std::string m_answer;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::string m_received;
    std::thread m_thread;
};
