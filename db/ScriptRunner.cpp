#include "db/ScriptRunner.h"

#include "db/DBSession.h"
#include "db/SqlText.h"
#include "db/StatementSplitter.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace {

// "Successfull on %.2f sec." for a span in milliseconds.
void AppendTiming(std::string& status, long long milliseconds)
{
    char figure[32];
    const auto end = std::to_chars(figure, figure + sizeof figure, static_cast<double>(milliseconds) / 1000,
                                   std::chars_format::fixed, 2);
    status += "Successfull on ";
    status.append(figure, end.ptr);
    status += " sec.";
}

// label followed by "%d." of the count.
void AppendCount(std::string& status, const char* label, int32_t count)
{
    char figure[16];
    const auto end = std::to_chars(figure, figure + sizeof figure, count);
    status += label;
    status.append(figure, end.ptr);
    status += '.';
}

} // namespace

bool CScriptRunner::ExecuteStatement(const std::string& text, std::string& status, CQueryResult& result)
{
    result.rows.clear();
    const auto start = std::chrono::steady_clock::now();
    if (!m_session.Query(text)) {
        status = m_session.GetErrorText();
        return false;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (!m_session.StoreResult()) {
        // Fetching failed (a later result of a CALL, an error while the rows
        // came): the statement failed, whatever its first answer said.
        status = m_session.GetErrorText();
        return false;
    }
    status.clear();
    AppendTiming(status, elapsed.count());
    if (const int32_t affected = m_session.GetAffectedRows()) {
        AppendCount(status, "Affected rows: ", affected);
        return true;
    }
    m_session.FetchColumns(result.columns);
    const uint32_t rowCount = m_session.GetRowCount();
    const uint32_t kept = std::min(rowCount, m_rowLimit);
    result.rows.reserve(kept);
    for (uint32_t i = 0; i < kept; ++i) {
        result.rows.push_back(m_session.GetRow());
        m_session.NextRow();
    }
    result.totalRows = rowCount;
    AppendCount(status, "Selected rows: ", static_cast<int32_t>(rowCount));
    return true;
}

bool CScriptRunner::ExecuteScript(const std::string& text, std::string& status, CQueryResult& result)
{
    CStatementSplitter splitter(text);
    SqlModes modes;
    // ANSI_QUOTES only changes how "..." reads: look it up when the script has
    // one, and again after a statement that mentions sql_mode.
    const bool hasDoubleQuote = text.find('"') != std::string::npos &&
                                text.find_first_not_of(" \t\r\n") != std::string::npos;
    bool readModes = hasDoubleQuote;
    std::string statementStatus;
    std::string error;
    std::string_view statement;
    for (;;) {
        modes.noBackslashEscapes = m_session.ServerHasNoBackslashEscapes();
        if (readModes) {
            modes.ansiQuotes = m_session.ReadAnsiQuotes();
            readModes = false;
        }
        const auto step = splitter.Next(modes, statement, error);
        if (step == CStatementSplitter::EStep::End)
            return true;
        result.Clear();
        if (step == CStatementSplitter::EStep::Error) {
            status += error;
            return false;
        }
        const bool ok = ExecuteStatement(std::string(statement), statementStatus, result);
        status += statementStatus;
        if (!ok) {
            result.Clear();
            return false;
        }
        status += "\r\n";
        if (hasDoubleQuote && ContainsNoCase(statement, "SQL_MODE"))
            readModes = true;
    }
}
