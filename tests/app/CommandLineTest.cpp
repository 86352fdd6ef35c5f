// The command line, parsed and as the real executable answers it.

#include "app/CommandLine.h"
#include "tests/config/TempHome.h"
#include "tests/support/TestServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; Start copies the child's environment from it.
extern char** environ;

namespace {

using EAction = CCommandLine::EAction;

struct ParseCase
{
    const char* name;
    std::vector<std::string> arguments;
    EAction action;
    std::string message; // the start of it
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in place
// of the raw bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class CommandLineParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(CommandLineParse, ActionAndMessage)
{
    const ParseCase& c = GetParam();
    const CCommandLine line(c.arguments);
    EXPECT_EQ(line.Action(), c.action);
    // Compares only as many characters as the case gives: "--port takes a number" matches the
    // longer message that goes on with the range. An empty expectation therefore matches any
    // message, so the Run, Help and Version cases check the action alone.
    EXPECT_EQ(line.Message().substr(0, c.message.size()), c.message) << line.Message();
}

// The names become part of the test names through the lambda at the end, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineParse, ::testing::Values(
    ParseCase{"Nothing", {}, EAction::Run, ""},
    ParseCase{"Help", {"--help"}, EAction::Help, ""},
    ParseCase{"Version", {"--host", "h", "--version"}, EAction::Version, ""},
    ParseCase{"PortNotANumber", {"--port", "abc"}, EAction::Refuse, "--port takes a number from 0 to 65535, not \"abc\""},
    ParseCase{"PortTooLarge", {"--port=65536"}, EAction::Refuse, "--port takes a number"},
    ParseCase{"PortNegative", {"--port", "-1"}, EAction::Refuse, "--port takes a number"},
    ParseCase{"PortEmpty", {"--port="}, EAction::Refuse, "--port takes a number"},
    ParseCase{"Unknown", {"--colour"}, EAction::Refuse, "unknown option --colour"},
    ParseCase{"UnknownShort", {"-x"}, EAction::Refuse, "unknown option -x"},
    ParseCase{"MissingValue", {"shop", "--user"}, EAction::Refuse, "--user needs a value"},
    ParseCase{"TwoDatabases", {"a", "b"}, EAction::Refuse, "more than one database named"},
    ParseCase{"BadTlsMode", {"--ssl-mode", "VERIFY-CA"}, EAction::Refuse, "--ssl-mode takes Prefer"},
    ParseCase{"Password", {"--password", "secret"}, EAction::Refuse, "a password on the command line is refused"},
    ParseCase{"PasswordInline", {"--password=secret"}, EAction::Refuse, "a password on the command line"},
    ParseCase{"ShortPassword", {"-psecret"}, EAction::Refuse, "a password on the command line"},
    ParseCase{"HelpTakesNoValue", {"--help=yes"}, EAction::Refuse, "--help takes no value"},
    ParseCase{"RefusalWinsOverHelp", {"--help", "--port", "x"}, EAction::Refuse, "--port"},
    ParseCase{"QtOptions", {"-platform", "offscreen", "--style", "fusion", "-reverse", "-stylesheet=a.qss",
                            "-plugin", "evdevtablet"}, EAction::Run, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, ValuesGoToTheLogin)
{
    // Mixes both spellings, a value as the next argument and after "=", with a Qt option that must
    // be passed over. After "--" nothing is read as an option, so "--shop" becomes the database
    // name instead of being refused as unknown.
    const CCommandLine line({"-platform", "offscreen", "--host", "db.example", "--port=3307", "--user", "alice",
                             "--socket", "/run/s.sock", "--ssl-mode", "VERIFY_IDENTITY", "--ssl-ca=/etc/ca.pem",
                             "--", "--shop"});
    ASSERT_EQ(line.Action(), EAction::Run) << line.Message();
    const SLoginOverrides& login = line.Overrides();
    EXPECT_EQ(login.host, "db.example");
    EXPECT_EQ(login.port, 3307);
    EXPECT_EQ(login.user, "alice");
    EXPECT_EQ(login.socket, "/run/s.sock");
    EXPECT_EQ(login.tlsMode, ETlsMode::Verify);
    EXPECT_EQ(login.caFile, "/etc/ca.pem");
    EXPECT_EQ(login.database, "--shop");
    EXPECT_TRUE(login.NamesALogin());

    // A TLS mode alone changes how to connect but not where or as whom, so it does not count as
    // naming a login.
    const CCommandLine tlsOnly({"--ssl-mode", "Off"});
    EXPECT_FALSE(tlsOnly.Overrides().NamesALogin());
    EXPECT_EQ(CCommandLine({"shop"}).Overrides().database, "shop");
    // An empty value after "=" is accepted for the host, while the case PortEmpty above shows it
    // refused for the port.
    EXPECT_EQ(CCommandLine({"--host="}).Overrides().host, "");
}

// The real executable, run without a display.
struct SRun
{
    int status = -1;
    std::string out, err;
};

// Reads until read() gives 0, which a pipe does only once all its write ends are closed, or -1 on
// an error; what was read up to then is returned.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

// Starts the executable with no display in its environment; its stdout and
// stderr go to the returned pipes' read ends.
pid_t Start(const std::vector<std::string>& arguments, int& out, int& err)
{
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // The "=" in the prefix makes the whole variable name match, so DISPLAY=:0 is dropped but
        // a name that merely begins with DISPLAY stays.
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            entry.rfind("QT_QPA_PLATFORM=", 0) != 0)
            environment.push_back(entry);
    }
    // Pointers are taken only after the vector of strings is complete: growing it could move the
    // strings and leave earlier pointers dangling. The same holds for argv below, and both arrays
    // must end with a null pointer.
    std::vector<char*> env;
    for (std::string& entry : environment)
        env.push_back(entry.data());
    env.push_back(nullptr);
    std::vector<std::string> all{TABULANT_EXECUTABLE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int outPipe[2], errPipe[2];
    // Close-on-exec keeps the original pipe ends out of the child. The copies that adddup2 makes
    // as descriptors 1 and 2 do not inherit the flag, so they survive the exec.
    EXPECT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own write ends, or ReadAll would wait forever for an end of file
    // after the child has exited.
    close(outPipe[1]);
    close(errPipe[1]);
    out = outPipe[0];
    err = errPipe[0];
    return pid;
}

SRun RunExecutable(const std::vector<std::string>& arguments)
{
    SRun run;
    int out = -1, err = -1;
    const pid_t pid = Start(arguments, out, err);
    // Reading comes before the wait, because a child that fills a pipe blocks until someone reads
    // it and would not exit.
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    close(out);
    close(err);
    int status = 0;
    waitpid(pid, &status, 0);
    // Follows the shell's convention, so that a death by signal cannot pass for a normal exit code
    // of 0 or 2: SIGTERM, 15, gives 143.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

TEST(Executable, VersionAndHelpNeedNoDisplay)
{
    const SRun version = RunExecutable({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, CCommandLine::Version());
    EXPECT_EQ(version.out.rfind("tabulant ", 0), 0u);
    EXPECT_EQ(version.err, "");

    const SRun help = RunExecutable({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, CCommandLine::Help());
    EXPECT_EQ(help.out.rfind("Usage: tabulant [--host H] [--port P] [--user U] [--socket S] [--ssl-mode M] "
                             "[--ssl-ca FILE] [DATABASE]\n", 0), 0u);
}

TEST(Executable, BadInputGivesTheUsageAndExitCode2)
{
    // Spelling out the type of the first element lets the compiler deduce the list's element type;
    // the bare braces after it convert to the same vector.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--port", "abc"}, {"--no-such-option"}, {"--password", "secret"}}) {
        const SRun run = RunExecutable(arguments);
        EXPECT_EQ(run.status, 2) << arguments[0];
        EXPECT_EQ(run.out, "");
        // The expected text comes from parsing the same arguments in this process, so the
        // executable must print exactly the parser's message followed by the usage.
        EXPECT_EQ(run.err, "tabulant: " + CCommandLine(arguments).Message() + "\n" + CCommandLine::Usage());
        // Matters for the password case: the refused value must not be echoed to the terminal.
        EXPECT_EQ(run.err.find("secret"), std::string::npos);
    }
}

// Whether the server shows a connection of this user in this database.
bool ConnectedTo(const std::string& user, const std::string& database)
{
    const auto rows = test_server::AdminRows(
        "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER='" + user + "' AND DB='" + database + "'");
    // The count arrives as text; a query that gave no row counts as not connected.
    return !rows.empty() && rows[0] != "0";
}

TEST(Executable, QtsOwnArgumentsWorkAndTheCommandLineConnectsAtStart)
{
    // The limited user, so that no fixture's own admin connection counts.
    const TestLogin limited = test_server::Limited();
    // The name is unique to this run, so a process list row with this user and database can only
    // come from the executable started below.
    const std::string database = test_server::FreshDatabase(test_server::UniqueName("limited_start"));
    CPrivateHome home;
    // The password goes through an option file, since the command line refuses one.
    home.Dir().Write("home/.my.cnf", "[client]\npassword=" + limited.password + "\n");
    // No display: the window can only open because Qt takes -platform offscreen.
    int out = -1, err = -1;
    const pid_t pid = Start({"-platform", "offscreen", "--host", limited.host, "--port",
                             std::to_string(limited.port), "--user", limited.user, "--ssl-mode", "REQUIRED",
                             database},
                            out, err);
    bool connected = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // With WNOHANG, waitpid gives 0 while the child still runs, so the loop ends early when it
    // exits instead of polling for the full 30 seconds.
    while (!connected && std::chrono::steady_clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0) {
        connected = ConnectedTo(limited.user, database);
        if (!connected)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(connected);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // Read only after the child has ended: its write end is closed by then, so ReadAll reaches the
    // end of the pipe.
    const std::string errors = ReadAll(err);
    EXPECT_EQ(errors.find("could not connect to display"), std::string::npos) << errors;
    close(out);
    close(err);
    test_server::DropDatabase(database);
}

} // namespace
