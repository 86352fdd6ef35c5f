#pragma once
// Outcome of a script build in every editor: messages to show in order, then
// at most one script to open.

#include <optional>
#include <string>
#include <vector>

struct BuildOutcome
{
    std::vector<std::string> messages;
    std::optional<std::string> script;
    // The script creates the object anew (a new one, or one re-created whole):
    // opening it clears the editor's unsaved-changes flag.
    bool createMode = false;
};
