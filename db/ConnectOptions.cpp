/*
 * Turns TLS modes into text and back, tells what a mode demands, and looks whether a file can
 * serve as a CA file. The functions keep no state between calls. CheckCaFile answers with the
 * problem as text, so an empty string is its success.
 */
#include "db/ConnectOptions.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folds only A to Z, by adding 32 to the code ('A' 65 becomes 'a' 97), so the result does not
// depend on the locale and bytes beyond ASCII must match exactly.
bool SameNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// 16 << 20 is 16,777,216 bytes. CheckCaFile holds the whole file in memory, so it tests the size
// before it allocates.
constexpr size_t kMaxCaFileSize = 16 << 20;

} // namespace

const char* TlsModeName(ETlsMode mode)
{
    // Without a default label a compiler can warn about a mode left out; the return after the
    // switch gives a text on every path.
    switch (mode) {
    case ETlsMode::Require:
        return "Require";
    case ETlsMode::Verify:
        return "Verify";
    case ETlsMode::VerifyCa:
        return "Verify CA";
    case ETlsMode::Off:
        return "Off";
    case ETlsMode::Prefer:
        break;
    }
    return "Prefer";
}

std::optional<ETlsMode> TlsModeFromText(std::string_view text)
{
    // Each mode has two spellings, and the one TlsModeName gives is among them, so a name written
    // by it reads back as the same mode.
    static const struct
    {
        const char* name;
        ETlsMode mode;
    } names[] = {
        {"Prefer", ETlsMode::Prefer},   {"PREFERRED", ETlsMode::Prefer},
        {"Require", ETlsMode::Require}, {"REQUIRED", ETlsMode::Require},
        {"Verify", ETlsMode::Verify},   {"VERIFY_IDENTITY", ETlsMode::Verify},
        {"Verify CA", ETlsMode::VerifyCa}, {"VERIFY_CA", ETlsMode::VerifyCa},
        {"Off", ETlsMode::Off},         {"DISABLED", ETlsMode::Off},
    };
    for (const auto& name : names)
        if (SameNoCase(text, name.name))
            return name.mode;
    return std::nullopt;
}

const char* TlsModeChecks(ETlsMode mode)
{
    switch (mode) {
    case ETlsMode::Verify:
        return "The server's certificate and host name are checked.";
    case ETlsMode::VerifyCa:
        return "The server's certificate is checked against the CA file; its host name is not.";
    case ETlsMode::Off:
        return "The connection is never encrypted.";
    case ETlsMode::Prefer:
    case ETlsMode::Require:
        break;
    }
    return "The server's certificate is not checked.";
}

bool RequiresTls(ETlsMode mode)
{
    return mode == ETlsMode::Require || mode == ETlsMode::Verify || mode == ETlsMode::VerifyCa;
}

std::string CheckCaFile(const std::string& path)
{
    const std::string prefix = "The CA file \"" + path + "\" ";
    // O_NONBLOCK keeps open from waiting for a writer when the path is a FIFO; the fstat test then
    // turns it down.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return prefix + "cannot be opened: " + strerror(errno);
    struct stat info;
    std::string text;
    std::string problem;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        problem = "is not a regular file";
    else if (static_cast<size_t>(info.st_size) > kMaxCaFileSize)
        problem = "is too large for a certificate file";
    else {
        text.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        // One read may give less than asked, so this goes on up to the size fstat gave. A read
        // broken by a signal is tried again; an end of file or another error ends the loop with
        // what has come so far.
        while (done < text.size()) {
            const ssize_t got = read(fd, text.data() + done, text.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        // A file that became shorter after fstat would otherwise leave zero bytes at the end.
        text.resize(done);
        // Only the PEM opening line is looked for; the certificate itself is not parsed here.
        if (text.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
            problem = "holds no certificate";
    }
    close(fd);
    return problem.empty() ? std::string() : prefix + problem;
}

bool IsLocalHost(std::string_view host) { return host.empty() || host == "localhost"; }
