/*
 * Turns the program's arguments into one action and a set of login overrides in a single pass from
 * left to right. Both constructors hand their list to Parse, which fills the overrides as it goes
 * and stops at the first argument that Refuse turns down. The action is settled after the last
 * argument, so a caller asks for it once the object exists. Report then maps that action to output
 * and an exit code with plain C streams, needing nothing from Qt.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#ifndef TABULANT_VERSION
#error TABULANT_VERSION must name the version
#endif

namespace {

// Qt's own options (QGuiApplication, QApplication, the xcb platform), with
// one dash or two; these take a value as the next argument or after "=".
const char* const kQtValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet",
    "qmljsdebugger",
};
// These take no value, so the argument after one is read on its own: "-reverse shop" still names
// the database shop.
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// N is deduced from the array, so a list can grow without a count to keep in step. Comparing with
// a string_view compares the characters, not the pointers.
template <size_t N>
bool Contains(const char* const (&names)[N], std::string_view name)
{
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

} // namespace

CCommandLine::CCommandLine(const std::vector<std::string>& arguments) { Parse(arguments); }

// Starts at 1 because argv[0] is the program's name; with no further arguments the list is empty
// and the action becomes Run.
CCommandLine::CCommandLine(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    Parse(arguments);
}

void CCommandLine::Refuse(std::string message)
{
    if (m_action == EAction::Refuse)
        return; // the first problem is the one told
    m_action = EAction::Refuse;
    m_message = std::move(message);
}

// The order of the tests matters, since each one relies on the earlier ones having taken their
// arguments out. A repeated option replaces its earlier value, while a second database is refused.
// For example, --port 3307 shop gives port 3307 and database shop.
void CCommandLine::Parse(const std::vector<std::string>& arguments)
{
    bool help = false;
    bool version = false;
    bool optionsEnd = false;
    for (size_t i = 0; i < arguments.size() && m_action != EAction::Refuse; ++i) {
        const std::string& argument = arguments[i];
        // An empty argument and a lone "-" count as database names. After "--" so does anything
        // else: "-- -odd" names the database -odd.
        if (optionsEnd || argument.empty() || argument[0] != '-' || argument == "-") {
            if (m_overrides.database)
                Refuse("more than one database named: \"" + *m_overrides.database + "\" and \"" +
                       argument + "\"");
            else
                m_overrides.database = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnd = true;
            continue;
        }
        const bool twoDashes = argument.compare(0, 2, "--") == 0;
        const std::string body = argument.substr(twoDashes ? 2 : 1);
        // Only the first "=" splits, so --user=a=b gives the value a=b. "--host=" gives a value
        // that is present but empty, which differs from giving none.
        const auto equals = body.find('=');
        const std::string name = body.substr(0, equals);
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos)
            inlineValue = body.substr(equals + 1);

        // Qt's options are often written with one dash, so they must be passed over before the
        // one-dash refusals below.
        if (Contains(kQtValueOptions, name)) {
            // Without this skip, "-style fusion shop" would take fusion as the database and refuse
            // shop as a second one. At the end of the list the extra step merely ends the loop.
            if (!inlineValue)
                ++i; // Qt takes the next argument as its value
            continue;
        }
        if (Contains(kQtFlags, name))
            continue;
        // Must stay ahead of the unknown-option refusals, which repeat the argument: this message
        // leaves out what was typed, as in -psecret.
        if (name == "password" || (!twoDashes && name.compare(0, 1, "p") == 0)) {
            Refuse("a password on the command line is refused: every user of this machine can read "
                   "it. Put it in an option file (the [client] or [tabulant] group of ~/.my.cnf), "
                   "save it with the login, or type it into the connect dialog.");
            continue;
        }
        if (!twoDashes) {
            Refuse("unknown option " + argument);
            continue;
        }
        if (name == "help" || name == "version") {
            if (inlineValue)
                Refuse("--" + name + " takes no value");
            (name == "help" ? help : version) = true;
            continue;
        }
        // Each name here needs its own branch below, because the last else treats whatever is left
        // as the port.
        static const char* const valued[] = {"host", "port", "user", "socket", "ssl-mode", "ssl-ca"};
        if (!Contains(valued, name)) {
            Refuse("unknown option --" + name);
            continue;
        }
        std::string value;
        // The next argument is taken whatever it looks like: in "--user --help" the user becomes
        // --help and no help is shown.
        if (inlineValue)
            value = *inlineValue;
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        else {
            Refuse("--" + name + " needs a value");
            continue;
        }
        if (name == "host")
            m_overrides.host = value;
        else if (name == "user")
            m_overrides.user = value;
        else if (name == "socket")
            m_overrides.socket = value;
        else if (name == "ssl-ca")
            m_overrides.caFile = value;
        else if (name == "ssl-mode") {
            m_overrides.tlsMode = TlsModeFromText(value);
            if (!m_overrides.tlsMode)
                Refuse("--ssl-mode takes Prefer, Require, Verify, \"Verify CA\" or Off (or PREFERRED, "
                       "REQUIRED, VERIFY_IDENTITY, VERIFY_CA, DISABLED), not \"" + value + "\"");
        } else {
            // Parsed into an unsigned wider than the port, so 65536 is caught by the range test
            // before the cast could cut it to 0. A text such as 33x6 stops at the x, short of the
            // end, and is refused too.
            unsigned port = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (value.empty() || error != std::errc() || end != value.data() + value.size() || port > 65535)
                Refuse("--port takes a number from 0 to 65535, not \"" + value + "\"");
            else
                m_overrides.port = static_cast<uint16_t>(port);
        }
    }
    // Decided only after the whole line was read, so --help followed by an unknown option is
    // refused. Help wins when both help and version are asked for.
    if (m_action != EAction::Refuse)
        m_action = help ? EAction::Help : version ? EAction::Version : EAction::Run;
}

// Run prints nothing and returns 0, the same code as Help and Version, so the caller must look at
// Action() to know whether to go on.
int CCommandLine::Report(FILE* out, FILE* err) const
{
    switch (m_action) {
    case EAction::Help:
        std::fputs(Help().c_str(), out);
        return 0;
    case EAction::Version:
        std::fputs(Version().c_str(), out);
        return 0;
    case EAction::Refuse:
        std::fprintf(err, "tabulant: %s\n%s", m_message.c_str(), Usage().c_str());
        return 2;
    case EAction::Run:
        break;
    }
    return 0;
}

std::string CCommandLine::Usage()
{
    return "Usage: tabulant [--host H] [--port P] [--user U] [--socket S] [--ssl-mode M] "
           "[--ssl-ca FILE] [DATABASE]\n";
}

std::string CCommandLine::Help()
{
    return Usage() +
           "Browse, query and design MySQL and MariaDB databases.\n"
           "\n"
           "  --host H        the server's host name or address; empty or localhost: the\n"
           "                  local server through its socket\n"
           "  --port P        the server's TCP port (0: the default port)\n"
           "  --user U        the user name\n"
           "  --socket S      the socket of the local server\n"
           "  --ssl-mode M    TLS: Prefer (the default), Require, Verify, \"Verify CA\" or\n"
           "                  Off; also PREFERRED, REQUIRED, VERIFY_IDENTITY, VERIFY_CA\n"
           "                  and DISABLED\n"
           "  --ssl-ca FILE   the CA certificates Verify checks the server against\n"
           "                  (default: the system's store); Verify CA needs one\n"
           "  --help          show this help and exit\n"
           "  --version       show the version and exit\n"
           "\n"
           "When a host, port, user, socket or database is given, Tabulant connects at\n"
           "start; otherwise, or when that fails, the connect dialog opens filled in.\n"
           "Values not given come from the saved login or, without one, from the\n"
           "[client] and [tabulant] groups of the option files (/etc/my.cnf,\n"
           "/etc/mysql/my.cnf, ~/.my.cnf). A password is never taken from the command\n"
           "line: it comes from the option files, the saved login or the dialog.\n"
           "Qt's own options, such as -platform and -style, are accepted.\n";
}

std::string CCommandLine::Version() { return std::string("tabulant ") + TABULANT_VERSION + "\n"; }
