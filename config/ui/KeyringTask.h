#pragma once
// Seals or opens the saved password off the window's thread: the desktop
// keyring may show a prompt and wait for it. A keyring that does not
// answer within the patience is cancelled (its prompt dismissed) and the
// key file serves. With nothing to seal or open, or no session bus for a
// keyring, the work is done at once, on the calling thread.

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class CKeyringCall;

class CKeyringTask : public QObject
{
    Q_OBJECT
public:
    struct SOutcome
    {
        // The stored text (Seal) or the password (Unseal); none when the
        // password could not be sealed.
        std::optional<std::string> text;
        // A keyring was there and did not answer: the key file served.
        bool keyringDidNotAnswer = false;
    };
    using Done = std::function<void(const SOutcome&)>;

    explicit CKeyringTask(std::chrono::milliseconds patience, QObject* parent = nullptr);
    // Cancels the keyring's wait and joins the thread; done is not called then.
    ~CKeyringTask() override;

    // done runs on the window's thread, once; one task at a time.
    void Seal(const std::string& password, Done done);
    void Unseal(const std::string& sealed, Done done);
    bool IsRunning() const { return m_running; }
    // Ends the keyring's wait now: the key file serves.
    void Cancel();

    static constexpr const char* kDidNotAnswerText =
        "The desktop keyring did not answer: the password is sealed with the key file";

private:
    void Start(const std::string& input, std::function<SOutcome(const std::string&, CKeyringCall*)> work,
               Done done);

    std::chrono::milliseconds m_patience;
    QTimer m_timer;
    std::unique_ptr<CKeyringCall> m_call;
    std::thread m_thread;
    bool m_running = false;
};
