#pragma once
// The history entries of a run: one for each statement it sent.

#include "db/DBSession.h"
#include "db/ScriptRun.h"
#include "journal/HistoryEntry.h"

#include <string>
#include <vector>

// The server as the history names it: host and port, or the local socket.
std::string HistoryServerName(const CConnectParams& params);

// Each statement the run sent, in order, on the server in the database.
std::vector<CHistoryEntry> HistoryEntries(const CScriptRun& run, const std::string& server,
                                          const std::string& database);
