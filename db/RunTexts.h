#pragma once
// The texts a query tab shows of a run, made from the run's value alone.

#include "db/ScriptRun.h"

#include <cstddef>
#include <string>

// Where a statement starts in the editor, 1-based.
struct SRunPlace
{
    size_t line = 1;
    size_t column = 1;
};

// The lines saying where the run stopped and what did and did not run (the
// stopping statement starts at place), and that the connection was made
// again or cut; empty when every statement ran and nothing else happened.
// A run that could not connect says that instead.
std::string RunSummary(const CScriptRun& run, SRunPlace place);

// The message pane's text: the statements' status lines, then the summary.
std::string RunMessage(const std::string& status, const std::string& summary);

// The status bar's text once the run ended: the summary's last line, or how
// many statements ran in how long.
std::string RunStatusText(const CScriptRun& run, const std::string& summary);

// The status bar's text while the statement (0-based) of total runs.
std::string RunProgressText(size_t current, size_t total, double seconds);

// What a fetch of more rows of the grid's statement came to.
std::string FetchText(const CScriptRun& run);
