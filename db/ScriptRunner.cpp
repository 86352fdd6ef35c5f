#include "db/ScriptRunner.h"

#include "db/DBSession.h"
#include "db/DdlKinds.h"
#include "db/ScriptRun.h"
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
    return ReadAnswer(text, start, status, result);
}

bool CScriptRunner::ReadAnswer(const std::string& text, std::chrono::steady_clock::time_point start,
                               std::string& status, CQueryResult& result)
{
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
    m_outcome.sentThrough = std::max(m_outcome.sentThrough, index);
    m_outcome.stoppedOffset = offset;
    m_outcome.stoppedLength = length;
    result.Clear();
    return false;
}

CScriptRun CScriptRunner::Run(const std::string& text)
{
    const auto start = std::chrono::steady_clock::now();
    CScriptRun run;
    run.succeeded = ExecuteScript(text, run.status, run.result);
    run.outcome = m_outcome;
    run.statements = m_statements;
    run.total = m_total;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

namespace {

constexpr size_t kBatchStatements = 1000;
// ER_PARSE_ERROR.
constexpr unsigned kParseError = 1064;
constexpr size_t kBatchBytes = 1000 * 1000;

// A statement after which the rest of the script may split or run otherwise.
bool EndsBatch(std::string_view statement, const SqlModes& modes)
{
    const std::vector<std::string> words = SqlWords(statement, modes, 1);
    if (!words.empty() && (words[0] == "USE" || words[0] == "CALL"))
        return true;
    return MentionsAny(statement, modes, {"SQL_MODE", "NAMES", "CHARACTER", "CHARSET"});
}

} // namespace

bool CScriptRunner::Joins(std::string_view statement, const CStatementSplitter& splitter,
                          const SqlModes& modes) const
{
    // A compound body goes alone: only a statement whose one semicolon ends it
    // is read by the server just as the splitter read it.
    return m_batching && splitter.GetDelimiter() == ";" && HasNoInnerSemicolon(statement, modes);
}

bool CScriptRunner::Account(const CPiece& piece, size_t index, bool ok, const std::string& statementStatus,
                            std::chrono::system_clock::time_point sent, std::chrono::steady_clock::time_point start,
                            bool lastOfPacket, size_t sentThrough, std::string& status, CQueryResult& result)
{
    using EStop = CScriptOutcome::EStop;
    CStatementRun& run = m_statements.emplace_back();
    run.text = std::string(piece.text);
    run.offset = piece.offset;
    run.length = piece.text.size();
    run.startedMs = std::chrono::duration_cast<std::chrono::milliseconds>(sent.time_since_epoch()).count();
    run.durationMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (!ok)
        run.error = statementStatus;
    else
        run.rows = result.HasColumns() ? static_cast<int64_t>(result.totalRows)
                                       : static_cast<int64_t>(m_session.GetAffectedRows());
    status += statementStatus;
    if (!ok) {
        m_outcome.error = m_session.GetServerMessage();
        m_outcome.sentThrough = sentThrough;
        const EStop stop = m_session.WasLost() ? EStop::Lost : Cancelled() ? EStop::Cancelled : EStop::Failed;
        return Stop(stop, index, piece.offset, piece.text.size(), result);
    }
    status += "\r\n";
    ++m_outcome.succeeded;
    for (const EObjectKind kind : DdlObjectKinds(piece.text, piece.modes))
        if (std::find(m_outcome.changed.begin(), m_outcome.changed.end(), kind) == m_outcome.changed.end())
            m_outcome.changed.push_back(kind);
    // A statement that was still running when the cancel came ends the run;
    // in a packet the server runs the rest before an answer can be read, so
    // the cancel is heard once the packet is answered.
    if (lastOfPacket && Cancelled())
        return Stop(EStop::Cancelled, index, piece.offset, piece.text.size(), result);
    return true;
}

bool CScriptRunner::RunPieces(const std::vector<CPiece>& pieces, size_t index, std::string& status,
                              CQueryResult& result)
{
    std::string statementStatus;
    const size_t last = index + pieces.size() - 1;
    if (pieces.size() == 1) {
        if (m_batching && !m_session.SetMultiStatements(false)) {
            status += m_session.GetErrorText();
            m_outcome.error = m_session.GetServerMessage();
            return Stop(CScriptOutcome::EStop::Failed, index, pieces[0].offset, pieces[0].text.size(), result);
        }
        if (m_observer)
            m_observer->StatementStarting(index, pieces[0].offset, pieces[0].text.size());
        const auto sent = std::chrono::system_clock::now();
        const auto start = std::chrono::steady_clock::now();
        result.Clear();
        const bool ok = ExecuteStatement(std::string(pieces[0].text), statementStatus, result);
        return Account(pieces[0], index, ok, statementStatus, sent, start, true, index, status, result);
    }

    // One packet: each statement ends with its semicolon, on a line of its own
    // so that a trailing comment cannot take in the next one.
    std::string packet;
    for (const CPiece& piece : pieces) {
        packet += piece.text;
        if (piece.text.find_last_not_of(" \t\r\n") != std::string_view::npos &&
            piece.text[piece.text.find_last_not_of(" \t\r\n")] != ';')
            packet += "\n;";
        packet += '\n';
    }
    if (!m_session.SetMultiStatements(true)) {
        status += m_session.GetErrorText();
        m_outcome.error = m_session.GetServerMessage();
        return Stop(CScriptOutcome::EStop::Failed, index, pieces[0].offset, pieces[0].text.size(), result);
    }
    if (m_observer)
        m_observer->StatementStarting(index, pieces[0].offset, pieces[0].text.size());
    auto sent = std::chrono::system_clock::now();
    auto start = std::chrono::steady_clock::now();
    result.Clear();
    bool ok = m_session.Query(packet);
    if (!ok)
        statementStatus = m_session.GetErrorText();
    for (size_t i = 0;; ++i) {
        const CPiece& piece = pieces[i];
        if (ok)
            ok = ReadAnswer(std::string(piece.text), start, statementStatus, result);
        // A statement the server could not parse did not run, and its error
        // quotes the statements after it: sent alone it says what it says on
        // its own, and the script goes on from there.
        if (!ok && m_session.GetLastErrorNumber() == kParseError && m_session.IsConnected()) {
            const std::vector<CPiece> alone{piece};
            if (!RunPieces(alone, index + i, status, result))
                return false;
            const std::vector<CPiece> rest(pieces.begin() + static_cast<std::ptrdiff_t>(i) + 1, pieces.end());
            return rest.empty() || RunPieces(rest, index + i + 1, status, result);
        }
        const bool lastOfPacket = i + 1 == pieces.size();
        // The statements after a failure in the packet were not run by the server.
        if (!ok || lastOfPacket) {
            // A CALL at the packet's end may leave further results of its own.
            if (ok && !m_session.EndAnswers()) {
                ok = false;
                statementStatus = m_session.GetErrorText();
            }
            return Account(piece, index + i, ok, statementStatus, sent, start, lastOfPacket, last, status, result);
        }
        if (!Account(piece, index + i, ok, statementStatus, sent, start, false, last, status, result))
            return false;
        // The next statement's time runs from this one's answer.
        if (m_observer)
            m_observer->StatementStarting(index + i + 1, pieces[i + 1].offset, pieces[i + 1].text.size());
        sent = std::chrono::system_clock::now();
        start = std::chrono::steady_clock::now();
        result.Clear();
        ok = m_session.NextResult();
        if (!ok)
            statementStatus = m_session.GetErrorText();
    }
}

bool CScriptRunner::ExecuteScript(const std::string& text, std::string& status, CQueryResult& result)
{
    using EStop = CScriptOutcome::EStop;
    m_outcome = {};
    m_statements.clear();
    m_total = 0;
    CStatementSplitter splitter(text);
    SqlModes modes;
    // The modes the statements still to run were counted with.
    std::optional<SqlModes> counted;
    // ANSI_QUOTES only changes how "..." reads: look it up when the script has
    // one, and again after a statement that mentions sql_mode.
    const bool hasDoubleQuote = text.find('"') != std::string::npos &&
                                text.find_first_not_of(" \t\r\n") != std::string::npos;
    bool readModes = hasDoubleQuote;
    std::string error;
    std::string_view statement;
    // Where the statement before ended: a bad DELIMITER line comes after it.
    size_t previousEnd = 0;
    // A statement taken while filling a packet that must go alone after it.
    std::vector<CPiece> carried;
    for (size_t index = 0;;) {
        modes.noBackslashEscapes = m_session.ServerHasNoBackslashEscapes();
        if (readModes) {
            modes.ansiQuotes = m_session.ReadAnsiQuotes();
            readModes = false;
        }
        if (counted != modes) {
            // The rest reads otherwise now: count it again.
            CStatementSplitter rest = splitter;
            size_t count = index + carried.size();
            std::string ignored;
            while (rest.Next(modes, statement, ignored) == CStatementSplitter::EStep::Statement)
                ++count;
            counted = modes;
            m_total = count;
            if (m_observer)
                m_observer->StatementCount(m_total);
        }
        // The statements to send now: one that goes alone, or a run of
        // plain ones gathered into one packet.
        std::vector<CPiece> pieces = std::move(carried);
        carried.clear();
        auto step = CStatementSplitter::EStep::Statement;
        size_t bytes = 0;
        while (pieces.empty() || (pieces.size() < kBatchStatements && bytes < kBatchBytes &&
                                  Joins(pieces.back().text, splitter, modes) && !EndsBatch(pieces.back().text, modes))) {
            step = splitter.Next(modes, statement, error);
            if (step != CStatementSplitter::EStep::Statement)
                break;
            const CPiece piece{statement, static_cast<size_t>(statement.data() - text.data()), modes};
            if (!pieces.empty() && !Joins(statement, splitter, modes)) {
                // The packet goes first, then this one alone.
                carried.push_back(piece);
                break;
            }
            pieces.push_back(piece);
            bytes += statement.size();
        }
        if (!pieces.empty()) {
            if (Cancelled())
                return Stop(EStop::CancelledBefore, index, pieces[0].offset, pieces[0].text.size(), result);
            if (!RunPieces(pieces, index, status, result))
                return false;
            index += pieces.size();
            previousEnd = pieces.back().offset + pieces.back().text.size();
            if (hasDoubleQuote)
                for (const CPiece& piece : pieces)
                    if (MentionsAny(piece.text, piece.modes, {"SQL_MODE"}))
                        readModes = true;
        }
        if (!carried.empty())
            continue;
        if (step == CStatementSplitter::EStep::End)
            return true;
        if (step == CStatementSplitter::EStep::Error) {
            if (Cancelled())
                return Stop(EStop::CancelledBefore, index, previousEnd, 0, result);
            result.Clear();
            status += error;
            m_outcome.error = error;
            // The bad DELIMITER line is where the splitter stopped.
            return Stop(EStop::Failed, index, previousEnd, 0, result);
        }
    }
}
