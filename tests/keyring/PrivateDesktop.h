#pragma once
// A desktop of the test's own inside a private home: a session bus without
// the system's services, gnome-keyring-daemon on it, and for prompts an X
// display (Xvfb) where the bus starts gcr-prompter. All stopped at the end.

#include "tests/config/TempHome.h"

#include <chrono>
#include <string>
#include <thread>
#include <sys/types.h>

class CPrivateDesktop
{
public:
    CPrivateDesktop() = default;
    ~CPrivateDesktop();
    CPrivateDesktop(const CPrivateDesktop&) = delete;
    CPrivateDesktop& operator=(const CPrivateDesktop&) = delete;

    // Each true once the part answers. The display comes before the bus:
    // the prompter the bus starts shows there.
    bool StartDisplay();
    bool StartBus();
    // With unlocked, the login keyring is made and opened with a password
    // on the daemon's input; without, there is no keyring at all, and the
    // first store asks for a new one's password in a prompt.
    bool StartKeyring(bool unlocked);

    // The prompter's window once it is visible; 0 after the limit.
    unsigned long WaitForPrompt(std::chrono::milliseconds limit) const;
    // Presses Esc in the prompter's window.
    bool DismissPrompt(unsigned long window) const;

    const CPrivateHome& Home() const { return m_home; }

private:
    CPrivateHome m_home;
    std::string m_display;
    pid_t m_xvfb = -1;
    pid_t m_bus = -1;
    pid_t m_keyring = -1;
};

// Polls a condition about other processes until it holds or the limit passes.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}
