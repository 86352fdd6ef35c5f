/*
 * Converts a login between its struct and the text nodes under root/login, and supplies the small
 * text helpers that go with it. Reading and writing come in two layers: one overload moves the
 * fields and treats the password as opaque sealed text, the other adds CPasswordProtector to open
 * or seal it. A caller that must not wait on a keyring uses the first layer and does the sealing
 * or opening elsewhere.
 */
#include "config/Login.h"

#include "config/PasswordProtector.h"
#include "config/XmlConfig.h"

#include <climits>

bool IsLoginText(std::string_view text)
{
    // This has to come first: the loop below relies on valid UTF-8 when it looks at a lead byte
    // and its successor.
    if (!CXmlConfig::CanHold(text))
        return false;
    // Valid UTF-8 by now: a C1 control is the two bytes C2 80 to C2 9F.
    for (size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and C2 would then be negative and count as below 0x20.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // After C2 the second byte is 80 to BF, so one upper bound is enough: C2 85 is refused, C2
        // A0 (a no-break space) passes.
        if (c < 0x20 || c == 0x7F ||
            (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0))
            return false;
    }
    return true;
}

uint16_t PortFromText(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    // Out-of-range values stop at the int limits, as the C library's atoi does.
    long long value = 0;
    // Clamping after each digit keeps value small enough that the next multiplication by ten
    // cannot overflow, however long the digits run.
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // One past INT_MAX, so that a negative number can still reach INT_MIN; a positive one is
        // cut to INT_MAX further down.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    // "65537" gives 1, "-1" gives 65535, and text without leading digits gives 0, which stands for
    // no port.
    return static_cast<uint16_t>(static_cast<int>(value));
}

std::string ConnectingText(const std::string& host, uint16_t port)
{
    constexpr uint16_t kDefaultPort = 3306;
    return "Connecting to " + (host.empty() ? std::string("localhost") : host) + ":" +
           std::to_string(port ? port : kDefaultPort) + "\u2026";
}

bool HasSavedLogin(CXmlConfig& config) { return config.CountNodes("root/login") != 0; }

SLogin ReadSavedLogin(CXmlConfig& config, std::string& sealedPassword)
{
    SLogin login;
    login.user = config.GetValue("root/login/user");
    sealedPassword = config.GetValue("root/login/pass");
    login.database = config.GetValue("root/login/db");
    login.port = PortFromText(config.GetValue("root/login/port"));
    login.host = config.GetValue("root/login/host");
    // An absent tls node and a text that names no mode both end as Prefer.
    login.tlsMode = TlsModeFromText(config.GetValue("root/login/tls")).value_or(ETlsMode::Prefer);
    login.caFile = config.GetValue("root/login/ca");
    login.socket = config.GetValue("root/login/socket");
    return login;
}

SLogin ReadSavedLogin(CXmlConfig& config, const CPasswordProtector& protector)
{
    std::string sealed;
    SLogin login = ReadSavedLogin(config, sealed);
    // No CKeyringCall is passed, so a wait here cannot be cancelled through one. A sealed text
    // that cannot be opened leaves the password empty.
    login.password = protector.Unprotect(sealed);
    return login;
}

std::optional<std::string> SealPassword(const CPasswordProtector& protector, const std::string& password,
                                        CKeyringCall* call)
{
    // An empty string inside the optional, not nullopt: WriteLogin then reports success for a
    // login without a password.
    if (password.empty())
        return std::string();
    return protector.Protect(password, call);
}

void WriteLogin(CXmlConfig& config, const SLogin& login, const std::string& sealedPassword)
{
    config.SetValue("root/login/user", login.user);
    config.SetValue("root/login/pass", sealedPassword);
    config.SetValue("root/login/db", login.database);
    config.SetIntValue("root/login/port", login.port);
    config.SetValue("root/login/host", login.host);
    config.SetValue("root/login/tls", TlsModeName(login.tlsMode));
    config.SetValue("root/login/ca", login.caFile);
    config.SetValue("root/login/socket", login.socket);
}

bool WriteLogin(CXmlConfig& config, const CPasswordProtector& protector, const SLogin& login)
{
    // Never the password in clear: without a key nothing is kept.
    const auto sealed = SealPassword(protector, login.password);
    // The other fields are written even when sealing failed, and the empty text replaces a
    // password stored earlier.
    WriteLogin(config, login, sealed.value_or(""));
    return sealed.has_value();
}
