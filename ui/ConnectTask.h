#pragma once
// A connect made on a thread of its own, so that the window's thread never
// waits on the network: the new session comes back queued to the window's
// thread, connected or with the reason it is not. Cancel ends the attempt
// at once ("Cancelled while connecting").

#include "db/ConnectCancel.h"
#include "db/DBSession.h"

#include <QObject>

#include <functional>
#include <memory>
#include <thread>

class CConnectTask : public QObject
{
    Q_OBJECT
public:
    // Called on the window's thread, once per Start; not after the task is destroyed.
    using Done = std::function<void(std::unique_ptr<CDBSession> session)>;

    explicit CConnectTask(QObject* parent = nullptr);
    // Cancels an attempt under way and waits for its thread.
    ~CConnectTask() override;

    // One attempt at a time: a Start while one runs is refused (false).
    bool Start(const CConnectParams& params, Done done);
    void Cancel();
    bool IsRunning() const { return m_running; }

private:
    CConnectCancel m_cancel;
    std::thread m_thread;
    bool m_running = false;
};
