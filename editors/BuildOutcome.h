#pragma once
// Outcome of a script build: a message to show, or a script to open.

#include <optional>
#include <string>

struct BuildOutcome
{
    std::string message;
    std::optional<std::string> script;
};
