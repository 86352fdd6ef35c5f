/*
 * Runs helper programs as child processes and waits until each one answers. The start methods put
 * the display and bus addresses into the environment, which later children and the dbus-send and
 * xdotool calls inherit, so the order of calls matters: display, bus, keyring. Readiness is judged
 * by an answer, since a successful spawn proves no more than that the process exists. The process
 * ids are kept in members, and the destructor ends the processes in reverse order of starting.
 */
#include "tests/keyring/PrivateDesktop.h"

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// Starts a command with the given descriptors as its own (descriptor, as
// which); its output and errors go nowhere otherwise.
pid_t Spawn(const std::vector<std::string>& command, const std::vector<std::pair<int, int>>& descriptors = {})
{
    // posix_spawnp wants writable char pointers, so argv points into this copy. The copy must stay
    // unchanged until the call returns.
    std::vector<std::string> words = command;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // File actions run in the order they were added, so a pair naming 1 or 2 overrides /dev/null.
    // The duplicate lacks the close-on-exec flag and survives into the command, while the
    // O_CLOEXEC originals close.
    for (const auto& [fd, as] : descriptors)
        posix_spawn_file_actions_adddup2(&actions, fd, as);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid)
{
    // kill() with 0 or -1 would signal the whole process group or every process it may reach, so a
    // part never started is skipped.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // Reaps the child and blocks until it has really ended, so the next part stops after it.
    waitpid(pid, nullptr, 0);
}

// A command's standard output; empty when it fails.
std::string Output(const std::string& command)
{
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return {};
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    return pclose(pipe) == 0 ? text : std::string();
}

bool NameHasOwner(const std::string& name)
{
    return Output("dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                  "org.freedesktop.DBus.NameHasOwner string:" + name)
               .find("boolean true") != std::string::npos;
}

} // namespace

CPrivateDesktop::~CPrivateDesktop()
{
    Stop(m_keyring);
    Stop(m_bus);
    Stop(m_xvfb);
}

bool CPrivateDesktop::StartDisplay()
{
    // Xvfb takes a free display number and writes it to the pipe once ready.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return false;
    m_xvfb = Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "800x600x24"}, {{ready[1], 3}});
    // The parent must drop its write end: otherwise, if Xvfb died without writing, the read below
    // would never see the end of the pipe and would hang.
    close(ready[1]);
    std::string number;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (m_xvfb <= 0 || number.empty())
        return false;
    m_home.Set("DISPLAY", ":" + number);
    return true;
}

bool CPrivateDesktop::StartBus()
{
    // The bus starts only the prompter, and only from here.
    const CTempDir& dir = m_home.Dir();
    const std::string socket = dir.File("runtime/bus");
    dir.Write("services/org.gnome.keyring.SystemPrompter.service",
              "[D-BUS Service]\nName=org.gnome.keyring.SystemPrompter\nExec=/usr/libexec/gcr-prompter\n");
    dir.Write("bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>unix:path=" + socket +
                  "</listen><auth>EXTERNAL</auth><servicedir>" + dir.File("services") +
                  "</servicedir><policy context=\"default\">"
                  "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                  "<allow own=\"*\"/></policy></busconfig>\n");
    dir.Write("runtime/.keep", "");
    chmod(dir.File("runtime").c_str(), 0700);
    // Set before the spawn because dbus-send, used below to poll, finds the bus through this
    // variable, as does the keyring daemon.
    m_home.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket);
    m_bus = Spawn({"dbus-daemon", "--nofork", "--config-file=" + dir.File("bus.conf")});
    return m_bus > 0 && WaitUntil([] { return NameHasOwner("org.freedesktop.DBus"); });
}

bool CPrivateDesktop::StartKeyring(bool unlocked)
{
    if (!unlocked) {
        m_keyring = Spawn({"gnome-keyring-daemon", "--foreground", "--components=secrets"});
    } else {
        int password[2];
        if (pipe2(password, O_CLOEXEC) != 0)
            return false;
        m_keyring = Spawn({"gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"},
                          {{password[0], 0}});
        close(password[0]);
        // The 13 bytes are the 12 characters of the password and its newline. They fit in the
        // pipe's buffer, so the write does not wait for the daemon to read.
        const bool written = write(password[1], "test-keyring\n", 13) == 13;
        // Closing the last write end gives the daemon the end of its input, where the password
        // stops.
        close(password[1]);
        if (!written)
            return false;
    }
    return m_keyring > 0 && WaitUntil([] { return NameHasOwner("org.freedesktop.secrets"); });
}

unsigned long CPrivateDesktop::WaitForPrompt(std::chrono::milliseconds limit) const
{
    unsigned long window = 0;
    WaitUntil(
        [&] {
            // When xdotool finds nothing, Output is empty and strtoul gives 0, so polling goes on.
            // With several windows, the number before the first line break counts.
            window = std::strtoul(Output("xdotool search --onlyvisible --class gcr-prompter").c_str(), nullptr, 10);
            return window != 0;
        },
        limit);
    return window;
}

bool CPrivateDesktop::DismissPrompt(unsigned long window) const
{
    // Without a window manager the prompt is given the focus by hand.
    return std::system(("xdotool windowfocus " + std::to_string(window) + " key Escape >/dev/null 2>&1").c_str()) == 0;
}
