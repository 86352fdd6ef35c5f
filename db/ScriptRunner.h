#pragma once
// Runs SQL text on a session: the script is cut into statements by
// CStatementSplitter and each is sent on its own, with its own timing; the run
// stops at the first failure. Each statement's outcome is a status text and a
// result; only the last statement's result is kept.

#include "db/QueryResult.h"

#include <cstdint>
#include <string>

class CDBSession;

class CScriptRunner
{
public:
    static constexpr uint32_t kDefaultRowLimit = 200;

    explicit CScriptRunner(CDBSession& session) : m_session(session) {}

    // Rows kept of each result; the count line still reports them all.
    void SetRowLimit(uint32_t limit) { m_rowLimit = limit; }

    // One statement: status is overwritten with its timing and count lines
    // (or its error); result holds its columns and first rows.
    bool ExecuteStatement(const std::string& text, std::string& status, CQueryResult& result);
    // Every statement of the text in turn: each one's status is appended to
    // status, followed by CR LF when it succeeded; result holds the last
    // statement's result (empty after a failure). True when all succeeded.
    bool ExecuteScript(const std::string& text, std::string& status, CQueryResult& result);

private:
    CDBSession& m_session;
    uint32_t m_rowLimit = kDefaultRowLimit;
};
