#pragma once
// A private server of one test alone, for what the shared test server must
// not go through: stopped, restarted, frozen.

#include <cstdint>
#include <string>

class COwnServer
{
public:
    // datadir: a directory of the test's own under the build tree.
    explicit COwnServer(std::string datadir);
    ~COwnServer();
    COwnServer(const COwnServer&) = delete;
    COwnServer& operator=(const COwnServer&) = delete;

    // Starts the server (a fresh datadir when asked), on port when it is
    // free; returns its port, 0 on failure.
    uint16_t Start(bool fresh, uint16_t port = 0);
    void Stop();
    // Stops and continues the server's process (SIGSTOP, SIGCONT): it then
    // takes connections but answers nothing.
    void Freeze();
    void Thaw();
    // Creates a login over TCP through the server's socket as the operating-system user.
    bool AddTcpLogin(const std::string& user, const std::string& password);
    // Runs a statement through the socket as the operating-system user.
    bool Run(const std::string& sql);
    // The server's unix socket, once started.
    const std::string& Socket() const { return m_socket; }

private:
    std::string m_datadir;
    std::string m_socket;
    bool m_frozen = false;
};
