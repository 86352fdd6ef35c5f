#pragma once
// The command line: tabulant [--host H] [--port P] [--user U] [--socket S]
// [--ssl-mode M] [--ssl-ca FILE] [DATABASE], --help and --version. Qt's own
// options (-platform, -style, ...) are passed over and left to Qt. Read
// before any window exists, so --help, --version and bad input need no
// display.

#include "config/LoginPrefill.h"

#include <cstdio>
#include <string>
#include <vector>

class CCommandLine
{
public:
    enum class EAction
    {
        Run,
        Help,
        Version,
        Refuse, // bad input: a message and the usage on stderr, exit code 2
    };

    // The arguments after the program name.
    explicit CCommandLine(const std::vector<std::string>& arguments);
    CCommandLine(int argc, char** argv);

    EAction Action() const { return m_action; }
    const SLoginOverrides& Overrides() const { return m_overrides; }
    // Why the command line is refused.
    const std::string& Message() const { return m_message; }

    // Prints what the action calls for; returns the exit code (0 or 2).
    int Report(FILE* out, FILE* err) const;

    static std::string Usage();
    static std::string Help();
    static std::string Version();

private:
    void Parse(const std::vector<std::string>& arguments);
    void Refuse(std::string message);

    EAction m_action = EAction::Run;
    SLoginOverrides m_overrides;
    std::string m_message;
};
