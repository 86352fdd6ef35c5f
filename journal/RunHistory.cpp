/*
 * Turns a finished script run into history entries, one for each statement in order, all carrying
 * the same server name and database.
 */
#include "journal/RunHistory.h"

std::string HistoryServerName(const CConnectParams& params)
{
    // A port of 0 is left out: host db1 gives "db1:3306" or just "db1". An empty host and
    // "localhost" are named by their socket, and their port is not shown.
    if (!params.host.empty() && params.host != "localhost")
        return params.host + (params.port ? ":" + std::to_string(params.port) : "");
    return "localhost" + (params.options.socket.empty() ? "" : " via " + params.options.socket);
}

std::vector<CHistoryEntry> HistoryEntries(const CScriptRun& run, const std::string& server,
                                          const std::string& database)
{
    std::vector<CHistoryEntry> entries;
    entries.reserve(run.statements.size());
    for (const CStatementRun& statement : run.statements) {
        CHistoryEntry& entry = entries.emplace_back();
        entry.atMs = statement.startedMs;
        entry.server = server;
        entry.database = database;
        entry.statement = statement.text;
        entry.durationMs = statement.durationMs;
        entry.rows = statement.rows;
        entry.error = statement.error;
    }
    return entries;
}
