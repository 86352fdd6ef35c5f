/*
 * Runs one SQL script at a time on a background thread that keeps its database session between
 * runs. Start hands the script over as a job under m_mutex and wakes the thread, which connects if
 * needed, runs the script and posts the outcome back to be emitted as Finished. Cancel raises
 * flags for the run and starts a second thread that sends KILL QUERY over its own connection; if
 * that fails, the socket is shut down. Stop does the same and waits for m_busy to fall. m_running
 * falls later than m_busy, once the posted outcome is handled.
 */
#include "sql/QueryWorker.h"

#include "db/LibraryThread.h"
#include "ui/PostTo.h"

#include <mysql.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Compares what decides which connection is made; a change in another option, such as
// connectTimeout, does not make PrepareConnection drop an open connection.
bool SameServer(const CConnectParams& a, const CConnectParams& b)
{
    return a.user == b.user && a.password == b.password && a.database == b.database && a.host == b.host &&
           a.port == b.port && a.options.tlsMode == b.options.tlsMode && a.options.caFile == b.options.caFile &&
           a.options.socket == b.options.socket;
}

} // namespace

// Keeps the count of statements and the one running, and tells the window's
// thread of the first and then of one at most every 100 ms: a long script of
// quick statements must not flood its event queue.
class CQueryWorker::CObserver : public IScriptObserver
{
public:
    explicit CObserver(CQueryWorker& worker) : m_worker(worker) {}

    void StatementCount(size_t total) override { m_worker.m_total = total; }

    void StatementStarting(size_t index, size_t, size_t) override
    {
        m_worker.m_current = index;
        const auto now = std::chrono::steady_clock::now();
        // Statement 0 is told whatever the time. m_told moves only when something is told, so a
        // steady stream of quick statements still gets through now and then.
        if (index != 0 && now - m_told < std::chrono::milliseconds(100))
            return;
        m_told = now;
        const int total = static_cast<int>(m_worker.m_total);
        PostTo(&m_worker, [worker = &m_worker, index, total] {
            emit worker->StatementStarted(static_cast<int>(index), total);
        });
    }

private:
    CQueryWorker& m_worker;
    std::chrono::steady_clock::time_point m_told;
};

CQueryWorker::CQueryWorker() = default;

CQueryWorker::~CQueryWorker()
{
    if (m_thread.joinable()) {
        Stop(std::chrono::seconds(3));
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // The canceller uses the mutexes and the socket, so it must end before they go.
    JoinCanceller();
    std::lock_guard lock(m_socketMutex);
    if (m_socket >= 0)
        ::close(m_socket);
}

void CQueryWorker::Start(const std::string& script, const CConnectParams& params, uint32_t rowLimit, bool batch)
{
    // A canceller left from the last run could still set m_cutOff or send its KILL into the new
    // run, so it ends before the flags are reset.
    JoinCanceller();
    m_cancel = false;
    m_connectCancel.Reset();
    m_cutOff = false;
    m_current = 0;
    m_total = 0;
    m_rowsRead = 0;
    m_cancelParams = params;
    m_running = true;
    {
        std::lock_guard lock(m_mutex);
        m_job = CJob{script, params, rowLimit, batch};
        // Set here and not by the thread, so a Stop right after Start already waits for this job.
        m_busy = true;
    }
    if (!m_thread.joinable())
        m_thread = std::thread(&CQueryWorker::ThreadMain, this);
    m_wake.notify_all();
}

void CQueryWorker::ThreadMain()
{
    CLibraryThread library;
    // The connection is made, used and closed on this thread only.
    CDBSession session;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_job; });
        if (!m_job)
            return;
        const CJob job = std::move(*m_job);
        m_job.reset();
        lock.unlock();
        Run(session, job);
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}

