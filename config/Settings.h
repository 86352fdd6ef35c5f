#pragma once
// Settings of the configuration file beyond the login, under root/settings;
// each is read with its default when absent or unusable.

#include "db/ScriptRunner.h"

#include <cstdint>
#include <string>

class CXmlConfig;

// root/settings/connect_timeout: whole seconds, 1 to 3600; default 10.
unsigned ReadConnectTimeout(CXmlConfig& config);

// root/settings/keep_tabs: "1" keeps the query tabs in the journal at a
// normal exit and opens them at the next start; default off.
bool ReadKeepTabs(CXmlConfig& config);
void WriteKeepTabs(CXmlConfig& config, bool keep);

// What query tabs do with results.
struct SResultSettings
{
    // Rows a result grid keeps.
    uint32_t rowLimit = CScriptRunner::kDefaultRowLimit;
    // What a NULL cell copies as.
    std::string nullCopy = {};
    // Runs of statements go to the server in one packet.
    bool batchStatements = true;
};

// root/settings/row_limit: 1 to 4294967295; default 200.
// root/settings/null_copy: any text; default nothing.
// root/settings/batch_statements: "0" sends every statement on its own; default on.
SResultSettings ReadResultSettings(CXmlConfig& config);
