/*
 * Runs a connect on a worker thread and posts the session back to the task's thread, where the
 * callback takes it over. Start joins the finished thread before reusing the member, and the
 * destructor cancels first so that its join is short.
 */
#include "ui/ConnectTask.h"

#include "db/LibraryThread.h"
#include "ui/PostTo.h"

CConnectTask::CConnectTask(QObject* parent) : QObject(parent) {}

CConnectTask::~CConnectTask()
{
    m_cancel.Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

bool CConnectTask::Start(const CConnectParams& params, Done done)
{
    if (m_running)
        return false;
    // The thread before has handed its session over: it is ending or ended.
    if (m_thread.joinable())
        m_thread.join();
    m_cancel.Reset();
    m_running = true;
    m_thread = std::thread([this, params, done = std::move(done)] {
        // Held by shared_ptr because a lambda capturing a unique_ptr could not be copied.
        auto session = std::make_shared<std::unique_ptr<CDBSession>>(std::make_unique<CDBSession>());
        {
            CLibraryThread library;
            (*session)->Connect(params, &m_cancel);
        }
        PostTo(this, [this, session, done] {
            // Cleared before the callback, so that done may call Start again.
            m_running = false;
            done(std::move(*session));
        });
    });
    return true;
}

void CConnectTask::Cancel() { m_cancel.Cancel(); }
