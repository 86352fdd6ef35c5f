#pragma once
// Runs SQL text on a session: the script is cut into statements by
// CStatementSplitter and each is answered on its own, with its own timing;
// the run stops at the first failure, or when it is cancelled. Each
// statement's outcome is a status text and a result; only the last
// statement's result is kept. What stopped a run, and where, is its
// CScriptOutcome. With batching on, runs of plain statements travel to the
// server in one packet; what the run reports stays the same.

#include "db/ObjectKind.h"
#include "db/QueryResult.h"
#include "db/SqlTokenizer.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDBSession;
class CStatementSplitter;
struct CScriptRun;

// One statement a run sent, and what came of it.
struct CStatementRun
{
    std::string text;
    // Where it lies in the script's text.
    size_t offset = 0;
    size_t length = 0;
    // When it was sent, in milliseconds since the epoch, and how long it took.
    int64_t startedMs = 0;
    int64_t durationMs = 0;
    // Rows selected or affected when it succeeded; its error text when not.
    std::optional<int64_t> rows;
    std::optional<std::string> error;
};

// Told of each statement as the run reaches it (on the thread that runs it).
class IScriptObserver
{
public:
    virtual ~IScriptObserver() = default;
    // How many statements the script has, as read with the connection's
    // modes: told before the first is sent, and again when a statement
    // changed the modes and so how the rest reads.
    virtual void StatementCount(size_t) {}
    // The statement (0-based index; offset and length in the script's text) is sent now.
    virtual void StatementStarting(size_t index, size_t offset, size_t length) = 0;
};

struct CScriptOutcome
{
    enum class EStop
    {
        None,            // every statement ran and succeeded
        Failed,          // the statement at stoppedAt failed (a DELIMITER line included)
        Cancelled,       // the statement at stoppedAt ran when the cancel came
        CancelledBefore, // the cancel came before the statement at stoppedAt was sent
        Lost,            // the connection broke while the statement at stoppedAt ran
    };

    EStop stop = EStop::None;
    // Statements that ran and succeeded.
    size_t succeeded = 0;
    // Where the run stopped: the statement's index, offset and length in the script.
    size_t stoppedAt = 0;
    // The last statement sent with it in one packet (stoppedAt when alone):
    // when the connection broke, those may have run too.
    size_t sentThrough = 0;
    size_t stoppedOffset = 0;
    size_t stoppedLength = 0;
    // The stopping statement's failure in the server's (or the library's) words.
    std::string error;
    // Kinds of object that statements which succeeded created, changed or dropped.
    std::vector<EObjectKind> changed;
};

class CScriptRunner
{
public:
    static constexpr uint32_t kDefaultRowLimit = 200;

    explicit CScriptRunner(CDBSession& session) : m_session(session) {}

    // Rows kept of each result; the count line still reports them all.
    void SetRowLimit(uint32_t limit) { m_rowLimit = limit; }
    void SetObserver(IScriptObserver* observer) { m_observer = observer; }
    // When the flag is set the run stops before the next statement; one that
    // runs then ends the run as cancelled.
    void SetCancelFlag(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    // Where to tell the rows of the running statement's result read so far,
    // every few thousand rows (readable from any thread).
    void SetRowCounter(std::atomic<uint64_t>* rows) { m_rowsRead = rows; }
    // Sends runs of consecutive statements in one packet (the session's
    // connection then takes several statements in one query). A run ends
    // after a statement that may change how the rest splits or runs (sql_mode,
    // character sets, USE, CALL), before a compound statement or a DELIMITER
    // block, which go alone, and at 1,000 statements or 1 MB.
    void SetBatching(bool on) { m_batching = on; }

    // One statement: status is overwritten with its timing and count lines
    // (or its error); result holds its columns and first rows.
    bool ExecuteStatement(const std::string& text, std::string& status, CQueryResult& result);
    // Every statement of the text in turn: each one's status is appended to
    // status, followed by CR LF when it succeeded; result holds the last
    // statement's result (empty after a failure). True when all succeeded.
    bool ExecuteScript(const std::string& text, std::string& status, CQueryResult& result);

    // What the last ExecuteScript did.
    const CScriptOutcome& Outcome() const { return m_outcome; }
    // Every statement the last ExecuteScript sent, in order, with its outcome.
    const std::vector<CStatementRun>& Statements() const { return m_statements; }
    // Statements the last ExecuteScript's text has, read with the modes of the connection.
    size_t Total() const { return m_total; }

    // ExecuteScript, as a value: the statements, the outcome, the status
    // lines, the last result and the time it took.
    CScriptRun Run(const std::string& text);

private:
    // A statement as the splitter gave it, and where it starts in the script.
    struct CPiece
    {
        std::string_view text;
        size_t offset = 0;
        // The modes it was read with.
        SqlModes modes;
    };

    bool Cancelled() const { return m_cancel && m_cancel->load(); }
    // Whether the statement may share a packet with the next ones.
    bool Joins(std::string_view statement, const CStatementSplitter& splitter, const SqlModes& modes) const;
    // The answer of a statement the server has taken (sent at start): its
    // status lines and its result.
    bool ReadAnswer(const std::string& text, std::chrono::steady_clock::time_point start, std::string& status,
                    CQueryResult& result);
    // Runs the statements (one alone, or several in one packet) from the
    // index on; false when the run stops (the outcome says where and why).
    bool RunPieces(const std::vector<CPiece>& pieces, size_t index, std::string& status, CQueryResult& result);
    // What follows a statement's answer: the observer, the status text, the
    // outcome; false when the statement stopped the run.
    bool Account(const CPiece& piece, size_t index, bool ok, const std::string& statementStatus,
                 std::chrono::system_clock::time_point sent, std::chrono::steady_clock::time_point start,
                 bool lastOfPacket, size_t sentThrough, std::string& status, CQueryResult& result);
    // Ends the run at the statement: the outcome records where and why.
    bool Stop(CScriptOutcome::EStop stop, size_t index, size_t offset, size_t length, CQueryResult& result);

    CDBSession& m_session;
    uint32_t m_rowLimit = kDefaultRowLimit;
    IScriptObserver* m_observer = nullptr;
    const std::atomic<bool>* m_cancel = nullptr;
    std::atomic<uint64_t>* m_rowsRead = nullptr;
    bool m_batching = false;
    CScriptOutcome m_outcome;
    std::vector<CStatementRun> m_statements;
    size_t m_total = 0;
};