bool CQueryWorker::PrepareConnection(CDBSession& session, const CJob& job, CScriptRun& run)
{
    if (session.IsConnected() && !SameServer(session.GetConnectParams(), job.params))
        session.Close();
    // A connection that broke while it was idle (a restarted server) is made
    // again before anything is sent on it.
    if (session.IsConnected() && !session.Ping(&m_connectCancel) && !session.WasLost()) {
        // The ping failed but the session does not count the connection as lost: the run ends here
        // instead of connecting again.
        run.status = session.GetErrorText();
        run.notConnected = true;
        return false;
    }
    if (!session.IsConnected()) {
        const bool broke = session.WasLost();
        if (!session.Connect(job.params, &m_connectCancel)) {
            run.status = session.GetErrorText();
            run.notConnected = true;
            return false;
        }
        session.SetDatabase(job.params.database);
        run.reconnected = broke;
        Publish(session);
    }
    return true;
}

void CQueryWorker::Publish(const CDBSession& session)
{
    std::lock_guard lock(m_socketMutex);
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = ::dup(session.GetSocket());
    m_threadId = session.GetThreadId();
}

void CQueryWorker::Run(CDBSession& session, const CJob& job)
{
    auto run = std::make_shared<CScriptRun>();
    const auto start = std::chrono::steady_clock::now();
    if (PrepareConnection(session, job, *run)) {
        CObserver observer(*this);
        CScriptRunner runner(session);
        runner.SetRowLimit(job.rowLimit);
        runner.SetBatching(job.batch);
        runner.SetObserver(&observer);
        runner.SetCancelFlag(&m_cancel);
        runner.SetRowCounter(&m_rowsRead);
        // Saved because the runner's result replaces the whole struct.
        const bool reconnected = run->reconnected;
        *run = runner.Run(job.script);
        run->reconnected = reconnected;
    }
    run->cutOff = m_cutOff;
    run->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    PostTo(this, [this, run] {
        // Cleared before Finished, so a slot may call Start at once.
        m_running = false;
        // A canceller still at work is not waited for here, which would block this thread; the
        // next Start or the destructor joins it.
        if (m_cancellerDone)
            JoinCanceller();
        emit Finished(*run);
    });
}

void CQueryWorker::Cancel()
{
    // The exchange lets one Cancel per run through; Start lowers the flag again.
    if (!m_running || m_cancel.exchange(true))
        return;
    m_connectCancel.Cancel();
    JoinCanceller();
    unsigned long id = 0;
    {
        std::lock_guard lock(m_socketMutex);
        id = m_threadId;
    }
    if (id == 0)
        return;
    CConnectParams params = m_cancelParams;
    params.options.connectTimeout = 1;
    params.readWriteTimeout = 1;
    // The KILL names the connection, not the statement, so the loop below stops once m_current
    // moves on.
    const size_t statement = m_current;
    m_cancellerDone = false;
    m_canceller = std::thread([this, params, id, statement] {
        CLibraryThread library;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        CDBSession killer;
        bool delivered = killer.Connect(params);
        // A KILL that reaches the server just before the statement does is
        // lost: it is sent again until the statement ends or the time is up.
        while (delivered) {
            delivered = killer.Query("KILL QUERY " + std::to_string(id));
            std::unique_lock lock(m_mutex);
            if (m_idle.wait_for(lock, std::chrono::milliseconds(100),
                                [this, statement] { return !m_busy || m_current != statement; }))
                break;
            // The two seconds count from before the connect; at 100 ms a round that is about
            // twenty KILLs at most.
            if (std::chrono::steady_clock::now() >= deadline)
                delivered = false;
        }
        if (!delivered) {
            // Set before the cut, so the run that the cut wakes reads it as true.
            m_cutOff = true;
            Cut();
        }
        m_cancellerDone = true;
    });
}

void CQueryWorker::Stop(std::chrono::milliseconds patience)
{
    Cancel();
    std::unique_lock lock(m_mutex);
    if (m_idle.wait_for(lock, patience, [this] { return !m_busy; }))
        return;
    lock.unlock();
    m_cutOff = true;
    Cut();
    lock.lock();
    m_idle.wait(lock, [this] { return !m_busy; });
}

void CQueryWorker::Cut()
{
    std::lock_guard lock(m_socketMutex);
    // Shutting down the duplicate ends the connection for the session's own descriptor too;
    // closing it would not.
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

void CQueryWorker::JoinCanceller()
{
    if (m_canceller.joinable())
        m_canceller.join();
}
