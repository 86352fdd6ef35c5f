/*
 * Runs one sealing or opening of a password on a worker thread, bounded by a timer, and posts the
 * result back. Seal and Unseal differ only in the work they pass to Start. Timer and Cancel do not
 * stop the thread; they end the keyring call it waits in, and the work then finishes and reports
 * as usual.
 */
#include "config/ui/KeyringTask.h"

#include "config/Keyring.h"
#include "config/Login.h"
#include "config/PasswordProtector.h"
#include "ui/PostTo.h"

CKeyringTask::CKeyringTask(std::chrono::milliseconds patience, QObject* parent)
    : QObject(parent), m_patience(patience)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CKeyringTask::Cancel);
}

CKeyringTask::~CKeyringTask()
{
    // Cancel comes first, or the join could last as long as the keyring's prompt.
    Cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void CKeyringTask::Seal(const std::string& password, Done done)
{
    Start(password,
          [](const std::string& text, CKeyringCall* call) {
              return SOutcome{SealPassword(CPasswordProtector(), text, call)};
          },
          std::move(done));
}

void CKeyringTask::Unseal(const std::string& sealed, Done done)
{
    Start(sealed,
          [](const std::string& text, CKeyringCall* call) {
              return SOutcome{CPasswordProtector().Unprotect(text, call)};
          },
          std::move(done));
}

void CKeyringTask::Cancel()
{
    m_timer.stop();
    if (m_call)
        m_call->Cancel();
}

void CKeyringTask::Start(const std::string& input,
                         std::function<SOutcome(const std::string&, CKeyringCall*)> work, Done done)
{
    if (input.empty() || !CKeyring::SessionBusPresent()) {
        done(work(input, nullptr));
        return;
    }
    // Assigning to a joinable std::thread terminates the program, and the old worker holds a raw
    // pointer to m_call, so it must have ended before both are replaced.
    if (m_thread.joinable())
        m_thread.join();
    m_call = std::make_unique<CKeyringCall>();
    m_running = true;
    m_timer.start(m_patience);
    m_thread = std::thread([this, input, work = std::move(work), done = std::move(done), call = m_call.get()] {
        SOutcome outcome = work(input, call);
        outcome.keyringDidNotAnswer = call->DidNotAnswer();
        PostTo(this, [this, outcome, done] {
            m_timer.stop();
            m_running = false;
            done(outcome);
        });
    });
}
