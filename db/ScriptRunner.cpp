#include "db/ScriptRunner.h"

#include "db/DBSession.h"
#include "db/DdlKinds.h"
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
    if (!m_session.UseResult()) {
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
    // The first rows are kept; the rest are counted as they stream and dropped.
    constexpr uint64_t kToldEvery = 4096;
    uint64_t rowCount = 0;
    if (m_rowsRead)
        m_rowsRead->store(0, std::memory_order_relaxed);
    if (m_session.FetchColumns(result.columns)) {
        result.rows.reserve(std::min<size_t>(m_rowLimit, 1024));
        CResultRow row;
        while (m_session.ReadRow(rowCount < m_rowLimit ? &row : nullptr)) {
            if (rowCount < m_rowLimit)
                result.rows.push_back(std::move(row));
            if (++rowCount % kToldEvery == 0 && m_rowsRead)
                m_rowsRead->store(rowCount, std::memory_order_relaxed);
        }
        const bool failed = !m_session.GetErrorText().empty();
        if (!m_session.EndResult() || failed) {
            status = m_session.GetErrorText();
            result.rows.clear();
            return false;
        }
    }
    result.totalRows = rowCount;
    result.statement = text;
    result.database = m_session.GetCurrentSchema();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    AppendCount(status, "Selected rows: ", static_cast<int32_t>(rowCount));
    return true;
}

bool CScriptRunner::Stop(CScriptOutcome::EStop stop, size_t index, size_t offset, size_t length,
                         CQueryResult& result)
{
    m_outcome.stop = stop;
    m_outcome.stoppedAt = index;
    m_outcome.stoppedOffset = offset;
    m_outcome.stoppedLength = length;
    result.Clear();
    return false;
}

bool CScriptRunner::ExecuteScript(const std::string& text, std::string& status, CQueryResult& result)
{
    using EStop = CScriptOutcome::EStop;
    m_outcome = {};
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
    // Where the statement before ended: a bad DELIMITER line comes after it.
    size_t previousEnd = 0;
    for (size_t index = 0;; ++index) {
        modes.noBackslashEscapes = m_session.ServerHasNoBackslashEscapes();
        if (readModes) {
            modes.ansiQuotes = m_session.ReadAnsiQuotes();
            readModes = false;
        }
        const auto step = splitter.Next(modes, statement, error);
        if (step == CStatementSplitter::EStep::End)
            return true;
        const size_t offset = static_cast<size_t>(statement.data() - text.data());
        if (Cancelled())
            return Stop(EStop::CancelledBefore, index, offset, statement.size(), result);
        result.Clear();
        if (step == CStatementSplitter::EStep::Error) {
            status += error;
            m_outcome.error = error;
            // The bad DELIMITER line is where the splitter stopped.
            return Stop(EStop::Failed, index, previousEnd, 0, result);
        }
        if (m_observer)
            m_observer->StatementStarting(index, offset, statement.size());
        const auto sent = std::chrono::system_clock::now();
        const auto start = std::chrono::steady_clock::now();
        const bool ok = ExecuteStatement(std::string(statement), statementStatus, result);
        if (m_observer) {
            CStatementRun run;
            run.text = std::string(statement);
            run.startedMs = std::chrono::duration_cast<std::chrono::milliseconds>(sent.time_since_epoch()).count();
            run.durationMs =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
            if (!ok)
                run.error = statementStatus;
            else
                run.rows = result.HasColumns() ? static_cast<int64_t>(result.totalRows)
                                               : static_cast<int64_t>(m_session.GetAffectedRows());
            m_observer->StatementEnded(run);
        }
        status += statementStatus;
        if (!ok) {
            m_outcome.error = m_session.GetServerMessage();
            const EStop stop = m_session.WasLost() ? EStop::Lost : Cancelled() ? EStop::Cancelled : EStop::Failed;
            return Stop(stop, index, offset, statement.size(), result);
        }
        status += "\r\n";
        ++m_outcome.succeeded;
        previousEnd = offset + statement.size();
        for (const EObjectKind kind : DdlObjectKinds(statement))
            if (std::find(m_outcome.changed.begin(), m_outcome.changed.end(), kind) == m_outcome.changed.end())
                m_outcome.changed.push_back(kind);
        // A statement that was still running when the cancel came ends the run.
        if (Cancelled())
            return Stop(EStop::Cancelled, index, offset, statement.size(), result);
        if (hasDoubleQuote && ContainsNoCase(statement, "SQL_MODE"))
            readModes = true;
    }
}
