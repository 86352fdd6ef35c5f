#pragma once
// One run of a script, as a value: every statement sent, in order, with what
// came of it, how the run ended, and what the connection did around it. The
// texts the user reads of a run are made from it (db/RunTexts.h).

#include "db/QueryResult.h"
#include "db/ScriptRunner.h"

#include <cstddef>
#include <string>
#include <vector>

struct CScriptRun
{
    bool succeeded = false;
    // Each statement's status lines, as the runner gives them.
    std::string status;
    // The last statement's result.
    CQueryResult result;
    CScriptOutcome outcome;
    // Statements the script has.
    size_t total = 0;
    // The connection had broken and was made again before the run.
    bool reconnected = false;
    // The connection could not be made: status says why, nothing ran.
    bool notConnected = false;
    // The server did not answer the cancel: the connection was cut.
    bool cutOff = false;
    double seconds = 0;
    // Every statement sent, in order, with its outcome.
    std::vector<CStatementRun> statements;
};
