#pragma once
// Runs scripts on a thread of its own (a query tab's; a browser's exact read
// of its names), over a connection of its own to the same server, user and
// database as the session: opened by the first run, kept for the next ones
// (so what a script sets stays with its tab), closed with the worker. The
// window's thread only hears of the run through the worker's signals.

#include "db/ConnectCancel.h"
#include "db/DBSession.h"
#include "db/ScriptRun.h"

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CQueryWorker : public QObject
{
    Q_OBJECT
public:
    CQueryWorker();
    // Stops a run (as Stop does) and joins the threads.
    ~CQueryWorker() override;

    // Starts the script; connects first when the connection is not open or
    // the session's values have changed, and connects again when it broke.
    // The caller ensures no run is going on.
    // With batch, runs of statements go to the server in one packet.
    void Start(const std::string& script, const CConnectParams& params, uint32_t rowLimit, bool batch);
    // True from Start until Finished is emitted.
    bool IsRunning() const { return m_running; }
    // Ends the running statement at once (KILL QUERY over a connection of
    // its own) and stops the script before its next statement. When the
    // server does not take the KILL within two seconds the connection is cut.
    // While the run connects or pings, the attempt is abandoned at once:
    // "Cancelled while connecting".
    void Cancel();
    // Cancels and waits for the run to end; once the patience is spent the
    // connection is cut. Finished is still emitted later.
    void Stop(std::chrono::milliseconds patience);

    // The statement running now (0-based) and how many the script has.
    size_t CurrentStatement() const { return m_current; }
    size_t StatementCount() const { return m_total; }
    // Rows of the running statement's result read so far (told every few thousand).
    uint64_t RowsRead() const { return m_rowsRead; }

signals:
    // The first statement is sent now, or a later one (told at most every 100 ms).
    void StatementStarted(int index, int total);
    void Finished(const CScriptRun& run);

private:
    struct CJob
    {
        std::string script;
        CConnectParams params;
        uint32_t rowLimit;
        bool batch;
    };
    class CObserver;

    void ThreadMain();
    // On the worker's thread: connects as the job needs; false with the
    // reason in the run when it cannot.
    bool PrepareConnection(CDBSession& session, const CJob& job, CScriptRun& run);
    void Run(CDBSession& session, const CJob& job);
    // Makes the connection's KILL target and socket known to the cancel.
    void Publish(const CDBSession& session);
    // Shuts the connection's socket down, so a read waiting on it returns.
    void Cut();
    void JoinCanceller();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<CJob> m_job;
    bool m_busy = false;
    bool m_quit = false;

    std::atomic<bool> m_cancel{false};
    CConnectCancel m_connectCancel;
    std::atomic<bool> m_cutOff{false};
    std::atomic<size_t> m_current{0};
    std::atomic<size_t> m_total{0};
    std::atomic<uint64_t> m_rowsRead{0};
    // The connection's server id, and a duplicate of its socket that stays
    // open while the worker lives, so cutting never hits a reused descriptor.
    std::mutex m_socketMutex;
    unsigned long m_threadId = 0;
    int m_socket = -1;

    std::thread m_canceller;
    std::atomic<bool> m_cancellerDone{true};
    CConnectParams m_cancelParams;

    // The window's thread's view of the run.
    bool m_running = false;
};
